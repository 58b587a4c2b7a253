// The key-value store on SQLite: opening with damage recovery, prepared statements, upserts.
#include "engine/platform/KeyValueStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <functional>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/System.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The table as SQLite keeps it in sqlite_schema; anything else there is not this store.
constexpr const char kTableSql[] = "CREATE TABLE kv (name TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK ("
                                   "typeof(value) = 'text' OR (typeof(value) = 'integer' AND "
                                   "value BETWEEN -2147483648 AND 2147483647))) WITHOUT ROWID";

// Marks the file as this store's ("FLKV") and versions its layout.
constexpr int kApplicationId = 0x464C4B56;
constexpr int kSchemaVersion = 1;
// Run in one transaction on a fresh file; the pragmas repeat the two constants above.
constexpr const char kSetVersion[] = "PRAGMA user_version = 1";
constexpr const char* kCreateSteps[] = {"PRAGMA application_id = 1179405142", kSetVersion, kTableSql};
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Leaves a statement ready for its next use however the use ended.
class StatementUse {
public:
    explicit StatementUse(const Statement& statement) : statement_(statement.get()) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_;
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty view may carry one.
    const char* data = text.data() != nullptr ? text.data() : "";
    sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

enum class OpenResult { Ok, Damaged, Failed };

struct Attempt {
    OpenResult result;
    std::string reason;
    bool readable = false; // damaged only in that it takes no writes: its values can be carried over
};

std::string Describe(sqlite3* db, int code) {
    return std::string(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)) + " (SQLite code " +
           std::to_string(code) + ")";
}

Attempt Failure(sqlite3* db, int code) {
    return {IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed, Describe(db, code)};
}

// Runs a constant query; `row` sees each result row. Returns the SQLite result code.
int Query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row = {}) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (code != SQLITE_OK) {
        return code;
    }
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (row) {
            row(statement.get());
        }
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                           : std::string();
}

// The file's name with the (local) time of the move, unused so far: "<file>.damaged-20240131-235959".
fs::path AsideName(const fs::path& file) {
    const std::time_t now = static_cast<std::time_t>(System::Now()); // already local wall-clock time
    std::tm parts{};
    gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    const std::string base = file.string() + ".damaged-" + stamp;
    std::error_code ec;
    fs::path aside = base;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside.string() + "-wal", ec); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    return aside;
}

// Moves a damaged store and its journal files out of the way; the new store must not replay an old WAL.
std::optional<fs::path> MoveAside(const fs::path& file) {
    const fs::path aside = AsideName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        log::Error("KeyValueStore: cannot move the damaged store '" + file.string() +
                   "' aside: " + ec.message());
        return std::nullopt;
    }
    for (const char* suffix : {"-wal", "-journal", "-shm"}) {
        const fs::path companion = file.string() + suffix;
        if (!fs::exists(companion, ec)) {
            continue;
        }
        fs::rename(companion, aside.string() + suffix, ec);
        if (ec && !fs::remove(companion, ec)) {
            log::Error("KeyValueStore: cannot move '" + companion.string() + "' aside: " + ec.message());
            return std::nullopt;
        }
    }
    return aside;
}

} // namespace

struct KeyValueStore::Connection {
    sqlite3* db = nullptr;
    std::string name; // the file, for log lines
    Statement get;
    Statement upsert;
    Statement remove;
    Statement removeAll;
    Statement all;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        get.reset();
        upsert.reset();
        remove.reset();
        removeAll.reset();
        all.reset();
        sqlite3_close(db);
    }

    Attempt Open(const std::string& target, bool inMemory);
    Attempt Check(bool inMemory);
    Attempt CheckSchema(bool& fresh);
    Attempt Create();
    Attempt CheckWritable();
    int Prepare();
    std::vector<KeyValueStore::Entry> Entries() const;
    bool Insert(const std::vector<KeyValueStore::Entry>& entries) const;
    void LogFailure(std::string_view what, std::string_view key) const {
        log::Error("KeyValueStore '" + name + "': " + std::string(what) + " '" + std::string(key) +
                   "' failed: " + sqlite3_errmsg(db));
    }
    // Runs a write statement whose parameters are bound.
    void Write(sqlite3_stmt* statement, std::string_view what, std::string_view key) const {
        if (sqlite3_step(statement) != SQLITE_DONE) {
            LogFailure(what, key);
        }
    }
};

