// Opening, checking and writing the store's SQLite file.
#include "platform/store/StoreFile.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace engine {
namespace {

// Kind codes in the file are each kind's index in PrefsStore::Value: never reorder Value.
constexpr sqlite3_int64 kKindInt = 0;
constexpr sqlite3_int64 kKindFloat = 1;
constexpr sqlite3_int64 kKindString = 2;

// Long enough to ride out another process's checkpoint, short enough not to freeze a frame
// for long if the file is held by something else.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Why the file cannot be used; thrown while opening and caught by Db::Open.
struct FileError {
    int code;  // primary SQLite result code
    std::string what;
};

[[noreturn]] void Fail(sqlite3* db, int rc) {
    std::string what = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw FileError{rc & 0xff, what};
}

[[noreturn]] void FailCorrupt(std::string what) { throw FileError{SQLITE_CORRUPT, std::move(what)}; }

void Exec(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc);
}

// A prepared statement that is finalized when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db(db) {
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) Fail(db, rc);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Steps to the next row; false once there are no more.
    bool Next() {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) Fail(db, rc);
        return false;
    }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(stmt, column);
        int size = sqlite3_column_bytes(stmt, column);
        return text ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
    }
    int Type(int column) const { return sqlite3_column_type(stmt, column); }
    sqlite3_int64 Int(int column) const { return sqlite3_column_int64(stmt, column); }
    double Real(int column) const { return sqlite3_column_double(stmt, column); }

private:
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
};

bool IsFloat32(double v) {
    if (std::isnan(v) || std::isinf(v)) return true;
    return std::fabs(v) <= FLT_MAX && static_cast<double>(static_cast<float>(v)) == v;
}

std::string DecodeInt(const Statement& row, PrefsStore::Value& out) {
    sqlite3_int64 v = row.Int(2);
    if (row.Type(2) != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return "not a 32-bit integer";
    out = static_cast<int>(v);
    return "";
}

std::string DecodeFloat(const Statement& row, PrefsStore::Value& out) {
    // SQLite stores a NaN as NULL, so NULL is how a NaN float comes back.
    if (row.Type(2) == SQLITE_NULL) {
        out = std::numeric_limits<float>::quiet_NaN();
        return "";
    }
    if (row.Type(2) != SQLITE_FLOAT || !IsFloat32(row.Real(2))) return "not a 32-bit float";
    out = static_cast<float>(row.Real(2));
    return "";
}

std::string DecodeString(const Statement& row, PrefsStore::Value& out) {
    if (row.Type(2) != SQLITE_TEXT) return "not a string";
    out = row.Text(2);
    return "";
}

// Reads column 2 of a row of the given kind into `out`; returns why not when it does not fit.
std::string DecodeValue(const Statement& row, sqlite3_int64 kind, PrefsStore::Value& out) {
    if (kind == kKindInt) return DecodeInt(row, out);
    if (kind == kKindFloat) return DecodeFloat(row, out);
    if (kind == kKindString) return DecodeString(row, out);
    return "unknown kind " + std::to_string(kind);
}

// Why a row cannot be read, or empty when `out` holds its value.
std::string DecodeRow(const Statement& row, PrefsStore::Value& out) {
    if (row.Type(0) != SQLITE_TEXT) return "key is not text";
    if (row.Type(1) != SQLITE_INTEGER) return "kind is not a number";
    return DecodeValue(row, row.Int(1), out);
}

int BindValue(sqlite3_stmt* stmt, int index, const PrefsStore::Value& value) {
    if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int(stmt, index, *i);
    if (const float* f = std::get_if<float>(&value))
        return std::isnan(*f) ? sqlite3_bind_null(stmt, index) : sqlite3_bind_double(stmt, index, *f);
    const std::string& s = std::get<std::string>(value);
    return sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Only a file SQLite finds to be no database or a corrupt one is damaged; every other failure
// (I/O, full disk, permissions, locks, memory) may pass and must leave the file alone.
bool IsDamage(int code) { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT; }

// Something at the path that is not a regular file (a folder, say) is no store either.
void CheckIsFile(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) FailCorrupt("not a regular file");
}

std::uint32_t NewIdentity() {
    std::random_device source;
    std::uint32_t id = 0;
    while (id == 0) id = source();
    return id;
}

// The identity stamp of every commit: it keeps page 1 in each transaction of the log.
std::string StampSql(std::uint32_t identity) {
    return "PRAGMA application_id = " + std::to_string(static_cast<std::int32_t>(kStoreApplicationId)) +
           "; PRAGMA user_version = " + std::to_string(static_cast<std::int32_t>(identity));
}

int OpenFlags(bool readOnly, bool alone) {
    if (!readOnly) return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // A read-only connection needs the shared index file; one in exclusive mode keeps the index
    // in memory but must be able to lock for writing. It reads only, and leaves the log as it
    // is when it closes.
    return alone ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
}

void ReadAlone(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Exec(db, "PRAGMA locking_mode = EXCLUSIVE");
}

}  // namespace

