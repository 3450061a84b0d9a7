// The store's file: one SQLite database with a single table of (key, kind, value) rows.
// Private to the store; game code uses PrefsStore.h.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/store/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct PrefsStore::Db {
    using Rows = std::map<std::string, Value, std::less<>>;

    enum class Problem { None, Damaged, InUse };
    struct Opened {
        std::unique_ptr<Db> db;  // null unless problem is None
        Problem problem = Problem::None;
        std::string what;  // why the file cannot be used, for the log
    };

    // Opens the database at `path` (creating it when absent), checks it and fills `rows` with
    // every valid row. A damaged file is left exactly as it was found. Rows that cannot be
    // read (unknown kind, wrong value type) are skipped with a log line and stay in the file.
    static Opened Open(const std::string& path, Rows& rows);

    Db() = default;
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Commits one value; returns an empty string once it is in the file, else why it is not.
    std::string Save(const std::string& key, const Value& value);

    std::string path;
    sqlite3* handle = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

private:
    void Check();
    void Configure();
    void LoadRows(Rows& rows);
    bool HasPrefsTable();
    void RememberIdentity();
    std::string Vanished() const;
};

}  // namespace engine
