// Outside the browser there is no page to prepare.
#ifndef __EMSCRIPTEN__
#include "platform/window/BrowserPage.h"

namespace engine {

bool PrepareBrowserPage() { return false; }
void ShowBrowserKeyboard(bool) {}

}  // namespace engine
#endif