PrefsStore::Db::Opened PrefsStore::Db::Open(const std::string& path, Rows& rows, Access access) {
    auto db = std::make_unique<Db>();
    db->path = path;
    bool readOnly = access != Access::Write;
    try {
        CheckIsFile(path);
        int rc = sqlite3_open_v2(path.c_str(), &db->handle, OpenFlags(readOnly, access == Access::ReadAlone),
                                 nullptr);
        if (rc != SQLITE_OK) Fail(db->handle, rc);
        sqlite3_busy_timeout(db->handle, kBusyTimeoutMs);
        if (access == Access::ReadAlone) ReadAlone(db->handle);
        db->Check();
        bool hasTable = db->HasPrefsTable();
        if (hasTable) db->LoadRows(rows);
        db->ReadIdentity();
        if (!readOnly) {
            if (!hasTable) db->Configure();
            Exec(db->handle, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
            rc = sqlite3_prepare_v3(db->handle, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &db->upsert, nullptr);
            if (rc != SQLITE_OK) Fail(db->handle, rc);
            db->RememberIdentity();
        }
    } catch (const FileError& e) {
        rows.clear();
        return {nullptr, IsDamage(e.code) ? Problem::Damaged : Problem::Unavailable, e.what};
    }
    return {std::move(db), Problem::None, ""};
}

PrefsStore::Db::~Db() {
    sqlite3_finalize(upsert);
    sqlite3_close_v2(handle);
}

// Throws unless SQLite finds every page of the file sound and every index in step with its
// table (the quick check misses an index that lacks rows, and writes then vanish). Reads only: a damaged file must
// reach the folder it is moved to exactly as it was found.
void PrefsStore::Db::Check() {
    Statement check(handle, "PRAGMA integrity_check(1)");
    std::string verdict = check.Next() ? check.Text(0) : "no result";
    if (verdict != "ok") FailCorrupt("integrity check failed: " + verdict);
}

// True when the file holds our table; false for an empty database. Throws for a database of
// some other shape, which is not ours to change. Tables and columns beside ours (a newer
// version of the game) are left as they are.
bool PrefsStore::Db::HasPrefsTable() {
    Statement tables(handle, "SELECT name FROM sqlite_schema WHERE type = 'table'");
    bool found = false;
    std::string others;
    while (tables.Next()) {
        std::string name = tables.Text(0);
        if (name == "prefs") found = true;
        else if (name.rfind("sqlite_", 0) != 0) others += (others.empty() ? "" : ", ") + name;
    }
    if (!found) {
        if (!others.empty()) FailCorrupt("no prefs table, only: " + others);
        return false;
    }
    Statement info(handle, "PRAGMA table_info(prefs)");
    std::set<std::string> needed = {"key", "kind", "value"};
    std::string columns;
    bool keyIsPrimary = false;
    while (info.Next()) {
        needed.erase(info.Text(1));
        keyIsPrimary = keyIsPrimary || (info.Text(1) == "key" && info.Int(5) == 1);
        columns += (columns.empty() ? "" : ", ") + info.Text(1);
    }
    if (!needed.empty() || !keyIsPrimary) FailCorrupt("prefs table has the wrong columns: " + columns);
    return true;
}

void PrefsStore::Db::LoadRows(Rows& rows) {
    Statement row(handle, "SELECT key, kind, value FROM prefs");
    std::vector<std::string> skipped;
    while (row.Next()) {
        Value value;
        std::string why = DecodeRow(row, value);
        if (why.empty()) rows.insert_or_assign(row.Text(0), std::move(value));
        else skipped.push_back(row.Text(0) + "\" (" + why);
    }
    // Logged only once every row has been read, so that a file found damaged part-way
    // through gets its single damage line and nothing else.
    for (const std::string& s : skipped)
        Log::Write("Preferences file " + path + ": skipped the row for key \"" + s +
                   "); it stays in the file");
}

// 0 for a store made before stores had identities; it gets one with its next commit.
void PrefsStore::Db::ReadIdentity() {
    Statement version(handle, "PRAGMA user_version");
    identity = version.Next() ? static_cast<std::uint32_t>(version.Int(0)) : 0;
}

// A new store gets its table and identity before the log exists, so that the database file
// itself carries the identity any log beside it must match.
void PrefsStore::Db::Configure() {
    identity = NewIdentity();
    Exec(handle, "BEGIN IMMEDIATE");
    try {
        Exec(handle, kCreateTable);
        Exec(handle, StampSql(identity).c_str());
        Exec(handle, "COMMIT");
    } catch (const FileError&) {
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void PrefsStore::Db::RememberIdentity() {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) throw FileError{SQLITE_CANTOPEN, "the file vanished"};
    device = st.st_dev;
    inode = st.st_ino;
}

// Why writes can no longer reach the player's file (SQLite would go on writing to an
// unlinked file without complaint), or empty while it is still there.
std::string PrefsStore::Db::Vanished() const {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "the file was removed";
    if (st.st_dev != device || st.st_ino != inode) return "the file was replaced";
    return "";
}

// WAL with synchronous=NORMAL: each commit is in the log file before it returns, so a crash
// or kill of the game loses nothing committed; only a power cut can drop the last few
// commits, and never the file's consistency. A full sync per frame would cost milliseconds.
std::string PrefsStore::Db::Commit(const Rows& rows, const std::set<std::string, std::less<>>& keys) {
    if (std::string gone = Vanished(); !gone.empty()) return gone;
    std::string why = WriteAll(rows, keys);
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    if (!why.empty() && !sqlite3_get_autocommit(handle))
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    return why;
}

std::string PrefsStore::Db::WriteAll(const Rows& rows, const std::set<std::string, std::less<>>& keys) {
    try {
        Exec(handle, "BEGIN IMMEDIATE");
        for (const std::string& key : keys) {
            const Value& value = rows.at(key);
            int rc = sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert, 2, static_cast<int>(value.index()));
            if (rc == SQLITE_OK) rc = BindValue(upsert, 3, value);
            if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
            if (rc != SQLITE_DONE) Fail(handle, rc);
            sqlite3_reset(upsert);
        }
        if (identity == 0) identity = NewIdentity();
        Exec(handle, StampSql(identity).c_str());
        Exec(handle, "COMMIT");
    } catch (const FileError& e) {
        return e.what;
    }
    return "";
}

}  // namespace engine
