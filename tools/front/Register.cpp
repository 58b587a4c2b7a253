// Installs the SDL front end's subcommands into the dispatcher when this build links it.
#include "tools/cli/Commands.h"
#include "tools/front/FrontEnd.h"

namespace {

struct Registration {
    Registration() {
        firelane::gPlay = &firelane::front::RunPlay;
        firelane::gShot = &firelane::front::RunShot;
    }
};
const Registration kRegistration;

} // namespace
