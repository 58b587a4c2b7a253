// The key-value store on SQLite: opening with damage recovery, prepared statements, upserts.
#include "engine/platform/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/System.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The table as SQLite keeps it in sqlite_schema; anything else there is not this store. Integers are
// 64-bit (times outlive 2038); the first layout held 32-bit ones only and is upgraded when opened.
constexpr const char kTableSql[] = "CREATE TABLE kv (name TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK ("
                                   "typeof(value) = 'text' OR typeof(value) = 'integer')) WITHOUT ROWID";
constexpr const char kTableSqlVersion1[] =
    "CREATE TABLE kv (name TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK ("
    "typeof(value) = 'text' OR (typeof(value) = 'integer' AND "
    "value BETWEEN -2147483648 AND 2147483647))) WITHOUT ROWID";

// Marks the file as this store's ("FLKV") and versions its layout.
constexpr int kApplicationId = 0x464C4B56;
constexpr int kSchemaVersion = 2;
// Run in one transaction on a fresh file; the pragmas repeat the two constants above.
constexpr const char kSetVersion[] = "PRAGMA user_version = 2";
constexpr const char* kCreateSteps[] = {"PRAGMA application_id = 1179405142", kSetVersion, kTableSql};
// From the first layout to this one, in one transaction; every value is kept as it is.
constexpr const char* kUpgradeSteps[] = {"ALTER TABLE kv RENAME TO kv_version1", kTableSql,
                                         "INSERT INTO kv (name, value) SELECT name, value FROM kv_version1",
                                         "DROP TABLE kv_version1", kSetVersion};

// Files of a size far beyond what a store of a few dozen keys needs are not this store's: they are
// refused as damaged rather than read. The WAL grows to about 4 MB between automatic checkpoints.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} * 1024 * 1024;
constexpr std::uintmax_t kMaxWalBytes = std::uintmax_t{64} * 1024 * 1024;
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-journal", "-shm"};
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

// Once the file and its folder are known to be readable and writable (checked before SQLite sees
// them), an error of SQLite's is about the file's contents ("unsupported file format", "malformed
// database schema", ...), except for these, which are about the machine or another process.
bool IsDamage(int code) {
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
    case SQLITE_READONLY: // told apart where it happens
    case SQLITE_AUTH:
    case SQLITE_MISUSE:
        return false;
    default:
        return true;
    }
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

std::function<void(std::string_view)>& CarryOverHook() {
    static std::function<void(std::string_view)> hook;
    return hook;
}

void Step(std::string_view step) {
    if (CarryOverHook()) {
        CarryOverHook()(step);
    }
}

fs::path Companion(const fs::path& file, const char* suffix) {
    return file.string() + suffix;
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
    // The store itself is missing when only journal files are left, by a move that a kill cut short.
    if (datafiles::KindOf(file) != datafiles::Kind::Missing) {
        fs::rename(file, aside, ec);
        if (ec) {
            log::Error("KeyValueStore: cannot move the damaged store '" + file.string() +
                       "' aside: " + ec.message());
            return std::nullopt;
        }
        Step("moved aside");
    }
    for (const char* suffix : kCompanions) {
        const fs::path companion = Companion(file, suffix);
        if (!fs::exists(companion, ec)) {
            continue;
        }
        fs::rename(companion, aside.string() + suffix, ec);
        if (ec && !fs::remove(companion, ec)) {
            log::Error("KeyValueStore: cannot move '" + companion.string() + "' aside: " + ec.message());
            return std::nullopt;
        }
        Step(std::string("moved aside ") + suffix);
    }
    return aside;
}

// Makes renames and removals in the folder survive a power loss (a kill needs nothing of the kind).
void SyncFolder(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

uint32_t BigEndian(const unsigned char* at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | at[i];
    }
    return value;
}

std::uintmax_t SizeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
}

