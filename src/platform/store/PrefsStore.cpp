// The cached store, its recovery from damaged files, the default file location and the
// process-wide store behind PlayerPrefs.
#include "platform/store/PrefsStore.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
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

void Say(const std::string& path, const std::string& what) {
    Log::Write("Preferences file " + path + ": " + what);
}

std::string KeyList(const std::set<std::string, std::less<>>& keys) {
    std::string list;
    for (const std::string& key : keys) list += (list.empty() ? "\"" : ", \"") + key + "\"";
    return list;
}

// The longest wait between two tries to save, in commits (frames).
constexpr int kMaxBackoff = 64;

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

// The one listener told of commits (see SetCommitListener).
void (*&CommitListener())() {
    static void (*listener)() = nullptr;
    return listener;
}

}  // namespace

PrefsStore::PrefsStore() = default;

PrefsStore::~PrefsStore() {
    if (path.empty() || pending.empty()) return;
    Flush();
    if (pending.empty()) return;
    Say(path, "could not save " + KeyList(pending) + " (" + problem + "); those values are lost");
}

std::unique_ptr<PrefsStore> PrefsStore::InMemory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore());
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path) {
    auto store = InMemory();
    store->path = path;
    if (std::string why = MakeFolder(path); !why.empty()) {
        // No folder, so no file whose values could be missed: what is written waits for one.
        store->valuesKnown = !Exists(path);
        store->valuesKnown ? store->Wait(why) : store->GiveUp(why);
        return store;
    }
    store->Connect();
    return store;
}

// Takes the lock and opens the file for writing; false (with the state set) when it cannot.
bool PrefsStore::Connect() {
    if (!lock || lock->state() != StoreLock::State::Held) lock = std::make_unique<StoreLock>(path);
    if (lock->state() != StoreLock::State::Held) {
        inUseElsewhere = lock->state() == StoreLock::State::HeldByOther;
        if (!valuesKnown) ReadOnly();
        inUseElsewhere || !valuesKnown ? GiveUp(lock->why()) : Wait(lock->why());
        return false;
    }
    KeepForeignLogAside();
    return OpenForWriting();
}

// Opens the file, moving it aside when it is damaged; false (with the state set) when the
// file cannot be written now.
bool PrefsStore::OpenForWriting() {
    bool created = !Exists(path);
    Db::Rows rows;
    Db::Opened opened = Db::Open(path, rows, Db::Access::Write);
    // Damage must be seen twice before the file goes: a passing read fault must never cost
    // the player a sound store.
    if (opened.problem == Db::Problem::Damaged) opened = Db::Open(path, rows, Db::Access::Write);
    if (opened.problem == Db::Problem::Damaged && !created) {
        if (!MoveDamagedAside(opened.what)) return false;
        created = true;
        opened = Db::Open(path, rows, Db::Access::Write);
    }
    if (!opened.db) {
        if (!valuesKnown) ReadOnly();
        valuesKnown ? Wait(opened.what) : GiveUp(opened.what);
        return false;
    }
    if (!valuesKnown) cache = std::move(rows);
    Adopt(std::move(opened.db), created);
    return status != Saving::Never;
}

bool PrefsStore::MoveDamagedAside(const std::string& what) {
    std::string aside = AsideName(path);
    if (std::string why = MoveAside(path, aside); !why.empty()) {
        GiveUp("damaged (" + what + ") and could not be moved aside: " + why);
        return false;
    }
    Log::Write("Preferences file " + path + " is damaged (" + what + "); moved it to " + aside +
               " and started a fresh store");
    return true;
}

// Takes an opened file: the first one of the run, or the same file again after a failure.
void PrefsStore::Adopt(std::unique_ptr<Db> opened, bool created) {
    if (valuesKnown && !created && opened->identity != identity && identity != 0) {
        GiveUp("the file was replaced by another store");
        return;
    }
    // A file made anew (the first, or after the old one went) must get every value.
    if (valuesKnown && created)
        for (const auto& entry : cache) pending.insert(entry.first);
    valuesKnown = true;
    identity = opened->identity;
    db = std::move(opened);
}

