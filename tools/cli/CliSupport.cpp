// Stop signals, data folder checks and bounded file reads for the subcommands.
#include "tools/cli/CliSupport.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace firelane {

namespace {

// Keeps the stop flag that links the signal handler to the rest of the program, and guards the
// paths a subcommand is given. OnStopSignal stores the signal number in gStopSignal and the query
// functions read that one variable, which changes only after InstallStopSignals has run. The two
// file helpers share no state with it: they return false with a reason in `error` and leave the
// reporting to the caller.
volatile sig_atomic_t gStopSignal = 0;

void OnStopSignal(int sig) {
    if (gStopSignal != 0) {
        // Asked twice: the orderly stop is not wanted any more.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        // `sig` is blocked while its handler runs, so the raised signal stays pending and ends the
        // process once this returns.
        return;
    }
    gStopSignal = sig;
}

} // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM}) {
        ::sigaction(sig, &action, nullptr);
    }
}

bool StopRequested() {
    return gStopSignal != 0;
}

int StopSignal() {
    return gStopSignal;
}

int StoppedExitCode() {
    // SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143.
    return 128 + gStopSignal;
}

std::string StopSignalName() {
    switch (gStopSignal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "signal " + std::to_string(gStopSignal);
    }
}

bool PrepareDataDir(const std::filesystem::path& dir, std::string& error) {
    const std::string name = "the data folder \"" + dir.string() + "\"";
    std::error_code ec;
    auto status = std::filesystem::status(dir, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        error = name + " is not a folder";
        return false;
    }
    // A path whose status cannot be read also counts as not existing here; create_directories then
    // supplies the reason in `ec`.
    if (!std::filesystem::exists(status)) {
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            error = name + " cannot be created: " + ec.message();
            return false;
        }
    }
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
        error = name + " cannot be written: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReadSmallFile(const std::filesystem::path& file, size_t maxBytes, std::string& text,
                   std::string& error) {
    // Looked at before opening, because opening a pipe that has no writer would block.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = file.string() + " is not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = file.string() + " is " + std::to_string(st.st_size) + " bytes; at most " +
                std::to_string(maxBytes) + " are read";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    // Read as much as the file holds, and on past the limit in case it grew after the size was taken
    // (a small script does not get a buffer of the whole limit).
    text.clear();
    text.reserve(static_cast<size_t>(st.st_size) + 1);
    char chunk[16 * 1024];
    // The last read comes up short and fails the stream, yet gcount still counts its bytes: under
    // a larger limit, 20000 bytes arrive as 16384 and 3616, then 0 ends the loop. The size test
    // keeps `text` within maxBytes plus one chunk.
    while (text.size() <= maxBytes && in.read(chunk, sizeof chunk).gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
    }
    // Only bad() is tested, since fail() is also set by the normal end of the file.
    if (in.bad()) {
        error = "cannot read " + file.string();
        return false;
    }
    if (text.size() > maxBytes) {
        error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    return true;
}

} // namespace firelane
