// What every subcommand needs around the game: stopping on SIGINT/SIGTERM, a usable data folder,
// bounded reads of the files it is given.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace firelane {

// SIGINT and SIGTERM set a flag that the frame loops check; the run then ends as a normal one does
// (scene shut down, store closed) and exits with 128 + the signal number. A second signal while that
// happens ends the process at once.
void InstallStopSignals();
bool StopRequested();
int StopSignal();      // the signal that asked, 0 when none did
int StoppedExitCode(); // 128 + that signal
std::string StopSignalName();

// Thrown by the frame loops once a stop was asked for.
struct StopRequestedError : std::runtime_error {
    StopRequestedError() : std::runtime_error("stopped by " + StopSignalName()) {}
};

// Creates `dir` when missing and checks it is a folder the program can read and write. On failure
// `error` says what is wrong with it ("/etc/passwd is not a folder").
bool PrepareDataDir(const std::filesystem::path& dir, std::string& error);

// Reads a whole regular file of at most `maxBytes`; a folder, a device, a pipe or a larger file is
// refused with a reason.
bool ReadSmallFile(const std::filesystem::path& file, size_t maxBytes, std::string& text, std::string& error);

} // namespace firelane
