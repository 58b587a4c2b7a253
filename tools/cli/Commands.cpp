// Dispatches `firelane SUBCOMMAND ...` to the subcommands.
#include "tools/cli/Commands.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "tools/cli/Levels.h"
#include "tools/cli/Sim.h"

namespace firelane {

// Picks the handler for the first word of the command line and returns its exit code, or 2 when
// there is nothing to run. Sim is called directly, while play, shot and levels go through pointers
// that must be in place before RunCommand is called.
FrontEndCommand gPlay = nullptr;
FrontEndCommand gShot = nullptr;
// Set from the start, so levels works without a front end; null would make it an unknown command.
FrontEndCommand gLevels = RunLevelsCommand;

namespace {
void Usage(std::FILE* to) {
    std::fputs("usage: firelane <command> [options]\n"
               "  play     open the game window\n"
               "  sim      run a scenario script headless and print JSON snapshots\n"
               "  shot     render a scene or a level offscreen to PNG\n"
               "  levels   check the stage files or print a stage's solution\n"
               "Run 'firelane <command> --help' for the options of a command.\n",
               to);
}
} // namespace

int RunCommand(int argc, char** argv) {
    if (argc < 2) {
        Usage(stderr);
        return 2;
    }
    std::string_view cmd = argv[1];
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        Usage(stdout);
        return 0;
    }
    if (cmd == "sim") {
        // Dropping one argument makes the subcommand's name its argv[0], so its options start at
        // argv[1].
        return RunSimCommand(argc - 1, argv + 1);
    }
    if (cmd == "levels" && gLevels != nullptr) {
        return gLevels(argc - 1, argv + 1);
    }
    if (cmd == "play" || cmd == "shot") {
        FrontEndCommand fn = cmd == "play" ? gPlay : gShot;
        if (fn == nullptr) {
            std::fprintf(stderr, "firelane %s: this build has no SDL front end\n", argv[1]);
            return 2;
        }
        return fn(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "firelane: unknown command \"%s\"\n", argv[1]);
    Usage(stderr);
    return 2;
}

} // namespace firelane
