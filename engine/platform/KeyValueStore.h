// The persistent key-value store: int (64-bit) and string values by string key, in one SQLite file.
//
// Contract. A store owns one SQLite connection and its prepared statements; main thread only.
// - Open() opens or creates the file (and its folder), holding "<file>.lock" while open: a second
//   store on the same file, in this process or another, fails to open ("another Fire Lane is
//   running on this data folder"). The file and its -wal/-journal/-shm companions are opened only as
//   regular files, never through a link (refused with an error naming the link).
// - A damaged file is moved aside as "<file>.damaged-YYYYMMDD-HHMMSS" (with its companions), the
//   reason goes to the error log, and a new store starts with every value that could still be read
//   from it. Damage is anything about the file's contents: not a database, corrupt, not this
//   store's schema, a header SQLite refuses ("unsupported file format") or that takes no writes, a
//   size that is not whole pages or not the header's page count, a file over 16 MB (WAL 64 MB). The
//   new store is built and committed beside the old one ("<file>.carry") and renamed into place
//   only then; an open finishes a replacement that a kill interrupted.
// - Open() fails, moving nothing, when the folder or the file cannot be read or written (the user
//   made it read-only or unreadable), on a link, when another process holds the lock, or when not
//   even an empty store can be made.
// - A store of the first layout (32-bit ints) is upgraded in place when opened, keeping every value.
// - Every Set/Delete is its own transaction, committed when it returns: with WAL and
//   synchronous=NORMAL it survives the app being killed; Flush() checkpoints the WAL, which also
//   makes it survive a power loss.
// - Getters answer the default when the key is absent or holds the other type (GetInt also when
//   the int is outside the int range). A key holds either an int or a string; setting one type
//   replaces the other.
// - While closed, getters answer defaults and setters log an error and do nothing. Runtime SQLite
//   errors go to the error log with the file name; nothing is thrown.
// KeyValueStore::Current() is the process-wide store the game uses; the front end opens it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class KeyValueStore {
public:
    struct Entry {
        std::string key;
        bool isInt;
        int64_t intValue;
        std::string stringValue;
    };

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool Open(const std::filesystem::path& file);
    // A store that lives in memory only (tests, and runs without a data folder).
    bool OpenInMemory();
    void Close();
    bool IsOpen() const;
    // The open file; empty when closed or in memory.
    const std::filesystem::path& File() const;

    // An int value outside the int range answers the default here; GetInt64 reads every int.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    int64_t GetInt64(std::string_view key, int64_t defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetInt64(std::string_view key, int64_t value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    void Flush();
    // Between these, Flush() only notes that it was asked and ResumeFlushes() then checkpoints once:
    // a start does not wait for the disk before its first frame is on the screen. Every Set is still
    // committed when it returns (it survives the app being killed); only the checkpoint that also
    // survives a power loss comes a few frames later. Closing checkpoints as it always does.
    void HoldFlushes();
    void ResumeFlushes();
    // Every entry, sorted by key (byte order).
    std::vector<Entry> All() const;

    static KeyValueStore& Current();

    // Called at each step of replacing a damaged store ("carry-over written", "carry-over committed",
    // "moved aside", "moved aside -wal", ..., "carry-over in place"), for tests that kill a process
    // there.
    static void SetCarryOverHookForTests(std::function<void(std::string_view step)> hook);

    struct Connection;

private:
    std::unique_ptr<Connection> connection_;
    std::filesystem::path file_;
    int lock_ = -1;
    bool flushesHeld_ = false;
    bool flushPending_ = false;
};

} // namespace engine
