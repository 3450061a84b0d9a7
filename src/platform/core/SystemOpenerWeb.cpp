// In the browser an address opens in a new tab (the tap that asked for it lets the page do so).
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/core/Log.h"
#include "platform/core/SystemOpener.h"

namespace {

// With "noopener" the page gets no handle back, so a blocked pop-up cannot be told apart.
EM_JS(int, OpenInNewTab, (const char* address), {
    if (typeof window === "undefined") return 0;
    window.open(UTF8ToString(address), "_blank", "noopener");
    return 1;
});

}  // namespace

namespace engine {

bool OpenWithSystem(const std::string& address) {
    bool opened = OpenInNewTab(address.c_str()) != 0;
    if (!opened) Log::Write("OpenURL: no browser window to open " + address + " in");
    return opened;
}

}  // namespace engine
#endif
