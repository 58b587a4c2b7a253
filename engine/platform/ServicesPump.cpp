// The services' per-frame delivery.
#include "engine/platform/ServicesPump.h"

#include "engine/platform/Services.h"
#include "engine/platform/System.h"

namespace engine {

void ServicesPump::BeginFrame() {
    Services::Ads().Pump();
    Services::Notifications().Tick(System::Now());
}

} // namespace engine
