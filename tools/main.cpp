// Entry point of the `firelane` command: dispatches to its subcommands.
#include "tools/cli/CliSupport.h"
#include "tools/cli/Commands.h"

int main(int argc, char** argv) {
    // Before any library installs its own: SIGINT and SIGTERM end every subcommand in good order.
    firelane::InstallStopSignals();
    return firelane::RunCommand(argc, argv);
}
