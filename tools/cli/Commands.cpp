// Dispatches `firelane SUBCOMMAND ...`.
#include "tools/cli/Commands.h"

#include <cstdio>
#include <cstring>

namespace firelane {
int RunCommand(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: firelane <play|sim|shot|levels> [options]");
        return argc < 2 ? 2 : 0;
    }
    std::fprintf(stderr, "firelane: unknown command \"%s\"\n", argv[1]);
    return 2;
}
} // namespace firelane
