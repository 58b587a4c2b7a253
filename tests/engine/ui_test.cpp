// UI layer: canvas placement, ray casts and the order of pointer events as the frame loop delivers them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/UiBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tools/cli/SimBridge.h"

using namespace engine;

namespace {

// Records every pointer event it gets as "<name>.<event>".
class PointerProbe : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IDragHandler,
                     public IDropHandler,
                     public IEndDragHandler {
    ENGINE_COMPONENT(PointerProbe)
public:
    // Points at the fixture's vector, which all probes of a test share, so entries of different
    // objects stand in the order they were delivered. While it is null, Log drops the entry.
    std::vector<std::string>* trace = nullptr;
    // Update entries mark the frames in the trace, so a test can tell whether an event came before
    // or after the component updates of the same frame.
    void Update() override { Log("Update"); }
    void OnPointerDown(const PointerEventData&) override { Log("down"); }
    void OnPointerUp(const PointerEventData&) override { Log("up"); }
    void OnPointerClick(const PointerEventData&) override { Log("click"); }
    void OnDrag(const PointerEventData& e) override {
        // The cast cuts the fraction off. On a screen 1080 wide the canvas centre is at pixel 540,
        // so a pointer at canvas x 400 is logged as "drag@940".
        Log("drag@" + std::to_string(static_cast<int>(e.position.x)));
    }
    void OnDrop(const PointerEventData&) override { Log("drop"); }
    void OnEndDrag(const PointerEventData&) override { Log("enddrag"); }

private:
    void Log(const std::string& what) {
        if (trace != nullptr) {
            trace->push_back(gameObject().Name() + "." + what);
        }
    }
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = &World::Reset();
        canvas = content::ui::MakeCanvas(*w, "Canvas");
    }
    // The image gives the object an area that a ray cast can hit, and the probe on the same object
    // receives the events. With the default size the area reaches 100 units from pos to each side.
    PointerProbe* Probe(const std::string& name, Vec2 pos, Vec2 size = {200, 200}) {
        Image* img = content::ui::MakeImage(*w, canvas, name, pos, size);
        auto* p = img->gameObject().AddComponent<PointerProbe>();
        p->trace = &trace;
        return p;
    }
    // Screen pixels of a canvas point (the canvas is centred on the screen).
    Vec2 Screen(Vec2 canvasPoint) const {
        return Canvas::LocalPointToScreenPoint(canvas->transform(), canvasPoint);
    }
    // One call is one frame of input: the state is queued first, then the frame that delivers it
    // runs. A tap therefore takes two calls, and Update runs once in each.
    void Pointer(bool down, Vec2 canvasPoint) {
        w->input().QueuePointer(down, Screen(canvasPoint));
        w->RunFrame(1.0f / 60);
    }

    World* w = nullptr;
    GameObject* canvas = nullptr;
    std::vector<std::string> trace;
};

TEST_F(UiTest, CanvasKeepsDesignUnitsAndAspectOnAnyScreen) {
    struct Case {
        int width, height;
        float scale;
    };
    // The scale is the smaller of width / 1080 and height / 1920, so the whole design area fits.
    // For 1080x1080 that is min(1, 0.5625) = 0.5625: the height decides and the sides stay free.
    for (Case c : {Case{1080, 1920, 1.0f}, Case{540, 960, 0.5f}, Case{1080, 1080, 0.5625f}}) {
        w->screen() = {c.width, c.height};
        // The canvas takes on the new screen size during a frame, so one has to run before
        // anything is measured. Its zero step lets no time pass.
        w->RunFrame(0.0f);
        // Half of the 1080x1920 design size puts the rect's centre on the corner of the design
        // area. On the 1080x1080 screen it lands at x = 540 + 540 * 0.5625 = 843.75 and y = 540 +
        // 960 * 0.5625 = 1080.
        auto* rect =
            content::ui::MakeRect(*w, canvas, "probe", {540, 960}, {10, 10})->GetComponent<RectTransform>();
        Vec2 corner = rect->ScreenCenter();
        EXPECT_NEAR(corner.x, c.width * 0.5f + 540 * c.scale, 1e-3) << c.width << "x" << c.height;
        EXPECT_NEAR(corner.y, c.height * 0.5f + 960 * c.scale, 1e-3) << c.width << "x" << c.height;
        // The way back must undo the scale and the centring, giving the same design units on every
        // screen.
        Vec2 back = Canvas::ScreenPointToLocalPoint(canvas->transform(), corner);
        EXPECT_NEAR(back.x, 540, 1e-3);
        EXPECT_NEAR(back.y, 960, 1e-3);
        w->DestroyImmediate(&rect->gameObject());
    }
}

