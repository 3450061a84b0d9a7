// The persistent preferences store: integers, floats and strings under case-sensitive keys,
// backed by SQLite, cached in memory; the writes of a frame are committed together.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class StoreLock;

class PrefsStore {
public:
    enum class Kind { Int, Float, String };
    using Value = std::variant<int, float, std::string>;
    struct Entry {
        std::string key;
        Value value;
        Kind kind() const { return static_cast<Kind>(value.index()); }
    };

    // How far the values written so far have reached the file.
    enum class Saving {
        Saved,    // every value written is in the file (or none was written yet)
        Waiting,  // the file cannot take writes now (full disk, I/O error, read-only): the
                  // values are kept and saved as soon as it can
        Never,    // nothing written reaches the file in this run: another copy of the game
                  // holds it, or its values could not be read
    };

    // Opens the store file at `path`, creating it and its folder when absent. Only a file
    // that is not a database, is corrupt or is not shaped like a store is moved aside
    // (reported in the log, naming both files) and replaced by a fresh store. A file that
    // cannot be used right now is kept: the store plays on the values it could read, keeps
    // what is written and saves it when the file can take it. A write-ahead log of another
    // database beside the file is moved aside first. A store held by another copy of the
    // game is read but never written (see InUseElsewhere).
    static std::unique_ptr<PrefsStore> Open(const std::string& path);
    // A store that never touches a file (tests, and screenshots).
    static std::unique_ptr<PrefsStore> InMemory();

    // Saves what is still unsaved, if it can, and says in the log what it could not.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Each read returns `def` when the key is absent or holds another kind of value.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool HasKey(const std::string& key) const;

    // Each write replaces the key's value (and kind) at once for every later read, and is
    // committed before it returns, unless writes are held for Commit.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    // From now on writes wait for the next Commit, so that the writes of one frame land
    // together or not at all.
    void HoldWritesForCommit() { holdWrites = true; }
    // Commits every unsaved value in one transaction. After a failure the next tries come
    // after a growing number of calls (one call a frame). True when nothing is unsaved.
    bool Commit();
    // As Commit, but tries at once.
    bool Flush();

    Saving saving() const { return status; }
    // True when another copy of the game holds the file: this store never writes it.
    bool InUseElsewhere() const { return inUseElsewhere; }
    // False when the file's values could not be read: the store plays on defaults.
    bool ValuesKnown() const { return valuesKnown || path.empty(); }
    // Why values wait or are not saved; empty while saving works.
    const std::string& Problem() const { return problem; }
    // The keys whose latest values are not in the file, sorted.
    std::vector<std::string> Unsaved() const;
    // What to tell the player, the first time saving fails in this run; empty otherwise.
    std::string TakeNotice();

    // Every entry, sorted by key.
    std::vector<Entry> All() const;
    // The file behind the store; empty for an in-memory store.
    const std::string& Path() const { return path; }
    // True when the most recent Set* (or Commit) left nothing unsaved; false before any
    // write, while values wait, and always for an in-memory store.
    bool LastWriteSaved() const { return lastWriteSaved; }

    // Called after every write that reached a file, by any store (the browser build writes its
    // storage back then); nullptr for none.
    static void SetCommitListener(void (*listener)());

private:
    struct Db;
    PrefsStore();
    void Write(const std::string& key, Value value);
    bool TryToSave();
    bool Connect();
    bool OpenForWriting();
    bool MoveDamagedAside(const std::string& what);
    void KeepForeignLogAside();
    void ReadOnly();
    void Adopt(std::unique_ptr<Db> opened, bool created);
    void Wait(const std::string& why);
    void GiveUp(const std::string& why);
    void BackOff();

    std::string path;
    std::map<std::string, Value, std::less<>> cache;
    std::set<std::string, std::less<>> pending;  // written, not yet in the file
    std::unique_ptr<Db> db;
    std::unique_ptr<StoreLock> lock;
    Saving status = Saving::Saved;
    std::string problem;
    bool holdWrites = false;
    bool lastWriteSaved = false;
    bool inUseElsewhere = false;
    bool valuesKnown = false;  // the cache started from the file's values (or there was none)
    std::uint32_t identity = 0;  // of the file the values came from; 0 when there was none
    int retryIn = 0;
    int backoff = 1;
    bool noticeGiven = false;
};

// The default store file: $XDG_DATA_HOME/citytaxi/prefs.sqlite, else
// ~/.local/share/citytaxi/prefs.sqlite.
std::string DefaultPrefsPath();
// The user's data folder for this game (the folder of DefaultPrefsPath()).
std::string UserDataFolder();

// The store the game uses, reached statically as behaviours expect.
class PlayerPrefs {
public:
    // Makes `store` the current one; nullptr goes back to a process-wide in-memory store.
    static void Use(PrefsStore* store);
    static PrefsStore& Current();

    static int GetInt(const std::string& key, int def = 0) { return Current().GetInt(key, def); }
    static float GetFloat(const std::string& key, float def = 0.0f) {
        return Current().GetFloat(key, def);
    }
    static std::string GetString(const std::string& key, const std::string& def = "") {
        return Current().GetString(key, def);
    }
    static bool HasKey(const std::string& key) { return Current().HasKey(key); }
    static void SetInt(const std::string& key, int v) { Current().SetInt(key, v); }
    static void SetFloat(const std::string& key, float v) { Current().SetFloat(key, v); }
    static void SetString(const std::string& key, const std::string& v) {
        Current().SetString(key, v);
    }
};

}  // namespace engine
