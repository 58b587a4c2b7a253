// Event trigger: named handlers for pointer events on one UI object, added by scene data or by code.
//
// Contract. Each entry has an event type, a binding name ("Class.Method", what `press` in the scenario
// runner and the scene documentation refer to) and a call. Entries of one type run in the order they
// were added. Calls capture handles, never raw pointers, so a destroyed target is skipped.
// Copies of an object (Instantiate of a live object) keep the entries.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag, Drop };

class EventTrigger : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler {
    ENGINE_COMPONENT(EventTrigger)
public:
    using Call = std::function<void(const PointerEventData&)>;
    struct Entry {
        EventTriggerType type;
        std::string binding;
        Call call;
    };

    void AddEntry(EventTriggerType type, std::string binding, Call call);
    // Binds an operation without arguments of a behaviour: the binding is "<ClassName>.<method>".
    template <class T>
    void Bind(EventTriggerType type, T* target, void (T::*method)(), std::string_view name) {
        Handle<T> h(target);
        AddEntry(type, std::string(target->ClassName()) + "." + std::string(name),
                 [h, method](const PointerEventData&) {
                     if (T* t = h.Get()) {
                         (t->*method)();
                     }
                 });
    }
    bool HasBinding(std::string_view binding) const;
    bool Handles(EventTriggerType type) const;
    const std::vector<Entry>& Entries() const { return entries_; }

    void OnPointerDown(const PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(const PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(const PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnBeginDrag(const PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(const PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(const PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
    void OnDrop(const PointerEventData& e) override { Fire(EventTriggerType::Drop, e); }

private:
    void Fire(EventTriggerType type, const PointerEventData& e);
    std::vector<Entry> entries_;
};

} // namespace engine
