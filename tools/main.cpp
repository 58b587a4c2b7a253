// Entry point of the `firelane` command: dispatches to its subcommands.
#include "engine/platform/Resources.h"
#include "tools/cli/CliSupport.h"
#include "tools/cli/Commands.h"

#include <filesystem>
#include <system_error>

namespace {

// An installed game ("<prefix>/bin/firelane") reads its resources and sounds from
// "<prefix>/share/firelane/resources"; a build run in place keeps the source tree's.
void UseInstalledResources(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        self = std::filesystem::absolute(argv0, ec);
    }
    if (auto root = engine::Resources::InstalledRoot(self, "firelane")) {
        engine::Resources::SetRoot(*root);
        engine::Resources::SetGeneratedRoot(*root);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Before any library installs its own: SIGINT and SIGTERM end every subcommand in good order.
    firelane::InstallStopSignals();
    UseInstalledResources(argc > 0 ? argv[0] : "firelane");
    return firelane::RunCommand(argc, argv);
}
