// The page the browser build runs in.
#pragma once

namespace engine {

// In the browser, readies the game for its page and returns true: the log goes to the console,
// every store commit is written back to the browser's storage, and text typed on the phone's
// keyboard reaches the UI. Elsewhere it does nothing and returns false.
bool PrepareBrowserPage();

// In the browser, raises or lowers the phone's keyboard (a tap-focused field of the page).
void ShowBrowserKeyboard(bool shown);

}  // namespace engine
