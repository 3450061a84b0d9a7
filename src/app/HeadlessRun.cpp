// `taxi --headless`: the game's frames without a window, with the fixed frame delta so that
// runs repeat.
#include <cstdio>

#include "ads/AdsManager_new.h"
#include "app/AnalyticsLog.h"
#include "app/App.h"
#include "content/AssetFile.h"
#include "content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/store/FrameCommit.h"

namespace app {
namespace {

// Runs up to options.frames frames from the first build-list scene; returns the frames run.
int RunFrames(engine::Engine& engine, const Options& options, std::string& activeScene) {
    int frames = 0;
    // The quit request is tested before each step, so a run that is told to quit ends early and
    // the count holds just the steps made. With `frames` at 0 or below nothing is stepped, and the
    // scene reported is the one already loaded.
    while (frames < options.frames && !engine.QuitRequested()) {
        engine.Step();
        ++frames;
    }
    activeScene = engine.ActiveScene().name();
    return frames;
}

// Runs the frames or the script on a fresh engine started at its first scene.
int RunGame(const Options& options, const std::vector<ScriptStep>& steps) {
    engine::FrameCommit commits;
    engine::Engine engine;
    // The engine is handed the address of `commits`, so `commits` is declared first: locals are
    // destroyed in reverse order, and it outlives the engine.
    engine.AddSystem(&commits);
    // The seed is set before the adverts and the first scene start, so that any random draw they
    // make repeats too.
    if (options.seed) engine::Random::InitState(*options.seed);
    StartAds(options);
    engine.LoadFirstScene();
    // A script wins over autoplay when both are given; plain frames run when neither is.
    if (!options.scriptFile.empty()) return PlayScript(engine, steps, options.scriptFile);
    if (options.autoplay) return PlayAutoplay(engine, options);
    std::string activeScene;
    int frames = RunFrames(engine, options, activeScene);
    if (options.demo) std::printf("ran %d frames; active scene %s\n", frames, activeScene.c_str());
    return 0;
}

}  // namespace

// Returns 0 to go on, else the status to exit with. RunHeadless calls it before it loads content
// or opens the store, so a bad script or log path ends the run with progress untouched. `steps` is
// filled only when a script file is named.
int PrepareRun(const Options& options, std::vector<ScriptStep>& steps) {
    if (!options.scriptFile.empty()) {
        if (int status = LoadScript(options.scriptFile, steps)) return status;
    }
    if (int status = PrepareAds(options)) return status;
    if (!options.logFile.empty() && !engine::Log::ToFile(options.logFile)) {
        std::fprintf(stderr, "taxi: cannot open the log file %s\n", options.logFile.c_str());
        return 1;
    }
    // Called whether or not a file is named, so that a log started by an earlier call does not
    // carry over into this run.
    StopAnalyticsLog();
    if (!options.analyticsFile.empty() && !StartAnalyticsLog(options.analyticsFile)) {
        std::fprintf(stderr, "taxi: cannot open the analytics file %s\n", options.analyticsFile.c_str());
        return 1;
    }
    return 0;
}

int LoadContent(const Options& options) {
    try {
        // The folder has to be set before the content is registered. Both calls sit in the `try`,
        // so an AssetError from either becomes a message and status 1.
        if (!options.assetsFolder.empty()) SetAssetsFolder(options.assetsFolder);
        RegisterContent();
    } catch (const AssetError& error) {
        std::fprintf(stderr, "taxi: %s\n", error.what());
        return 1;
    }
    return 0;
}

int RunHeadless(const Options& options) {
    std::vector<ScriptStep> steps;
    if (int status = PrepareRun(options, steps)) return status;
    if (int status = LoadContent(options)) return status;
    std::string path = options.prefsPath.empty() ? engine::DefaultPrefsPath() : options.prefsPath;
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::Open(path);
    if (int refused = RefuseStoreInUse(*store)) return refused;
    // Both calls come before RunGame builds the engine, so the game finds its store in place from
    // the first scene on.
    store->HoldWritesForCommit();
    engine::PlayerPrefs::Use(store.get());
    // Stays 1 when RunGame throws an AssetError, so FinishSaving still flushes the store but the
    // run counts as failed.
    int status = 1;
    try {
        status = RunGame(options, steps);
    } catch (const AssetError& error) {
        std::fprintf(stderr, "taxi: %s\n", error.what());
    }
    // PlayerPrefs was given a bare pointer to a store this function owns, so it is cleared before
    // the store goes. The engine, a local of RunGame, is gone by now.
    engine::PlayerPrefs::Use(nullptr);
    return FinishSaving(*store, status);
}

}  // namespace app
