// What a run tells the player about saving: a store held by another copy, and what could not
// be saved by the end.
#include <cstdio>

#include "app/App.h"

namespace app {

int RefuseStoreInUse(const engine::PrefsStore& store) {
    if (!store.InUseElsewhere()) return 0;
    std::fprintf(stderr, "taxi: another copy of the game is using the progress in %s; close it first\n",
                 store.Path().c_str());
    return kExitStoreInUse;
}

int FinishSaving(engine::PrefsStore& store, int status) {
    if (store.Flush()) return status;
    std::string keys;
    for (const std::string& key : store.Unsaved()) keys += (keys.empty() ? "" : ", ") + key;
    std::fprintf(stderr, "taxi: progress could not be saved to %s (%s): %s\n", store.Path().c_str(),
                 store.Problem().c_str(), keys.c_str());
    return status == 0 ? kExitNotSaved : status;
}

}  // namespace app
