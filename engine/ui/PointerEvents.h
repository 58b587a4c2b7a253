// Pointer events as the event system delivers them to UI objects, and the handler interfaces a
// behaviour implements to receive them.
//
// Contract. Positions are screen pixels (origin bottom left, Y up). A handler is found on the object
// under the pointer or on its nearest ancestor that implements it (the event bubbles up). The record is
// valid only during the call.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

struct PointerEventData {
    Vec2 position;      // where the pointer is now
    Vec2 pressPosition; // where it was pressed
    Vec2 delta;         // movement since the last event
    bool dragging = false;
    ObjectHandle pointerPress; // object that took the press (pointer-down or pointer-up handler)
    ObjectHandle pointerDrag;  // object being dragged
    ObjectHandle pointerEnter; // topmost UI object under the pointer
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(const PointerEventData& eventData) = 0;
};

} // namespace engine
