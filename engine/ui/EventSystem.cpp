// UI event dispatch, UI ray casts and keyboard focus.
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The object itself or its nearest ancestor with an active, enabled behaviour implementing H.
template <class H> GameObject* HandlerOf(GameObject* from) {
    for (Transform* t = from != nullptr ? &from->transform() : nullptr; t != nullptr; t = t->Parent()) {
        GameObject& go = t->gameObject();
        for (const auto& c : go.Components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            // H is an interface unrelated to Component, so only a dynamic_cast can tell whether
            // the object behind the pointer implements it. A disabled handler is passed over and
            // the search goes on towards the root.
            if (b != nullptr && b->IsActiveAndEnabled() && dynamic_cast<H*>(c.get()) != nullptr) {
                return &go;
            }
        }
    }
    return nullptr;
}

// Calls `fn` on every active, enabled handler of kind H on the object.
template <class H, class Fn> void Send(GameObject* target, Fn&& fn) {
    if (target == nullptr || target->IsDestroyed()) {
        return;
    }
    // Handlers are gathered first and held weakly, because a call may add or remove components and
    // so upset a loop over the live list. Each one is locked and checked again just before its
    // turn, so one that an earlier handler removed or disabled gets no event.
    std::vector<std::weak_ptr<Component>> handlers;
    for (const auto& c : target->Components()) {
        if (dynamic_cast<H*>(c.get()) != nullptr) {
            handlers.push_back(c);
        }
    }
    for (auto& weak : handlers) {
        auto c = weak.lock();
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (c && b != nullptr && b->IsActiveAndEnabled() && !target->IsDestroyed()) {
            fn(*dynamic_cast<H*>(c.get()));
        }
    }
}

bool IsInTree(const GameObject* node, const GameObject& root) {
    for (const Transform* t = node != nullptr ? &node->transform() : nullptr; t != nullptr; t = t->Parent()) {
        if (&t->gameObject() == &root) {
            return true;
        }
    }
    return false;
}

// Walks the tree depth first, parent before children and siblings in order, which is the order of
// drawing. An inactive node cuts off its whole subtree, while an active node without a hit graphic
// still has its children visited.
void CollectDrawn(const GameObject& node, std::vector<GameObject*>& out) {
    if (!node.ActiveInHierarchy() || node.IsDestroyed()) {
        return;
    }
    for (const auto& c : node.Components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g != nullptr && g->raycastTarget && g->IsDrawn()) {
            out.push_back(const_cast<GameObject*>(&node));
            // One matching graphic is enough; without the break an object with two would be listed
            // twice.
            break;
        }
    }
    for (Transform* child : node.transform().Children()) {
        CollectDrawn(child->gameObject(), out);
    }
}

} // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    world_.ForEachObject([this](GameObject& o) {
        o.ForEachComponent<Canvas>([this](Canvas& c) { canvases_.push_back(&c); });
    });
}

