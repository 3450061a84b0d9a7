// `taxi prefs`: the store seen and changed from the command line.
#include <cstdio>

#include "app/App.h"

namespace app {
namespace {

using engine::PrefsStore;

// An empty store prints nothing and still counts as success.
int List(const PrefsStore& store) {
    for (const PrefsStore::Entry& e : store.All())
        std::printf("%s %s %s\n", e.key.c_str(), KindName(e.kind()), FormatValue(e.value).c_str());
    return 0;
}

// Searches the entries instead of asking for a typed value, so the caller need not know the kind
// and a missing key is told apart from a stored zero or empty text. The value goes to standard
// output and the failure to standard error, so a script can read one without the other.
int Get(const PrefsStore& store, const std::string& key) {
    for (const PrefsStore::Entry& e : store.All()) {
        if (e.key != key) continue;
        std::printf("%s\n", FormatValue(e.value).c_str());
        return 0;
    }
    std::fprintf(stderr, "taxi: no key \"%s\" in %s\n", key.c_str(), store.Path().c_str());
    return 1;
}

// The type held in `value` picks the setter, so a 5 parsed as a float is stored as a float and not
// as an int. The exit status comes from whether the write was saved, not merely made.
int Set(PrefsStore& store, const std::string& key, const PrefsStore::Value& value) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    else store.SetString(key, std::get<std::string>(value));
    if (store.LastWriteSaved()) return 0;
    std::fprintf(stderr, "taxi: \"%s\" was not saved to %s (%s)\n", key.c_str(), store.Path().c_str(),
                 store.Problem().c_str());
    return 1;
}

}  // namespace

int RunPrefs(const Options& options) {
    std::string path = options.prefsPath.empty() ? engine::DefaultPrefsPath() : options.prefsPath;
    std::unique_ptr<PrefsStore> store = PrefsStore::Open(path);
    // Only Set is refused while another copy uses the store; List and Get just read it.
    if (options.prefsAction == PrefsAction::Set) {
        if (int refused = RefuseStoreInUse(*store)) return refused;
    }
    // A file that cannot be read has been reported in the log already; say so here too.
    if (!store->ValuesKnown()) {
        std::fprintf(stderr, "taxi: cannot read %s (%s)\n", path.c_str(), store->Problem().c_str());
        return 1;
    }
    switch (options.prefsAction) {
        case PrefsAction::List: return List(*store);
        case PrefsAction::Get: return Get(*store, options.key);
        case PrefsAction::Set: return Set(*store, options.key, options.value);
    }
    // Reached only if `prefsAction` holds none of the three named values.
    return 1;
}

}  // namespace app
