// Dispatch from the parsed command line to the command that runs it.
#include "app/App.h"

#include <cstdio>

namespace app {

// Parses the arguments and returns the exit status of the command they select, or 2 after printing
// a parse error, with the usage text only when the parser asks for it.
int Main(const std::vector<std::string>& args) {
    ParseResult parsed = ParseArgs(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "taxi: %s\n", parsed.error.c_str());
        if (parsed.showUsage) std::fputs(Usage().c_str(), stderr);
        return 2;
    }
    switch (parsed.options.command) {
        case Command::Help: std::fputs(Usage().c_str(), stdout); return 0;
        case Command::Prefs: return RunPrefs(parsed.options);
        case Command::Headless: return RunHeadless(parsed.options);
        case Command::Screenshot: return RunScreenshot(parsed.options);
        // Leaves the switch so that the function ends in a return on every path.
        case Command::Window: break;
    }
    return RunWindow(parsed.options);
}

}  // namespace app
