// The local analytics event log of `--analytics FILE`: each event the game's analytics facade
// hears becomes one line of JSON with its name, fields, game time, level and car.
#pragma once

#include <string>

namespace app {

// Starts writing events to `path` (replacing the file); false when it cannot be opened.
bool StartAnalyticsLog(const std::string& path);
// Stops writing and closes the file.
void StopAnalyticsLog();

}  // namespace app