// The event system keeps the canvases as they come and go instead of looking through every object:
// the roots it fits and draws must be the same whichever came first, the canvas or the event system.
TEST_F(UiTest, RootCanvasesFollowCanvasesAddedAndRemovedInAnyOrder) {
    GameObject* older = w->CreateObject("Older"); // made before the next canvas, given its Canvas after
    GameObject* later = content::ui::MakeCanvas(*w, "Later");
    GameObject* top = content::ui::MakeCanvas(*w, "Top", 3);
    content::ui::MakeCanvas(*w, "Nested")->transform().SetParent(&later->transform(), false);
    Canvas* olderCanvas = older->AddComponent<Canvas>();
    EventSystem& es = EventSystem::Of(*w);
    // Asks the event system anew on each call, so each check sees the list as it is after the step
    // just before it.
    auto roots = [&] {
        std::vector<std::string> out;
        for (Canvas* c : es.CanvasesInDrawOrder()) {
            out.push_back(c->gameObject().Name());
        }
        return out;
    };
    // Equal sorting orders keep the objects' creation order; nested canvases are not roots.
    EXPECT_EQ(roots(), (std::vector<std::string>{"Canvas", "Older", "Later", "Top"}));

    top->SetActive(false);
    EXPECT_EQ(roots(), (std::vector<std::string>{"Canvas", "Older", "Later"}));
    top->SetActive(true);
    w->Destroy(later);
    EXPECT_EQ(roots(), (std::vector<std::string>{"Canvas", "Older", "Top"})); // at once, not after the frame
    w->RunFrame(0.0f);
    // The object itself stays in the world; losing its Canvas is enough to take it off the list.
    older->RemoveComponent(olderCanvas);
    EXPECT_EQ(roots(), (std::vector<std::string>{"Canvas", "Top"}));

    // A canvas added after the event system was made is fitted to a new screen as the first one is.
    GameObject* added = content::ui::MakeCanvas(*w, "Added");
    // Half the design size in both directions: the scale becomes 0.5 and the canvas centre moves
    // to x = 540 / 2 = 270.
    w->screen() = {540, 960};
    w->RunFrame(0.0f);
    EXPECT_NEAR(added->transform().LocalScale().x, 0.5f, 1e-6f);
    EXPECT_NEAR(added->transform().LocalPosition().x, 270.0f, 1e-4f);
    EXPECT_NEAR(canvas->transform().LocalScale().x, 0.5f, 1e-6f);
}