Attempt KeyValueStore::Connection::CheckSchema(bool& fresh) {
    int applicationId = 0;
    int version = 0;
    int objects = 0;
    std::string tableSql;
    int code = Query(db, "PRAGMA application_id",
                     [&](sqlite3_stmt* s) { applicationId = sqlite3_column_int(s, 0); });
    if (code == SQLITE_OK) {
        code = Query(db, "PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
    }
    if (code == SQLITE_OK) {
        code = Query(db, "SELECT type, name, sql FROM sqlite_schema", [&](sqlite3_stmt* s) {
            ++objects;
            if (ColumnText(s, 0) == "table" && ColumnText(s, 1) == "kv") {
                tableSql = ColumnText(s, 2);
            }
        });
    }
    if (code != SQLITE_OK) {
        return Failure(db, code);
    }
    fresh = objects == 0 && applicationId == 0 && version == 0;
    if (fresh) {
        return {OpenResult::Ok, {}};
    }
    if (applicationId != kApplicationId) {
        return {OpenResult::Damaged,
                "not a Fire Lane store (application id " + std::to_string(applicationId) + ")"};
    }
    if (version != kSchemaVersion) {
        return {OpenResult::Damaged, "unknown store version " + std::to_string(version)};
    }
    if (objects != 1 || tableSql != kTableSql) {
        return {OpenResult::Damaged, "unexpected schema"};
    }
    return {OpenResult::Ok, {}};
}

Attempt KeyValueStore::Connection::Create() {
    int code = Query(db, "BEGIN");
    for (const char* step : kCreateSteps) {
        if (code == SQLITE_OK) {
            code = Query(db, step);
        }
    }
    if (code == SQLITE_OK) {
        code = Query(db, "COMMIT");
    }
    if (code != SQLITE_OK) {
        Query(db, "ROLLBACK");
        return {OpenResult::Failed, "cannot create the table: " + Describe(db, code)};
    }
    bool fresh = true;
    Attempt created = CheckSchema(fresh);
    if (created.result != OpenResult::Ok || fresh) {
        return {OpenResult::Failed, "the new table does not read back: " + created.reason};
    }
    if ((code = Prepare()) != SQLITE_OK) {
        return Failure(db, code);
    }
    return created;
}

int KeyValueStore::Connection::Prepare() {
    const struct {
        Statement& statement;
        const char* sql;
    } statements[] = {
        {get, "SELECT value FROM kv WHERE name = ?1"},
        {upsert, "INSERT INTO kv (name, value) VALUES (?1, ?2) ON CONFLICT (name) DO UPDATE SET value = "
                 "excluded.value"},
        {remove, "DELETE FROM kv WHERE name = ?1"},
        {removeAll, "DELETE FROM kv"},
        {all, "SELECT name, value FROM kv ORDER BY name"},
    };
    for (const auto& s : statements) {
        sqlite3_stmt* raw = nullptr;
        const int code = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        s.statement.reset(raw);
        if (code != SQLITE_OK) {
            return code;
        }
    }
    return SQLITE_OK;
}

Attempt KeyValueStore::Connection::Open(const std::string& target, bool inMemory) {
    name = inMemory ? std::string("(in memory)") : target;
    int code = sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        return Failure(db, code);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    // Until the file is known to be sound, closing must not checkpoint a WAL into it: a damaged
    // store is moved aside exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Attempt checked = Check(inMemory);
    if (checked.result == OpenResult::Ok) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    return checked;
}

Attempt KeyValueStore::Connection::Check(bool inMemory) {
    int code = SQLITE_OK;

    bool fresh = false;
    if (Attempt schema = CheckSchema(fresh); schema.result != OpenResult::Ok) {
        return schema;
    }
    if (!inMemory) {
        std::string mode;
        code = Query(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
        if (code != SQLITE_OK) {
            return Failure(db, code);
        }
        if (mode != "wal") {
            return {OpenResult::Failed, "cannot switch to WAL (journal mode is '" + mode + "')"};
        }
        if ((code = Query(db, "PRAGMA synchronous = NORMAL")) != SQLITE_OK) {
            return Failure(db, code);
        }
    }
    if (fresh) {
        return Create();
    }
    // The full check, not quick_check: that one skips key order, and a key renamed in place leaves
    // a row the lookups never find, so a set adds a second row and the old value keeps reading
    // back. A store of a few dozen keys checks in well under a millisecond.
    std::string verdict;
    code = Query(db, "PRAGMA integrity_check", [&](sqlite3_stmt* s) {
        if (verdict.empty()) {
            verdict = ColumnText(s, 0);
        }
    });
    if (code != SQLITE_OK) {
        return Failure(db, code);
    }
    if (verdict != "ok") {
        return {OpenResult::Damaged, "integrity check: " + verdict};
    }
    if ((code = Prepare()) != SQLITE_OK) {
        return Failure(db, code);
    }
    return CheckWritable();
}

// A file can read back sound and still refuse every write: SQLite opens a file whose header names a
// newer write format read-only. The game would then lose each save, so that counts as damage; a file
// the user has made read-only is not damage and fails the open instead. Only a page write shows it (in
// WAL mode taking the write lock succeeds), so the probe rewrites the version it has just read, then
// rolls back.
Attempt KeyValueStore::Connection::CheckWritable() {
    int code = Query(db, "BEGIN IMMEDIATE");
    if (code == SQLITE_OK) {
        code = Query(db, kSetVersion);
    }
    if (code == SQLITE_OK) {
        code = Query(db, "ROLLBACK");
        return code == SQLITE_OK ? Attempt{OpenResult::Ok, {}} : Failure(db, code);
    }
    Attempt failed = Failure(db, code); // before the rollback resets the message
    Query(db, "ROLLBACK");
    // SQLite reports both kinds as read-only; the file's permissions tell them apart.
    if ((code & 0xff) == SQLITE_READONLY && ::access(name.c_str(), W_OK) == 0) {
        return {OpenResult::Damaged, "its header allows no writes: " + failed.reason, true};
    }
    return failed;
}

std::vector<KeyValueStore::Entry> KeyValueStore::Connection::Entries() const {
    std::vector<Entry> entries;
    StatementUse use(all);
    int code;
    while ((code = sqlite3_step(use.get())) == SQLITE_ROW) {
        Entry entry{ColumnText(use.get(), 0), false, 0, {}};
        switch (sqlite3_column_type(use.get(), 1)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 value = sqlite3_column_int64(use.get(), 1);
            if (value < INT_MIN || value > INT_MAX) {
                continue; // not readable as an int either; the table's CHECK keeps these out
            }
            entry.isInt = true;
            entry.intValue = static_cast<int>(value);
            break;
        }
        case SQLITE_TEXT:
            entry.stringValue = ColumnText(use.get(), 1);
            break;
        default:
            continue;
        }
        entries.push_back(std::move(entry));
    }
    if (code != SQLITE_DONE) {
        LogFailure("list", "all keys");
    }
    return entries;
}

// Writes all entries in one transaction; false (and nothing written) when any write fails.
bool KeyValueStore::Connection::Insert(const std::vector<Entry>& entries) const {
    bool ok = Query(db, "BEGIN") == SQLITE_OK;
    for (const Entry& entry : entries) {
        if (!ok) {
            break;
        }
        StatementUse use(upsert);
        BindText(use.get(), 1, entry.key);
        if (entry.isInt) {
            sqlite3_bind_int(use.get(), 2, entry.intValue);
        } else {
            BindText(use.get(), 2, entry.stringValue);
        }
        ok = sqlite3_step(use.get()) == SQLITE_DONE;
    }
    if (ok && Query(db, "COMMIT") == SQLITE_OK) {
        return true;
    }
    LogFailure("carry over", std::to_string(entries.size()) + " values");
    Query(db, "ROLLBACK");
    return false;
}

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::Open(const fs::path& file) {
    Close();
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            log::Error("KeyValueStore: cannot create the folder of '" + file.string() + "': " + ec.message());
            return false;
        }
    }
    auto connection = std::make_unique<Connection>();
    Attempt attempt = connection->Open(file.string(), false);
    if (attempt.result == OpenResult::Damaged) {
        const std::vector<Entry> carried = attempt.readable ? connection->Entries() : std::vector<Entry>{};
        connection.reset();
        const auto aside = MoveAside(file);
        if (!aside) {
            return false;
        }
        log::Error("KeyValueStore: '" + file.string() + "' is damaged (" + attempt.reason +
                   "); moved it to '" + aside->string() + "' and started " +
                   (carried.empty() ? std::string("an empty store")
                                    : "a new store with its " + std::to_string(carried.size()) + " values"));
        connection = std::make_unique<Connection>();
        attempt = connection->Open(file.string(), false);
        if (attempt.result == OpenResult::Ok && !carried.empty()) {
            connection->Insert(carried);
        }
    }
    if (attempt.result != OpenResult::Ok) {
        log::Error("KeyValueStore: cannot open '" + file.string() + "': " + attempt.reason);
        return false;
    }
    connection_ = std::move(connection);
    file_ = file;
    return true;
}

