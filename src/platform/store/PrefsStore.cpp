// The cached store, its recovery from damaged files, the default file location and the
// process-wide store behind PlayerPrefs.
#include "platform/store/PrefsStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/store/StoreFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Creates the folder that will hold `path`; returns why not, or empty on success.
std::string MakeFolder(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    return ec ? "cannot create folder " + folder.string() + ": " + ec.message() : "";
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A name beside `path` that nothing uses yet, for keeping a damaged file.
std::string AsideName(const std::string& path) {
    std::string base = path + ".damaged-" + Timestamp();
    std::string name = base;
    for (int n = 2; Exists(name) || Exists(name + "-wal"); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Renames the file and its WAL companions to `aside`; returns why not, or empty on success.
// The companions keep their suffixes so that the kept file still opens with its last commits.
std::string MoveAside(const std::string& path, const std::string& aside) {
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) return ec.message();
    for (const char* suffix : {"-wal", "-shm"}) {
        if (Exists(path + suffix)) fs::rename(path + suffix, aside + suffix, ec);
        if (ec) return std::string(suffix) + " companion: " + ec.message();
    }
    return "";
}

void LogNotSaving(const std::string& path, const std::string& why) {
    Log::Write("Preferences file " + path + " cannot be used (" + why +
               "); playing on with defaults, nothing will be saved");
}

template <class T>
const T* Find(const std::map<std::string, PrefsStore::Value, std::less<>>& cache,
              const std::string& key) {
    auto it = cache.find(key);
    return it == cache.end() ? nullptr : std::get_if<T>(&it->second);
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : ".";
}

}  // namespace

PrefsStore::PrefsStore() = default;
PrefsStore::~PrefsStore() = default;

std::unique_ptr<PrefsStore> PrefsStore::InMemory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore());
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path) {
    auto store = InMemory();
    bool existed = Exists(path);
    if (std::string why = MakeFolder(path); !why.empty()) {
        LogNotSaving(path, why);
        return store;
    }
    Db::Opened opened = Db::Open(path, store->cache);
    if (opened.problem == Db::Problem::Damaged && existed) {
        std::string aside = AsideName(path);
        if (std::string why = MoveAside(path, aside); !why.empty()) {
            LogNotSaving(path, opened.what + "; could not move it aside: " + why);
            return store;
        }
        Log::Write("Preferences file " + path + " is damaged (" + opened.what + "); moved it to " +
                   aside + " and started a fresh store");
        opened = Db::Open(path, store->cache);
    }
    if (!opened.db) {
        LogNotSaving(path, opened.what);
        return store;
    }
    store->path = path;
    store->db = std::move(opened.db);
    return store;
}

int PrefsStore::GetInt(const std::string& key, int def) const {
    const int* v = Find<int>(cache, key);
    return v ? *v : def;
}

float PrefsStore::GetFloat(const std::string& key, float def) const {
    const float* v = Find<float>(cache, key);
    return v ? *v : def;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& def) const {
    const std::string* v = Find<std::string>(cache, key);
    return v ? *v : def;
}

bool PrefsStore::HasKey(const std::string& key) const { return cache.find(key) != cache.end(); }

void PrefsStore::SetInt(const std::string& key, int value) { Write(key, value); }
void PrefsStore::SetFloat(const std::string& key, float value) { Write(key, value); }
void PrefsStore::SetString(const std::string& key, const std::string& value) { Write(key, value); }

// The cache takes the value first, so that it holds for this run even when the file
// cannot take it.
void PrefsStore::Write(const std::string& key, Value value) {
    auto it = cache.insert_or_assign(key, std::move(value)).first;
    lastWriteSaved = false;
    if (!db) return;
    std::string why = db->Save(key, it->second);
    lastWriteSaved = why.empty();
    if (!lastWriteSaved)
        Log::Write("Preferences file " + path + ": could not save \"" + key + "\" (" + why +
                   "); the value holds only until the game closes");
}

std::vector<PrefsStore::Entry> PrefsStore::All() const {
    std::vector<Entry> entries;
    entries.reserve(cache.size());
    for (const auto& [key, value] : cache) entries.push_back({key, value});
    return entries;
}

std::string UserDataFolder() {
    // Relative values of XDG_DATA_HOME are to be ignored, as the XDG base directories say.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base = xdg && xdg[0] == '/' ? xdg : HomeFolder() + "/.local/share";
    return base + "/citytaxi";
}

std::string DefaultPrefsPath() { return UserDataFolder() + "/prefs.sqlite"; }

namespace {

PrefsStore*& Installed() {
    static PrefsStore* store = nullptr;
    return store;
}

PrefsStore& ProcessStore() {
    static std::unique_ptr<PrefsStore> store = PrefsStore::InMemory();
    return *store;
}

}  // namespace

void PlayerPrefs::Use(PrefsStore* store) { Installed() = store; }

PrefsStore& PlayerPrefs::Current() { return Installed() ? *Installed() : ProcessStore(); }

}  // namespace engine