TEST_F(UiTest, RaycastFindsTopmostFirstAndSkipsHiddenOrPassThrough) {
    Probe("back", {0, 0}, {600, 600});
    Probe("front", {0, 0}, {200, 200});
    // Made last and larger than both probes, the glass would be the first hit at the centre if its
    // raycastTarget were left on.
    Image* passThrough = content::ui::MakeImage(*w, canvas, "glass", {0, 0}, {800, 800});
    passThrough->raycastTarget = false;
    GameObject* overlay = content::ui::MakeCanvas(*w, "Overlay", 5);
    // The popup covers x from 200 to 300. At 250 the front image, which ends at 100, is out of
    // reach, while the back one, which ends at 300, still lies beneath.
    content::ui::MakeImage(*w, overlay, "popup", {250, 0}, {100, 100});
    w->RunFrame(0.0f);

    EventSystem& es = EventSystem::Of(*w);
    auto names = [&](Vec2 p) {
        std::vector<std::string> out;
        for (const RaycastResult& r : es.RaycastAll(Screen(p))) {
            out.push_back(r.gameObject->Name());
        }
        return out;
    };
    EXPECT_EQ(names({0, 0}), (std::vector<std::string>{"front", "back"}));
    EXPECT_EQ(names({250, 0}), (std::vector<std::string>{"popup", "back"}));
    w->Find("front")->SetActive(false);
    EXPECT_EQ(names({0, 0}), (std::vector<std::string>{"back"}));
    EXPECT_TRUE(names({1000, 0}).empty());
}

TEST_F(UiTest, TapDeliversDownUpClickBeforeUpdates) {
    Probe("btn", {0, 0});
    w->RunFrame(0.0f);
    // Drops the Update entry of the warm-up frame, so that the trace begins with the press.
    trace.clear();
    Pointer(true, {10, 10});
    Pointer(false, {10, 10});
    EXPECT_EQ(trace,
              (std::vector<std::string>{"btn.down", "btn.Update", "btn.up", "btn.click", "btn.Update"}));
}

TEST_F(UiTest, ReleaseElsewhereGivesUpButNoClick) {
    Probe("btn", {0, 0});
    w->RunFrame(0.0f);
    trace.clear();
    Pointer(true, {0, 0});
    // The release itself carries the move, so this one frame yields the drag, the up and the end
    // of the drag. No drop is logged, because the button is not under the pointer at 400.
    Pointer(false, {400, 400});
    // The press moved beyond the drag threshold, so this is a drag ending away from the button.
    EXPECT_EQ(trace, (std::vector<std::string>{"btn.down", "btn.Update", "btn.drag@940", "btn.up",
                                               "btn.enddrag", "btn.Update"}));
}

TEST_F(UiTest, DragStartsAfterThresholdAndDropsOnTheObjectUnderThePointer) {
    Probe("source", {-300, 0});
    Probe("target", {300, 0});
    w->RunFrame(0.0f);
    trace.clear();
    Pointer(true, {-300, 0});
    Pointer(true, {-295, 0}); // under the threshold: no drag yet
    // This point lies between the two images (-400 to -200 and 200 to 400), yet the drag still
    // goes to the source, where the press began.
    Pointer(true, {0, 0});
    // Moves and releases in one frame: the source gets a last drag at 540 + 300 = 840 and its up,
    // the target gets the drop, and only then does the source hear that the drag ended.
    Pointer(false, {300, 0});
    // Both probes log an Update in every frame; leaving those out keeps the expected list to the
    // pointer events.
    std::vector<std::string> events;
    for (const std::string& t : trace) {
        if (t.find("Update") == std::string::npos) {
            events.push_back(t);
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"source.down", "source.drag@540", "source.drag@840",
                                                "source.up", "target.drop", "source.enddrag"}));
}

