// Entry point of the `firelane` command: dispatches to its subcommands.
#include "tools/cli/Commands.h"

int main(int argc, char** argv) {
    return firelane::RunCommand(argc, argv);
}