// Signs of damage that SQLite's own checks pass over, read from the file's header. A file cut short
// by a few bytes still opens: SQLite reads the missing end of its last page as zeros, and the values
// stored there read back wrong without any check failing.
std::optional<std::string> StructuralDamage(const fs::path& file, std::uintmax_t size) {
    if (size == 0) {
        return std::nullopt; // a new store
    }
    std::string error;
    const int fd = datafiles::OpenOwn(file, O_RDONLY, error);
    if (fd < 0) {
        return std::nullopt; // the open that follows reports it
    }
    unsigned char header[100] = {};
    const ssize_t got = ::pread(fd, header, sizeof header, 0);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof header)) {
        return "only " + std::to_string(size) + " bytes, shorter than a database header";
    }
    if (std::memcmp(header, "SQLite format 3", 16) != 0) {
        return std::nullopt; // SQLite says "file is not a database"
    }
    const uint32_t raw = BigEndian(header + 16, 2);
    const uint32_t pageSize = raw == 1 ? 65536u : raw;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
        return "page size " + std::to_string(raw) + " in its header is not one SQLite writes";
    }
    if (size % pageSize != 0) {
        return "its size, " + std::to_string(size) + " bytes, is not a whole number of " +
               std::to_string(pageSize) + "-byte pages: it was cut short or added to";
    }
    // The page count in the header is kept exact while the change counter matches the "valid for"
    // number; with no journal or WAL left to replay, the file must hold exactly that many pages.
    const uint32_t pages = BigEndian(header + 28, 4);
    const bool countValid = pages != 0 && std::memcmp(header + 24, header + 92, 4) == 0;
    const bool nothingToReplay =
        SizeOf(Companion(file, "-wal")) < 32 && SizeOf(Companion(file, "-journal")) == 0;
    if (countValid && nothingToReplay && static_cast<std::uintmax_t>(pages) * pageSize != size) {
        return "its header counts " + std::to_string(pages) + " pages, the file holds " +
               std::to_string(size / pageSize);
    }
    return std::nullopt;
}

// The checks made before SQLite sees the file. What the user or the machine decides (a folder or a
// file that cannot be read or written, a link or something else under a store's name) fails the
// open with nothing moved; what the file holds (too large, cut short) is damage. SQLite, given a
// read-only file, would open it read-only and create read-only -wal and -shm files beside it, which
// would trip the next start once the user made the store writable again.
Attempt Inspect(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0) {
        return {OpenResult::Failed, Describe(nullptr, SQLITE_CANTOPEN) + ": the folder '" + folder.string() +
                                        "' cannot be read and written: " + std::strerror(errno)};
    }
    std::vector<fs::path> names = {file};
    for (const char* suffix : kCompanions) {
        names.push_back(Companion(file, suffix));
    }
    for (const fs::path& name : names) {
        if (std::string refused = datafiles::CheckOwn(name); !refused.empty()) {
            return {OpenResult::Failed, refused};
        }
        if (datafiles::KindOf(name) == datafiles::Kind::Missing) {
            continue;
        }
        if (::access(name.c_str(), R_OK) != 0) {
            return {OpenResult::Failed, Describe(nullptr, SQLITE_CANTOPEN) + ": '" + name.string() +
                                            "' cannot be read: " + std::strerror(errno)};
        }
        if (::access(name.c_str(), W_OK) != 0) {
            return {OpenResult::Failed, Describe(nullptr, SQLITE_READONLY) + ": '" + name.string() +
                                            "' is read-only: " + std::strerror(errno)};
        }
    }
    const std::uintmax_t size = SizeOf(file);
    if (size > kMaxFileBytes) {
        return {OpenResult::Damaged, std::to_string(size) + " bytes, more than the " +
                                         std::to_string(kMaxFileBytes) + " a store may have"};
    }
    if (const std::uintmax_t wal = SizeOf(Companion(file, "-wal")); wal > kMaxWalBytes) {
        return {OpenResult::Damaged, "its WAL has " + std::to_string(wal) + " bytes, more than the " +
                                         std::to_string(kMaxWalBytes) + " a store's may have"};
    }
    if (auto damage = StructuralDamage(file, size)) {
        return {OpenResult::Damaged, *damage};
    }
    return {OpenResult::Ok, {}};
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
    Attempt CheckSchema(bool& fresh, bool& upgrade);
    Attempt CheckContents();
    Attempt Create();
    Attempt Upgrade();
    Attempt CheckWritable();
    int Prepare();
    std::vector<KeyValueStore::Entry> Entries() const;
    bool InsertRows(const std::vector<KeyValueStore::Entry>& entries) const;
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

Attempt KeyValueStore::Connection::CheckSchema(bool& fresh, bool& upgrade) {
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
    if (version != kSchemaVersion && version != 1) {
        return {OpenResult::Damaged, "unknown store version " + std::to_string(version)};
    }
    if (objects != 1 || tableSql != (version == 1 ? kTableSqlVersion1 : kTableSql)) {
        return {OpenResult::Damaged, "unexpected schema"};
    }
    upgrade = version != kSchemaVersion;
    return {OpenResult::Ok, {}};
}

