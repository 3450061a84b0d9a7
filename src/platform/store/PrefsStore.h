// The persistent preferences store: integers, floats and strings under case-sensitive keys,
// backed by SQLite, cached in memory, every write committed at once.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class PrefsStore {
public:
    enum class Kind { Int, Float, String };
    using Value = std::variant<int, float, std::string>;
    struct Entry {
        std::string key;
        Value value;
        Kind kind() const { return static_cast<Kind>(value.index()); }
    };

    // Opens the store file at `path`, creating it and its folder when absent. A damaged or
    // unreadable file is reported in the log (naming the file), renamed aside and replaced by
    // a fresh store; if no file can be used at all, the store lives in memory only.
    static std::unique_ptr<PrefsStore> Open(const std::string& path);
    // A store that never touches a file (tests, and the fallback above).
    static std::unique_ptr<PrefsStore> InMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Each read returns `def` when the key is absent or holds another kind of value.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool HasKey(const std::string& key) const;

    // Each write replaces the key's value (and kind) and is committed before it returns.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    // Every entry, sorted by key.
    std::vector<Entry> All() const;
    // The file in use; empty for an in-memory store.
    const std::string& Path() const { return path; }
    // True when the most recent Set* reached the file; false before any write, after a failed
    // one (the value still holds for this run) and always for an in-memory store.
    bool LastWriteSaved() const { return lastWriteSaved; }

private:
    struct Db;
    PrefsStore();
    void Write(const std::string& key, Value value);

    std::string path;
    std::map<std::string, Value, std::less<>> cache;
    std::unique_ptr<Db> db;
    bool lastWriteSaved = false;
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
