// Files of the game's own in the data folder: opened only as regular files, never through a link.
//
// Contract. Every function refuses a path whose last component is a symbolic link (dangling or not)
// or anything but a regular file, so a link planted in the data folder can neither make the game read
// an outside file nor write or create one; the refusal says so in `error`. Reads are capped: a file
// larger than its cap is refused unread. Writes go to a temporary file beside the target, named after
// it and the process ("<name>.tmp-<pid>"), synced and renamed over the target, so a crash leaves the
// old file or the new one; the temporary file is removed whenever the write fails.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::datafiles {

enum class Kind { Missing, Regular, Link, Other };

// What the path itself is (links are not followed); errors other than "does not exist" are Other.
Kind KindOf(const std::filesystem::path& path);

// "" when the path is absent or a regular file; otherwise why the game will not open it.
std::string CheckOwn(const std::filesystem::path& path);

// Opens with O_NOFOLLOW and checks the opened file is regular; -1 (and `error`) on refusal.
int OpenOwn(const std::filesystem::path& path, int flags, std::string& error, unsigned mode = 0644);

struct ReadResult {
    std::optional<std::string> bytes; // none when missing or refused
    bool missing = false;
    std::string error; // set when refused or unreadable
};
// The whole file, refused when larger than `maxBytes`.
ReadResult ReadOwn(const std::filesystem::path& path, std::uintmax_t maxBytes);

// Replaces the file's content whole (see above); false and `error` when it could not. `durable`
// syncs the data before the rename (a cache that checks what it reads back can do without).
bool WriteOwn(const std::filesystem::path& path, std::string_view bytes, std::string& error,
              bool durable = true);

// Removes temporary files "<name>.tmp-<pid>" that a killed process left behind (their process is gone).
void RemoveStaleTemporaries(const std::filesystem::path& path);

} // namespace engine::datafiles
