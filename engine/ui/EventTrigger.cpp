// Event triggers: adding entries and running them.
#include "engine/ui/EventTrigger.h"

namespace engine {

void EventTrigger::AddEntry(EventTriggerType type, std::string binding, Call call) {
    entries_.push_back({type, std::move(binding), std::move(call)});
}

bool EventTrigger::HasBinding(std::string_view binding) const {
    for (const Entry& e : entries_) {
        if (e.binding == binding) {
            return true;
        }
    }
    return false;
}

bool EventTrigger::Handles(EventTriggerType type) const {
    for (const Entry& e : entries_) {
        if (e.type == type) {
            return true;
        }
    }
    return false;
}

void EventTrigger::Fire(EventTriggerType type, const PointerEventData& e) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    // A call may add entries (a handler that sets up a message box): run the ones present now.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        if (entries_[i].type == type && entries_[i].call) {
            Call call = entries_[i].call;
            call(e);
        }
    }
}

} // namespace engine
