// The `firelane` subcommands and their dispatcher.
#pragma once

namespace firelane {
int RunCommand(int argc, char** argv);
} // namespace firelane
