// The program's entry points: one run function per command.
#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Script.h"

class AdsManager_new;

namespace engine {
class Engine;
template <class T>
class Ref;
}

namespace app {

// Exit statuses besides 0 (done), 1 (failed) and 2 (bad arguments).
constexpr int kExitStoreInUse = 3;  // another copy of the game holds the store
constexpr int kExitNotSaved = 4;    // the run ended with progress that could not be saved

// Runs the program with the arguments after its name; returns the exit status.
int Main(const std::vector<std::string>& args);

// `taxi prefs ...`: lists, reads or writes the store. Returns the exit status.
int RunPrefs(const Options& options);

// `taxi --headless ...`: runs the game without a window for options.frames frames, or plays
// options.scriptFile.
int RunHeadless(const Options& options);

// `taxi`: plays in a window until it is closed. Returns the exit status (1 when no window or
// no OpenGL ES 3.0 context can be had, with the reason printed).
int RunWindow(const Options& options);

// `taxi --screenshot FILE ...`: draws the game offscreen and writes its last frame as a PNG.
int RunScreenshot(const Options& options);

// What every run does first: reads and checks options.scriptFile into `steps` (when given) and
// opens options.logFile (when given). Returns 0, or the exit status after printing the problem.
int PrepareRun(const Options& options, std::vector<ScriptStep>& steps);
// Reads the asset files and registers the game's content, before any store is opened, so that
// a bad asset leaves the store untouched. Returns 0, or 1 after printing the file and field.
int LoadContent(const Options& options);
// Reads and checks a play script; returns 0, or 2 after printing what is wrong (the file cannot
// be read, or a line names its error).
int LoadScript(const std::string& path, std::vector<ScriptStep>& steps);
// Plays the steps on `engine`, whose first scene has been requested; returns the exit status
// (0 done or quit, 1 after printing the step that failed).
int PlayScript(engine::Engine& engine, const std::vector<ScriptStep>& steps,
               const std::string& file);
// Reads the ad scenario file of `--ads FILE` (if any) for StartAds; returns 0, or 2 after
// printing what is wrong with the file.
int PrepareAds(const Options& options);
// Makes the ad manager of the run on the current engine (none with `--ads off`).
engine::Ref<AdsManager_new> StartAds(const Options& options);
// Prints that another copy of the game holds `store` and returns kExitStoreInUse; 0 when
// it does not.
int RefuseStoreInUse(const engine::PrefsStore& store);
// At the end of a run: saves what is unsaved; when something cannot be saved, prints what and
// why and returns kExitNotSaved (or `status` when the run failed already), else `status`.
int FinishSaving(engine::PrefsStore& store, int status);
// Plays options.levels levels with the autopilot from the stored progress, printing a line per
// level; returns 0 when every one completed, else 1.
int PlayAutoplay(engine::Engine& engine, const Options& options);

}  // namespace app
