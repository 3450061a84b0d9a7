// The browser's side of the game: the page's hooks (web/page.js, web/pre.js) called from here,
// and the entry points the page calls.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/UI.h"
#include "platform/window/BrowserPage.h"

namespace {

EM_JS(void, FlushStorage, (), {
    if (Module.flushStore) Module.flushStore();
});

EM_JS(void, PageKeyboard, (int shown), {
    if (Module.showKeyboard) Module.showKeyboard(shown !== 0);
});

}  // namespace

// Text from the phone's keyboard, which arrives as input events rather than key presses.
extern "C" EMSCRIPTEN_KEEPALIVE void taxi_type_text(const char* text) { engine::UI::TypeText(text); }

namespace engine {

bool PrepareBrowserPage() {
    Log::ToStderr();
    PrefsStore::SetCommitListener(FlushStorage);
    return true;
}

void ShowBrowserKeyboard(bool shown) { PageKeyboard(shown ? 1 : 0); }

}  // namespace engine
#endif