void EventSystem::AddCanvas(Canvas& canvas) {
    // Nearly always the newest object: the search from the end stops at once.
    const uint64_t id = canvas.gameObject().Id();
    auto at = canvases_.end();
    // Walks back past canvases of younger objects to keep the list ordered by object id. With ids
    // 3 and 9 present, 7 goes between them; an equal id goes after the one already there.
    while (at != canvases_.begin() && (*(at - 1))->gameObject().Id() > id) {
        --at;
    }
    canvases_.insert(at, &canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

bool EventSystem::IsActiveRoot(const Canvas& c) {
    const GameObject& o = c.gameObject();
    // The last test counts an object with several Canvas components once, through the first of
    // them.
    return o.transform().Parent() == nullptr && !o.IsDestroyed() && o.ActiveInHierarchy() && c.Enabled() &&
           o.GetComponent<Canvas>() == &c;
}

std::vector<Canvas*> EventSystem::CanvasesInDrawOrder() const {
    std::vector<Canvas*> canvases;
    CanvasesInDrawOrder(canvases);
    return canvases;
}

void EventSystem::CanvasesInDrawOrder(std::vector<Canvas*>& out) const {
    out.clear();
    for (Canvas* c : canvases_) {
        if (IsActiveRoot(*c)) {
            out.push_back(c);
        }
    }
    // Stable, in place: the few canvases are mostly in order already, and a stable sort would take a
    // buffer each time.
    for (size_t i = 1; i < out.size(); ++i) {
        // Insertion sort: orders 0, 5, 2 become 0, 2, 5 by shifting the 5 up one place. The strict
        // comparison leaves canvases of equal order in creation order.
        Canvas* c = out[i];
        size_t j = i;
        for (; j > 0 && out[j - 1]->sortingOrder > c->sortingOrder; --j) {
            out[j] = out[j - 1];
        }
        out[j] = c;
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) const {
    std::vector<RaycastResult> hits;
    for (Canvas* canvas : CanvasesInDrawOrder()) {
        std::vector<GameObject*> drawn;
        CollectDrawn(canvas->gameObject(), drawn);
        for (GameObject* o : drawn) {
            auto* rect = o->GetComponent<RectTransform>();
            if (rect != nullptr && rect->ContainsScreenPoint(screen)) {
                hits.push_back({o});
            }
        }
    }
    // Hits were collected in drawing order, so the reversal puts the last drawn, and thus topmost,
    // first. TopmostAt relies on this when it takes the front.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

GameObject* EventSystem::TopmostAt(Vec2 screen) const {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

bool EventSystem::IsShown(const GameObject& object) const {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) {
        return false;
    }
    auto* rect = object.GetComponent<RectTransform>();
    if (rect == nullptr || Canvas::Of(object) == nullptr) {
        return false;
    }
    Vec2 centre = rect->ScreenCenter();
    const Screen& s = world_.screen();
    if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(s.width) ||
        centre.y > static_cast<float>(s.height)) {
        return false;
    }
    // Only the centre is tested. A child covering it still counts as showing the object, whereas a
    // sibling or parent on top does not.
    GameObject* top = TopmostAt(centre);
    return top != nullptr && IsInTree(top, object);
}

GameObject* EventSystem::FindShownByNameOrBinding(std::string_view name) const {
    GameObject* fallback = nullptr;
    for (GameObject* o : world_.AllObjects()) {
        if (o->IsDestroyed() || !o->ActiveInHierarchy()) {
            continue;
        }
        const auto* trigger = o->GetComponent<EventTrigger>();
        const auto* button = o->GetComponent<Button>();
        const bool match = o->Name() == name || (trigger != nullptr && trigger->HasBinding(name)) ||
                           (button != nullptr && button->HasBinding(name));
        if (match) {
            if (IsShown(*o)) {
                return o;
            }
            fallback = fallback == nullptr ? o : fallback;
        }
    }
    (void)fallback;
    return nullptr;
}

void EventSystem::SetFocus(InputField* field) {
    focused_ = Handle<InputField>(field);
}

void EventSystem::TypeText(std::string_view utf8) {
    // The handle gives null when there is no field to reach, and input for an inactive or disabled
    // field is dropped without clearing the focus.
    if (InputField* f = focused_.Get(); f != nullptr && f->IsActiveAndEnabled()) {
        f->Type(utf8);
    }
}

void EventSystem::Backspace() {
    if (InputField* f = focused_.Get(); f != nullptr && f->IsActiveAndEnabled()) {
        f->Backspace();
    }
}

// Builds the event from the current press state, so callers must set the targets before and update
// lastPosition_ after, or `delta` would come out as zero. It also runs a fresh ray cast for
// pointerEnter.
PointerEventData EventSystem::EventAt(Vec2 pos) const {
    PointerEventData e;
    e.position = pos;
    e.pressPosition = pressPosition_;
    e.delta = pos - lastPosition_;
    e.dragging = dragging_;
    e.pointerPress = pressTarget_;
    e.pointerDrag = dragTarget_;
    e.pointerEnter = ObjectHandle(TopmostAt(pos));
    return e;
}

void EventSystem::Press(Vec2 pos) {
    pressed_ = true;
    dragging_ = false;
    pressPosition_ = pos;
    lastPosition_ = pos;
    GameObject* hit = TopmostAt(pos);
    GameObject* target = HandlerOf<IPointerDownHandler>(hit);
    // An object that handles only clicks or releases must still become the press target, since
    // Release sends both events to that target alone.
    if (target == nullptr) {
        target = HandlerOf<IPointerClickHandler>(hit);
    }
    if (target == nullptr) {
        target = HandlerOf<IPointerUpHandler>(hit);
    }
    pressTarget_ = ObjectHandle(target);
    dragTarget_ = ObjectHandle(HandlerOf<IDragHandler>(hit));
    // Pressing outside the focused field's tree, or on nothing, drops the focus. This comes before
    // OnPointerDown goes out, so a handler that calls SetFocus has the last word.
    if (focused_ && (hit == nullptr || !IsInTree(hit, focused_->gameObject()))) {
        focused_.Reset();
    }
    PointerEventData e = EventAt(pos);
    Send<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::Move(Vec2 pos) {
    if (!dragging_ && dragTarget_) {
        Vec2 d = pos - pressPosition_;
        // The distance is measured from the press, not from the last frame, so slow movement adds
        // up. An offset of (6, 8) is exactly 10 pixels and starts the drag.
        if (std::sqrt(d.x * d.x + d.y * d.y) >= kDragThreshold) {
            dragging_ = true;
            PointerEventData e = EventAt(pos);
            Send<IBeginDragHandler>(dragTarget_.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            // A drag taken by another object than the pressed one ends that press: no click follows.
            if (GameObject* press = pressTarget_.Get(); press != nullptr && press != dragTarget_.Get()) {
                Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
                // With the press target cleared, Release sends this object neither a second
                // OnPointerUp nor a click. When the pressed object is itself the drag target it
                // keeps the press, and a click can still follow the drag.
                pressTarget_.Reset();
            }
        }
    }
    // Tested apart from the block above so that the movement which starts a drag also sends the
    // first OnDrag, right after OnBeginDrag.
    if (dragging_ && !(pos == lastPosition_)) {
        PointerEventData e = EventAt(pos);
        Send<IDragHandler>(dragTarget_.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
    }
    lastPosition_ = pos;
}

void EventSystem::Release(Vec2 pos) {
    // A scene load in mid-press clears `pressed_`, and the later button release then does nothing.
    if (!pressed_) {
        return;
    }
    // Brings the drag up to date with the release point first: a jump past the threshold in this
    // very frame still begins a drag, and so ends in a drop.
    Move(pos);
    PointerEventData e = EventAt(pos);
    GameObject* pressTarget = pressTarget_.Get();
    Send<IPointerUpHandler>(pressTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* over = TopmostAt(pos);
    GameObject* clickOver = HandlerOf<IPointerClickHandler>(over);
    // The nearest click handler under the pointer must be the press target itself. Press on one
    // button and release over another, and neither is clicked.
    if (pressTarget != nullptr && clickOver == pressTarget) {
        Send<IPointerClickHandler>(pressTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (dragging_) {
        // The ray cast is repeated because the click handlers may have changed what lies under the
        // pointer. OnDrop goes out before OnEndDrag, while the drag target is still set.
        GameObject* dropTarget = HandlerOf<IDropHandler>(TopmostAt(pos));
        Send<IDropHandler>(dropTarget, [&](IDropHandler& h) { h.OnDrop(e); });
        Send<IEndDragHandler>(dragTarget_.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
    pressed_ = false;
    dragging_ = false;
    pressTarget_.Reset();
    dragTarget_.Reset();
}

void EventSystem::DispatchInput() {
    // Fitting comes first so that this frame's ray casts use canvas positions that match the
    // current screen size.
    for (Canvas* c : canvases_) {
        if (IsActiveRoot(*c)) {
            c->Fit();
        }
    }
    const Input& in = world_.input();
    Vec2 pos = in.PointerPosition();
    // The three checks are separate and in this order, so a press and release reported in the same
    // frame still make a full click.
    if (in.GetMouseButtonDown()) {
        Press(pos);
    }
    if (in.GetMouseButton() && pressed_) {
        Move(pos);
    }
    if (in.GetMouseButtonUp()) {
        Release(pos);
    }
}

void EventSystem::OnSceneLoaded() {
    pressed_ = false;
    dragging_ = false;
    pressTarget_.Reset();
    dragTarget_.Reset();
    focused_.Reset();
}

void EventSystem::OnObjectRemoved(GameObject& object) {
    if (pressTarget_.Get() == &object) {
        pressTarget_.Reset();
    }
    if (dragTarget_.Get() == &object) {
        dragTarget_.Reset();
        // Ending the drag here means Release sends no OnDrop for an object that is gone.
        // `pressed_` stays set, so Release still runs and clears the rest of the state.
        dragging_ = false;
    }
}

} // namespace engine