bool KeyValueStore::OpenInMemory() {
    Close();
    auto connection = std::make_unique<Connection>();
    const Attempt attempt = connection->Open(":memory:", true);
    if (attempt.result != OpenResult::Ok) {
        log::Error("KeyValueStore: cannot open a store in memory: " + attempt.reason);
        return false;
    }
    connection_ = std::move(connection);
    return true;
}

void KeyValueStore::Close() {
    connection_.reset();
    file_.clear();
}

bool KeyValueStore::IsOpen() const {
    return connection_ != nullptr;
}
const fs::path& KeyValueStore::File() const {
    return file_;
}

namespace {
void LogClosed(std::string_view what, std::string_view key) {
    log::Error("KeyValueStore: " + std::string(what) + " '" + std::string(key) + "' while no store is open");
}
} // namespace

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    if (!connection_) {
        LogClosed("get", key);
        return defaultValue;
    }
    StatementUse use(connection_->get);
    BindText(use.get(), 1, key);
    const int code = sqlite3_step(use.get());
    if (code == SQLITE_ROW && sqlite3_column_type(use.get(), 0) == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(use.get(), 0);
        if (value >= INT_MIN && value <= INT_MAX) {
            return static_cast<int>(value);
        }
    } else if (code != SQLITE_ROW && code != SQLITE_DONE) {
        connection_->LogFailure("get", key);
    }
    return defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    if (!connection_) {
        LogClosed("get", key);
        return std::string(defaultValue);
    }
    StatementUse use(connection_->get);
    BindText(use.get(), 1, key);
    const int code = sqlite3_step(use.get());
    if (code == SQLITE_ROW && sqlite3_column_type(use.get(), 0) == SQLITE_TEXT) {
        return ColumnText(use.get(), 0);
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        connection_->LogFailure("get", key);
    }
    return std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    if (!connection_) {
        LogClosed("look up", key);
        return false;
    }
    StatementUse use(connection_->get);
    BindText(use.get(), 1, key);
    const int code = sqlite3_step(use.get());
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        connection_->LogFailure("look up", key);
    }
    return code == SQLITE_ROW;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    if (!connection_) {
        LogClosed("set", key);
        return;
    }
    StatementUse use(connection_->upsert);
    BindText(use.get(), 1, key);
    sqlite3_bind_int(use.get(), 2, value);
    connection_->Write(use.get(), "set", key);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    if (!connection_) {
        LogClosed("set", key);
        return;
    }
    StatementUse use(connection_->upsert);
    BindText(use.get(), 1, key);
    BindText(use.get(), 2, value);
    connection_->Write(use.get(), "set", key);
}

void KeyValueStore::DeleteKey(std::string_view key) {
    if (!connection_) {
        LogClosed("delete", key);
        return;
    }
    StatementUse use(connection_->remove);
    BindText(use.get(), 1, key);
    connection_->Write(use.get(), "delete", key);
}

void KeyValueStore::DeleteAll() {
    if (!connection_) {
        LogClosed("delete", "all keys");
        return;
    }
    StatementUse use(connection_->removeAll);
    connection_->Write(use.get(), "delete", "all keys");
}

void KeyValueStore::Flush() {
    if (!connection_ || file_.empty()) {
        return;
    }
    const int code =
        sqlite3_wal_checkpoint_v2(connection_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (code != SQLITE_OK) {
        log::Error("KeyValueStore '" + connection_->name +
                   "': checkpoint failed: " + sqlite3_errmsg(connection_->db));
    }
}

std::vector<KeyValueStore::Entry> KeyValueStore::All() const {
    if (!connection_) {
        LogClosed("list", "all keys");
        return {};
    }
    return connection_->Entries();
}

KeyValueStore& KeyValueStore::Current() {
    static KeyValueStore store;
    return store;
}

} // namespace engine
