// The event system: turns the frame's pointer state into UI events and answers UI ray casts.
//
// Contract. One per world (World::Subsystem_<EventSystem>(); a Canvas creates it when it wakes). In step
// 4 of the frame it keeps every root canvas fitted to the screen, then, for the primary pointer:
//   press   -> OnPointerDown on the topmost UI object under the pointer (or its nearest handling ancestor);
//   move    -> once the pointer has moved kDragThreshold pixels from the press, OnBeginDrag on the
//              nearest drag handler of the pressed object, then OnDrag on each movement;
//   release -> OnPointerUp on the object that took the press, OnPointerClick when released over that
//              same object, then, if a drag ran, OnDrop on the drop handler under the pointer and
//              OnEndDrag on the dragged object.
// Only drawn graphics with raycastTarget take hits; the topmost is the one drawn last (hierarchy order
// within a canvas, canvases by sortingOrder). A text field can hold the focus for keyboard input.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Canvas;
class InputField;

struct RaycastResult {
    GameObject* gameObject = nullptr;
};

class EventSystem : public Subsystem {
public:
    static constexpr float kDragThreshold = 10.0f; // pixels

    // Takes note of the canvases already in the world; a canvas attached later reports itself.
    explicit EventSystem(World& world);

    static EventSystem& Of(World& world) { return world.Subsystem_<EventSystem>(); }

    void DispatchInput() override;
    void OnSceneLoaded() override;
    void OnObjectRemoved(GameObject& object) override;

    // Every UI object under the screen point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vec2 screen) const;
    GameObject* TopmostAt(Vec2 screen) const;
    // Every active canvas root, in drawing order (lowest first).
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    // The same into `out` (emptied first), which keeps its capacity: for the drawing of every frame.
    void CanvasesInDrawOrder(std::vector<Canvas*>& out) const;

    // True when the object is drawn and the pointer would reach it (or a child) at its centre.
    bool IsShown(const GameObject& object) const;
    // The UI object named `name`, or whose trigger entry or button listener is bound to `name`,
    // that is shown; nullptr when none.
    GameObject* FindShownByNameOrBinding(std::string_view name) const;

    // A canvas attached to an object of this world, or taken off it (Canvas does both).
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

    InputField* Focused() const { return focused_.Get(); }
    void SetFocus(InputField* field);
    // Keyboard text and keys from the back end, for the focused field.
    void TypeText(std::string_view utf8);
    void Backspace();

    bool IsDragging() const { return dragging_; }

private:
    void Press(Vec2 pos);
    void Move(Vec2 pos);
    void Release(Vec2 pos);
    PointerEventData EventAt(Vec2 pos) const;

    // Every canvas of the world in its object's creation order (as the world lists the objects), so
    // that neither the frame's fitting nor the drawing walks every object to find the few roots.
    std::vector<Canvas*> canvases_;
    // Whether the frame fits and draws `c` as a root canvas: enabled, its object's first Canvas, on an
    // active root object that is not being destroyed.
    static bool IsActiveRoot(const Canvas& c);

    World& world_;
    bool pressed_ = false;
    bool dragging_ = false;
    Vec2 pressPosition_{};
    Vec2 lastPosition_{};
    ObjectHandle pressTarget_;
    ObjectHandle dragTarget_;
    Handle<InputField> focused_;
};

} // namespace engine
