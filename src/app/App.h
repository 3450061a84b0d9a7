// The program's entry points: one run function per command.
#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace app {

// Runs the program with the arguments after its name; returns the exit status (0 done,
// 1 failed, 2 bad arguments).
int Main(const std::vector<std::string>& args);

// `taxi prefs ...`: lists, reads or writes the store. Returns the exit status.
int RunPrefs(const Options& options);

// `taxi --headless ...`: runs the game without a window for options.frames frames.
int RunHeadless(const Options& options);

}  // namespace app