TEST_F(UiTest, ButtonClickRunsListenersOnlyWhenInteractable) {
    int clicks = 0;
    Button* b = content::ui::MakeButton(*w, canvas, "BtnOk", {0, 0}, {200, 120});
    b->AddListener("Test.Ok", [&] { ++clicks; });
    w->RunFrame(0.0f);
    Pointer(true, {0, 0});
    EXPECT_TRUE(b->IsPressed());
    Pointer(false, {0, 0});
    EXPECT_FALSE(b->IsPressed());
    EXPECT_EQ(clicks, 1);
    // The same tap is repeated with only this flag changed, so a count that stays at 1 is due to
    // the flag alone.
    b->interactable = false;
    Pointer(true, {0, 0});
    Pointer(false, {0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, InputFieldTakesFilteredTextWhileFocused) {
    Image* box = content::ui::MakeImage(*w, canvas, "IptCoin", {0, 0}, {400, 120});
    auto* field = box->gameObject().AddComponent<InputField>();
    field->contentType = InputField::ContentType::IntegerNumber;
    field->characterLimit = 6;
    field->textComponent = content::ui::MakeText(*w, &box->gameObject(), "Text", {0, 0}, {400, 120}, "");
    w->RunFrame(0.0f);
    EventSystem& es = EventSystem::Of(*w);
    es.TypeText("12");
    EXPECT_EQ(field->GetText(), ""); // not focused yet
    Pointer(true, {0, 0});
    Pointer(false, {0, 0});
    // The letter and the line break are filtered out, leaving "-1234567". The limit of six then
    // cuts it to "-12345", so the sign counts as a character.
    es.TypeText("-12a3\n4567");
    EXPECT_EQ(field->GetText(), "-12345");
    es.Backspace();
    // Reads the text component instead of the field, to check that what is displayed follows the
    // edit.
    EXPECT_EQ(field->textComponent->GetText(), "-1234");
    Pointer(true, {500, 900}); // a press elsewhere takes the focus away
    Pointer(false, {500, 900});
    es.TypeText("9");
    EXPECT_EQ(field->GetText(), "-1234");
    // Focusing it again selects the whole text: what is typed next replaces it.
    Pointer(true, {0, 0});
    Pointer(false, {0, 0});
    es.TypeText("7");
    // A second call shows that the selection ends with the first character: 7 replaces "-1234",
    // and 8 is appended to it.
    es.TypeText("8");
    EXPECT_EQ(field->GetText(), "78");
    Pointer(true, {500, 900});
    Pointer(false, {500, 900});
    Pointer(true, {0, 0});
    Pointer(false, {0, 0});
    // With the whole text selected again, a single Backspace removes both characters, not just the
    // last one.
    es.Backspace();
    EXPECT_EQ(field->GetText(), "");
}

TEST_F(UiTest, PressTargetMustBeOneShownUncoveredObject) {
    struct Dummy : Behaviour {
        ENGINE_COMPONENT(Dummy)
        void Go() {}
    };
    Button* a = content::ui::MakeButton(*w, canvas, "BtnRetry", {-300, 0}, {200, 200});
    auto* owner = a->gameObject().AddComponent<Dummy>();
    // Gives the first button a second way to be found: by the bound method, as "Dummy.Go", besides
    // its object name.
    content::ui::BindPointerUp(&a->gameObject(), owner, &Dummy::Go, "Go");
    Button* b = content::ui::MakeButton(*w, canvas, "BtnRetry", {300, 0}, {200, 200});
    w->RunFrame(0.0f);

    Vec2 p;
    std::string error;
    EXPECT_FALSE(firelane::SimFindPressTarget(*w, "BtnRetry", p, error));
    EXPECT_NE(error.find("more than one"), std::string::npos) << error;

    // Hiding the second button leaves one candidate, and with it the name stops being ambiguous.
    b->gameObject().SetActive(false);
    ASSERT_TRUE(firelane::SimFindPressTarget(*w, "Dummy.Go", p, error)) << error;
    EXPECT_NEAR(p.x, Screen({-300, 0}).x, 1e-3);

    // Made after the button, the cover lies on top of it. It spans x from -840 to 240 and y from
    // -200 to 200, which takes in the whole button around -300.
    content::ui::MakeImage(*w, canvas, "PnlCover", {-300, 0}, {1080, 400});
    EXPECT_FALSE(firelane::SimFindPressTarget(*w, "BtnRetry", p, error));
    EXPECT_NE(error.find("covered by Canvas/PnlCover"), std::string::npos) << error;
    EXPECT_FALSE(firelane::SimFindPressTarget(*w, "Nope", p, error));
    EXPECT_NE(error.find("nothing named or bound"), std::string::npos) << error;
}

} // namespace