// Another database's log would replace the store's content as it opens: it goes aside first.
void PrefsStore::KeepForeignLogAside() {
    std::string why = ForeignLogProblem(path);
    if (why.empty()) return;
    std::string aside = AsideName(path + "-wal");
    std::error_code ec;
    fs::rename(path + "-wal", aside, ec);
    if (!ec && Exists(path + "-shm")) fs::rename(path + "-shm", aside + "-shm", ec);
    Say(path, "the -wal beside it belongs to another database (" + why + "); " +
                  (ec ? "could not move it aside: " + ec.message() : "moved it to " + aside) +
                  " and opened the store as it was");
}

// Reads the file's values without changing anything; they stay unknown when it cannot.
void PrefsStore::ReadOnly() {
    if (!Exists(path)) {
        valuesKnown = true;
        return;
    }
    if (!ForeignLogProblem(path).empty()) return;
    Db::Rows rows;
    Db::Opened opened = Db::Open(path, rows, Db::Access::Read);
    // Without another copy of the game on the file, the log's index can live in memory.
    bool alone = lock && lock->state() == StoreLock::State::Held;
    if (!opened.db && alone) opened = Db::Open(path, rows, Db::Access::ReadAlone);
    if (!opened.db) return;
    cache = std::move(rows);
    identity = opened.db->identity;
    valuesKnown = true;
}

void PrefsStore::Wait(const std::string& why) {
    problem = why;
    if (status != Saving::Saved) return;
    status = Saving::Waiting;
    std::string kept = pending.empty() ? "what it writes" : KeyList(pending);
    Say(path, "progress cannot be saved right now (" + why + "); the game keeps " + kept +
                  " and saves it as soon as the file can take it");
}

void PrefsStore::GiveUp(const std::string& why) {
    problem = why;
    db.reset();
    if (status == Saving::Never) return;
    status = Saving::Never;
    // A copy that finds the store held has written nothing yet: a game stops and says why
    // itself, and a reader has nothing to save.
    if (inUseElsewhere && pending.empty()) return;
    Say(path, "progress will not be saved in this run (" + why + ")");
}

void PrefsStore::BackOff() {
    retryIn = backoff;
    backoff = std::min(backoff * 2, kMaxBackoff);
}

bool PrefsStore::Commit() {
    if (retryIn > 0 && !pending.empty() && status == Saving::Waiting) {
        --retryIn;
        return false;
    }
    return Flush();
}

bool PrefsStore::Flush() {
    if (pending.empty() || status == Saving::Never || path.empty()) return pending.empty();
    return TryToSave();
}

bool PrefsStore::TryToSave() {
    if (!db && !Connect()) {
        BackOff();
        return false;
    }
    if (std::string why = db->Commit(cache, pending); !why.empty()) {
        // The next try opens the file afresh, which also finds a file that was removed.
        db.reset();
        Wait(why);
        BackOff();
        lastWriteSaved = false;
        return false;
    }
    pending.clear();
    identity = db->identity;
    lastWriteSaved = true;
    if (CommitListener()) CommitListener()();
    backoff = 1;
    retryIn = 0;
    if (status == Saving::Waiting) Say(path, "saving again; nothing was lost");
    status = Saving::Saved;
    problem.clear();
    return true;
}

std::vector<std::string> PrefsStore::Unsaved() const { return {pending.begin(), pending.end()}; }

std::string PrefsStore::TakeNotice() {
    if (noticeGiven || status == Saving::Saved || pending.empty()) return "";
    noticeGiven = true;
    return status == Saving::Waiting ? "Progress cannot be saved right now"
                                     : "Progress is not being saved in this game";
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

void PrefsStore::SetCommitListener(void (*listener)()) { CommitListener() = listener; }

// The cache takes the value first, so that it holds for this run even when the file
// cannot take it.
void PrefsStore::Write(const std::string& key, Value value) {
    cache.insert_or_assign(key, std::move(value));
    lastWriteSaved = false;
    if (path.empty()) return;
    pending.insert(key);
    if (!holdWrites) Flush();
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