// The full check, not quick_check: that one skips key order, and a key renamed in place leaves a
// row the lookups never find, so a set adds a second row and the old value keeps reading back. A
// store of a few dozen keys checks in well under a millisecond.
Attempt KeyValueStore::Connection::CheckContents() {
    std::string verdict;
    const int code = Query(db, "PRAGMA integrity_check", [&](sqlite3_stmt* s) {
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
    bool upgrade = false;
    Attempt created = CheckSchema(fresh, upgrade);
    if (created.result != OpenResult::Ok || fresh) {
        return {OpenResult::Failed, "the new table does not read back: " + created.reason};
    }
    if ((code = Prepare()) != SQLITE_OK) {
        return Failure(db, code);
    }
    return created;
}

Attempt KeyValueStore::Connection::Upgrade() {
    int code = Query(db, "BEGIN IMMEDIATE");
    for (const char* step : kUpgradeSteps) {
        if (code == SQLITE_OK) {
            code = Query(db, step);
        }
    }
    if (code == SQLITE_OK) {
        code = Query(db, "COMMIT");
    }
    if (code != SQLITE_OK) {
        Attempt failed = Failure(db, code);
        Query(db, "ROLLBACK");
        failed.reason = "cannot upgrade the store's layout: " + failed.reason;
        return failed;
    }
    return {OpenResult::Ok, {}};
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
    int code = sqlite3_open_v2(target.c_str(), &db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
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
    bool upgrade = false;
    if (Attempt schema = CheckSchema(fresh, upgrade); schema.result != OpenResult::Ok) {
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
    if (Attempt contents = CheckContents(); contents.result != OpenResult::Ok) {
        return contents;
    }
    if (Attempt writable = CheckWritable(); writable.result != OpenResult::Ok) {
        if (writable.readable && Prepare() != SQLITE_OK) {
            writable.readable = false; // its values are read for the carry-over through the statements
        }
        return writable;
    }
    if (upgrade) {
        if (Attempt upgraded = Upgrade(); upgraded.result != OpenResult::Ok) {
            return upgraded;
        }
    }
    if ((code = Prepare()) != SQLITE_OK) {
        return Failure(db, code);
    }
    return {OpenResult::Ok, {}};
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
            entry.isInt = true;
            entry.intValue = sqlite3_column_int64(use.get(), 1);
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

// Writes all entries inside the caller's transaction; false when any write fails.
bool KeyValueStore::Connection::InsertRows(const std::vector<Entry>& entries) const {
    for (const Entry& entry : entries) {
        StatementUse use(upsert);
        BindText(use.get(), 1, entry.key);
        if (entry.isInt) {
            sqlite3_bind_int64(use.get(), 2, entry.intValue);
        } else {
            BindText(use.get(), 2, entry.stringValue);
        }
        if (sqlite3_step(use.get()) != SQLITE_DONE) {
            LogFailure("carry over", entry.key);
            return false;
        }
    }
    return true;
}

namespace {

// The values of a damaged file that SQLite will not open as it is, read from a copy in memory whose
// header has its format numbers set back to the ones this store writes (a changed byte there makes
// SQLite refuse the whole file). Only a copy that then passes every check is read; the WAL is not
// part of it. A file whose size is not whole pages gives nothing: its last page is cut.
std::vector<KeyValueStore::Entry> Salvage(const fs::path& file) {
    const datafiles::ReadResult read = datafiles::ReadOwn(file, kMaxFileBytes);
    if (!read.bytes || read.bytes->size() < 512 ||
        read.bytes->compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) {
        return {};
    }
    std::string bytes = *read.bytes;
    auto* header = reinterpret_cast<unsigned char*>(bytes.data());
    const uint32_t raw = BigEndian(header + 16, 2);
    const uint32_t pageSize = raw == 1 ? 65536u : raw;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || bytes.size() % pageSize != 0) {
        return {};
    }
    header[18] = 1; // write and read formats: rollback journal (a copy in memory has no WAL)
    header[19] = 1;
    header[44] = 0; // schema format 4
    header[45] = 0;
    header[46] = 0;
    header[47] = 4;
    KeyValueStore::Connection copy;
    copy.name = file.string() + " (a copy in memory)";
    if (sqlite3_open_v2(":memory:", &copy.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        return {};
    }
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (image == nullptr) {
        return {};
    }
    std::memcpy(image, bytes.data(), bytes.size());
    if (sqlite3_deserialize(copy.db, "main", image, static_cast<sqlite3_int64>(bytes.size()),
                            static_cast<sqlite3_int64>(bytes.size()),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        return {};
    }
    bool fresh = false;
    bool upgrade = false;
    if (copy.CheckSchema(fresh, upgrade).result != OpenResult::Ok || fresh ||
        copy.CheckContents().result != OpenResult::Ok || copy.Prepare() != SQLITE_OK) {
        return {};
    }
    return copy.Entries();
}

// Writes the carried values into a new store file, its table and every value in one transaction,
// so the file either holds all of them or (after a kill) rolls back to holding nothing.
bool BuildCarry(const fs::path& carry, const std::vector<KeyValueStore::Entry>& entries) {
    KeyValueStore::Connection c;
    c.name = carry.string();
    if (sqlite3_open_v2(carry.c_str(), &c.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        log::Error("KeyValueStore: cannot create '" + carry.string() + "': " + sqlite3_errmsg(c.db));
        return false;
    }
    sqlite3_extended_result_codes(c.db, 1);
    int code = Query(c.db, "PRAGMA synchronous = FULL");
    if (code == SQLITE_OK) {
        code = Query(c.db, "BEGIN");
    }
    for (const char* step : kCreateSteps) {
        if (code == SQLITE_OK) {
            code = Query(c.db, step);
        }
    }
    if (code == SQLITE_OK) {
        code = c.Prepare();
    }
    if (code == SQLITE_OK && !c.InsertRows(entries)) {
        code = SQLITE_ERROR;
    }
    if (code == SQLITE_OK) {
        Step("carry-over written");
        code = Query(c.db, "COMMIT");
    }
    if (code != SQLITE_OK) {
        log::Error("KeyValueStore: cannot write '" + carry.string() + "': " + Describe(c.db, code));
        return false;
    }
    Step("carry-over committed");
    return true;
}

void RemoveCarry(const fs::path& carry) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        ::unlink(Companion(carry, suffix).c_str()); // a link is removed itself, never followed
    }
}

// The file the values of a damaged store are carried into before it takes the store's place.
fs::path CarryName(const fs::path& file) {
    return file.string() + ".carry";
}

// Finishes a carry-over that a kill cut short. A carry file that holds the new table was committed
// whole: the damaged store (or what is left of it) is moved aside and the carry takes its place.
// Anything less is removed, and the damaged store, still in place, is carried over again. Journal
// files without their store, left by a move cut short, are moved aside too: a new store must not
// replay a WAL of the damaged one. False when the store's place cannot be cleared.
bool FinishCarryOver(const fs::path& file) {
    const fs::path carry = CarryName(file);
    bool committed = false;
    if (datafiles::KindOf(carry) == datafiles::Kind::Regular) {
        KeyValueStore::Connection c;
        c.name = carry.string();
        bool fresh = true;
        bool upgrade = false;
        committed = sqlite3_open_v2(carry.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                                    nullptr) == SQLITE_OK &&
                    c.CheckSchema(fresh, upgrade).result == OpenResult::Ok && !fresh &&
                    c.CheckContents().result == OpenResult::Ok;
    }
    if (!committed) {
        RemoveCarry(carry);
    }
    bool orphans = false;
    for (const char* suffix : kCompanions) {
        orphans = orphans || datafiles::KindOf(Companion(file, suffix)) == datafiles::Kind::Regular;
    }
    const bool storeMissing = datafiles::KindOf(file) == datafiles::Kind::Missing;
    if ((committed && !storeMissing) || (storeMissing && orphans)) {
        if (!MoveAside(file)) {
            return false;
        }
    }
    if (committed) {
        std::error_code ec;
        fs::rename(carry, file, ec);
        if (ec) {
            log::Error("KeyValueStore: cannot move '" + carry.string() + "' into place: " + ec.message());
            return false;
        }
        SyncFolder(file);
        log::Error("KeyValueStore: finished carrying the values of a damaged store into '" + file.string() +
                   "' after an interruption");
    }
    return true;
}

// Moves a damaged store aside and puts a new one with the carried values in its place: the new
// store is built and committed beside the old one first, so a kill at any step leaves the values in
// a file that the next start reads (FinishCarryOver).
bool ReplaceDamaged(const fs::path& file, const std::vector<KeyValueStore::Entry>& carried,
                    const std::string& reason) {
    const fs::path carry = CarryName(file);
    if (!carried.empty()) {
        RemoveCarry(carry);
        if (!BuildCarry(carry, carried)) {
            RemoveCarry(carry);
            return false;
        }
    }
    const auto aside = MoveAside(file);
    if (!aside) {
        return false;
    }
    if (!carried.empty()) {
        std::error_code ec;
        fs::rename(carry, file, ec);
        if (ec) {
            log::Error("KeyValueStore: cannot move '" + carry.string() + "' into place: " + ec.message());
            return false;
        }
        Step("carry-over in place");
    }
    SyncFolder(file);
    log::Error("KeyValueStore: '" + file.string() + "' is damaged (" + reason + "); moved it to '" +
               aside->string() + "' and started " +
               (carried.empty() ? std::string("an empty store")
                                : "a new store with its " + std::to_string(carried.size()) + " values"));
    return true;
}

// One process at a time on a store: a second instance on the same data folder would have the two
// saving over each other. The lock is an advisory lock on "<file>.lock", released when the store
// closes or the process ends (however it ends). -1 when another process holds it.
int TakeLock(const fs::path& file, std::string& error) {
    const fs::path lock = file.string() + ".lock";
    const int fd = datafiles::OpenOwn(lock, O_RDWR | O_CREAT, error);
    if (fd < 0) {
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        ::close(fd);
        error = cause == EWOULDBLOCK ? "another Fire Lane is running on this data folder ('" + lock.string() +
                                           "' is held); quit it first"
                                     : "cannot lock '" + lock.string() + "': " + std::strerror(cause);
        return -1;
    }
    return fd;
}

} // namespace

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() {
    Close();
}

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
    auto fail = [&](const std::string& reason) {
        log::Error("KeyValueStore: cannot open '" + file.string() + "': " + reason);
        Close();
        return false;
    };
    Attempt attempt = Inspect(file); // before the lock: an unwritable folder takes no lock file either
    if (attempt.result == OpenResult::Failed) {
        return fail(attempt.reason);
    }
    std::string error;
    lock_ = TakeLock(file, error);
    if (lock_ < 0) {
        return fail(error);
    }
    if (!FinishCarryOver(file)) {
        return fail("an interrupted carry-over of its values cannot be finished");
    }
    attempt = Inspect(file);
    auto connection = std::make_unique<Connection>();
    if (attempt.result == OpenResult::Ok) {
        attempt = connection->Open(file.string(), false);
    }
    if (attempt.result == OpenResult::Damaged) {
        const std::vector<Entry> carried = attempt.readable ? connection->Entries() : Salvage(file);
        connection.reset();
        if (!ReplaceDamaged(file, carried, attempt.reason)) {
            return fail("the damaged store cannot be replaced");
        }
        connection = std::make_unique<Connection>();
        attempt = Inspect(file);
        if (attempt.result == OpenResult::Ok) {
            attempt = connection->Open(file.string(), false);
        }
    }
    if (attempt.result != OpenResult::Ok) {
        return fail(attempt.reason);
    }
    connection_ = std::move(connection);
    file_ = file;
    return true;
}

void KeyValueStore::SetCarryOverHookForTests(std::function<void(std::string_view step)> hook) {
    CarryOverHook() = std::move(hook);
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
    flushPending_ = false; // closing checkpoints
    connection_.reset();
    file_.clear();
    if (lock_ >= 0) {
        ::close(lock_);
        lock_ = -1;
    }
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
    const int64_t value = GetInt64(key, defaultValue);
    return value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : defaultValue;
}

int64_t KeyValueStore::GetInt64(std::string_view key, int64_t defaultValue) const {
    if (!connection_) {
        LogClosed("get", key);
        return defaultValue;
    }
    StatementUse use(connection_->get);
    BindText(use.get(), 1, key);
    const int code = sqlite3_step(use.get());
    if (code == SQLITE_ROW && sqlite3_column_type(use.get(), 0) == SQLITE_INTEGER) {
        return sqlite3_column_int64(use.get(), 0);
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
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
    SetInt64(key, value);
}

void KeyValueStore::SetInt64(std::string_view key, int64_t value) {
    if (!connection_) {
        LogClosed("set", key);
        return;
    }
    StatementUse use(connection_->upsert);
    BindText(use.get(), 1, key);
    sqlite3_bind_int64(use.get(), 2, value);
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

void KeyValueStore::HoldFlushes() {
    flushesHeld_ = true;
}

void KeyValueStore::ResumeFlushes() {
    flushesHeld_ = false;
    if (flushPending_) {
        flushPending_ = false;
        Flush();
    }
}

void KeyValueStore::Flush() {
    if (!connection_ || file_.empty()) {
        return;
    }
    if (flushesHeld_) {
        flushPending_ = true;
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
