// The store's file: one SQLite database with a table of (key, kind, value) rows, the lock that
// keeps a second copy of the game from writing it, and the check of a write-ahead log found
// beside it. Private to the store; game code uses PrefsStore.h.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/store/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct PrefsStore::Db {
    using Rows = std::map<std::string, Value, std::less<>>;

    // Damaged: not a database, corrupt, or not shaped like a store; such a file may be moved
    // aside. Unavailable: the file may be sound but cannot be used now (full disk, I/O error,
    // read-only, locked); it must be left exactly where it is.
    enum class Problem { None, Damaged, Unavailable };
    struct Opened {
        std::unique_ptr<Db> db;  // null unless problem is None
        Problem problem = Problem::None;
        std::string what;  // why the file cannot be used, for the log
    };

    // Opens the database at `path` and fills `rows` with every valid row. For writing it is
    // created when absent; for reading it is never created nor changed (an absent file gives no
    // rows and a null db). A damaged file is left exactly as it was found. Rows that cannot be
    // read (unknown kind, wrong value type) are skipped with a log line and stay in the file.
    // Alone: read-only, keeping the log's index in memory (no -shm file needed, as on a full
    // disk); only for a file no other copy of the game has open.
    enum class Access { Write, Read, ReadAlone };
    static Opened Open(const std::string& path, Rows& rows, Access access);

    Db() = default;
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Commits the values of `keys` (taken from `rows`) in one transaction; returns an empty
    // string once they are all in the file, else why none of them is.
    std::string Commit(const Rows& rows, const std::set<std::string, std::less<>>& keys);

    std::string path;
    sqlite3* handle = nullptr;
    sqlite3_stmt* upsert = nullptr;
    // A number that tells this store from every other one; every commit writes it into the
    // database header, so a write-ahead log that lacks it belongs to another database.
    std::uint32_t identity = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

private:
    void Check();
    void Configure();
    void LoadRows(Rows& rows);
    bool HasPrefsTable();
    void ReadIdentity();
    void RememberIdentity();
    std::string Vanished() const;
    std::string WriteAll(const Rows& rows, const std::set<std::string, std::less<>>& keys);
};

// The one-writer lock of a store file, held while the object lives.
class StoreLock {
public:
    enum class State { Held, HeldByOther, Unavailable };
    // Tries to take the lock of the store at `path` without waiting.
    explicit StoreLock(const std::string& path);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    State state() const { return current; }
    const std::string& why() const { return reason; }

private:
    int fd = -1;
    State current = State::Unavailable;
    std::string reason;
};

// Why the write-ahead log beside the store at `path` cannot be its own (another database's
// log would replace the store's content when opened), or empty when it is the store's or
// there is none.
std::string ForeignLogProblem(const std::string& path);

// Identity values every store writes into its database header.
constexpr std::uint32_t kStoreApplicationId = 0x54617869;  // "Taxi"

}  // namespace engine
