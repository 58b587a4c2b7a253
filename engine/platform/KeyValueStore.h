// The persistent key-value store: int and string values by string key, in one SQLite file.
//
// Contract. A store owns one SQLite connection and its prepared statements; main thread only.
// - Open() opens or creates the file (and its folder). A damaged file (not a database, corrupt, or
//   not this store's schema) is moved aside as "<file>.damaged-YYYYMMDD-HHMMSS" (with its -wal and
//   -shm companions), the reason goes to the error log, and an empty store is started. Open() fails
//   only when not even an empty store can be made (no permission, locked by another process, ...).
// - Every Set/Delete is its own transaction, committed when it returns: with WAL and
//   synchronous=NORMAL it survives the app being killed; Flush() checkpoints the WAL, which also
//   makes it survive a power loss.
// - Getters answer the default when the key is absent or holds the other type. A key holds either an
//   int or a string; setting one type replaces the other.
// - While closed, getters answer defaults and setters log an error and do nothing. Runtime SQLite
//   errors go to the error log with the file name; nothing is thrown.
// KeyValueStore::Current() is the process-wide store the game uses; the front end opens it.
#pragma once

#include <filesystem>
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
        int intValue;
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

    int GetInt(std::string_view key, int defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    void Flush();
    // Every entry, sorted by key (byte order).
    std::vector<Entry> All() const;

    static KeyValueStore& Current();

private:
    struct Connection;
    bool OpenConnection(const std::string& target);

    std::unique_ptr<Connection> connection_;
    std::filesystem::path file_;
};

} // namespace engine
