// The game in a window (`taxi`) and offscreen screenshots (`taxi --screenshot FILE`): the same
// engine and content as headless runs, with the renderer as an engine system, SDL input and the
// sound device.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/AppFocus.h"
#include "ads/AdsManager_new.h"
#include "app/KeyboardShortcuts.h"
#include "app/SaveNotice.h"
#include "content/AssetFile.h"
#include "content/AutoDriver.h"
#include "content/City.h"
#include "content/Content.h"
#include "content/Driving.h"
#include "data/GlobalData.h"
#include "platform/ads/BannerLayout.h"
#include "platform/ads/PrimaryAds.h"
#include "platform/ads/SecondaryAds.h"
#include "platform/audio/Audio.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/store/FrameCommit.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/UI.h"
#include "platform/window/FramePacer.h"
#include "platform/window/BrowserPage.h"
#include "platform/window/FrameLoop.h"
#include "platform/window/GlRenderer.h"
#include "platform/window/UiArt.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInput.h"

namespace app {
namespace {

// Frames (eight minutes of play) after which an awaited object counts as never coming.
constexpr int kWhenLimit = 60 * 60 * 8;

// Runs `play` with `store` in use (the content is registered already); asset errors end it
// with the file and field named.
int WithGame(std::unique_ptr<engine::PrefsStore> store, const std::function<int()>& play) {
    if (int refused = RefuseStoreInUse(*store)) return refused;
    store->HoldWritesForCommit();
    engine::PlayerPrefs::Use(store.get());
    int status = 1;
    try {
        status = play();
    } catch (const AssetError& error) {
        std::fprintf(stderr, "taxi: %s\n", error.what());
    }
    engine::PlayerPrefs::Use(nullptr);
    return FinishSaving(*store, status);
}

// The shader programs are kept beside the store: in the player's data folder, and in a run's
// own folder when --prefs names one.
std::string ProgramCacheBeside(const std::string& storePath) {
    return (std::filesystem::path(storePath).parent_path() / "shader-cache.bin").string();
}

// The moments the start-up passed, for the log line that splits the wait for the first frame.
class StartPhases {
public:
    using Clock = std::chrono::steady_clock;

    explicit StartPhases(Clock::time_point started) : last(started) {}
    // Ends the phase `name` now.
    void End(const char* name) {
        const Clock::time_point now = Clock::now();
        line += std::string(line.empty() ? "" : ", ") + name + " " + std::to_string(Milliseconds(now - last)) + " ms";
        last = now;
    }
    // "start-up: content 2 ms, window 120 ms, ..." with the phases ended so far.
    std::string Line() const { return "start-up: " + line; }

private:
    static long long Milliseconds(Clock::duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    }

    Clock::time_point last;
    std::string line;
};

// Window and renderer, or a message saying why there are none.
struct Display {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
};

// The renderer keeps its built shader programs in `programCache` (empty: nowhere).
// `phases`, when given, gets the window's and the renderer's phases.
bool OpenDisplay(bool offscreen, const std::string& programCache, Display& display, StartPhases* phases = nullptr,
                 int width = 1280, int height = 720) {
    std::string error;
    engine::WindowOptions options;
    options.offscreen = offscreen;
    options.width = width;
    options.height = height;
    display.window = engine::Window::Open(options, error);
    if (phases) phases->End("window");
    if (display.window) display.renderer = std::make_unique<engine::GlRenderer>(error, programCache);
    if (phases) phases->End("renderer");
    if (!display.window || !error.empty()) {
        std::fprintf(stderr, "taxi: %s\n", error.c_str());
        return false;
    }
    return true;
}

void FitToWindow(Display& display, engine::WindowInput& input) {
    int w = display.window->drawableWidth(), h = display.window->drawableHeight();
    engine::UI::SetScreenSize(w, h);
    engine::PrimaryAds::SetScreenWidth(engine::BannerLayout::WidthDp(static_cast<float>(w), static_cast<float>(h)));
    display.renderer->SetViewport(w, h);
    input.SetPointerScale(static_cast<float>(w) / static_cast<float>(std::max(display.window->width(), 1)),
                          static_cast<float>(h) / static_cast<float>(std::max(display.window->height(), 1)));
}

// Handles one request from the events; false when the program should end.
bool Obey(engine::WindowRequest request, engine::Engine& engine, Display& display, bool& focused) {
    using engine::WindowRequest;
    switch (request) {
        case WindowRequest::Quit: return false;
        case WindowRequest::ToggleFullscreen: display.window->ToggleFullscreen(); break;
        case WindowRequest::FocusLost:
        case WindowRequest::FocusGained:
            focused = request == WindowRequest::FocusGained;
            SetAppFocus(engine, focused);
            break;
        case WindowRequest::Minimised:
        case WindowRequest::Restored: SetAppPaused(engine, request == WindowRequest::Minimised); break;
        default: break;
    }
    return true;
}

// The menus and the pause show little motion.
bool CalmScreen(engine::Engine& engine) {
    return engine::Time::timeScale() == 0.0f || engine.ActiveScene().buildIndex() <= 1;
}

// The display's rate in play; half of it on calm screens.
double FrameRate(const Display& display, engine::Engine& engine) {
    const double rate = display.window->refreshRate();
    return CalmScreen(engine) ? rate / 2 : rate;
}

// What the frames of a window game share; on the heap, as the browser's frame loop needs.
struct WindowGame {
    engine::FrameCommit commits;
    SaveNotice notice;
    engine::Engine engine;
    engine::FramePacer pacer;
    bool frameLimit = true;
    engine::WindowInput input;
    engine::Window* window = nullptr;
    engine::GlRenderer* renderer = nullptr;
    bool focused = true;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    // When the program started; the log says how long the first frame took to show, and how
    // long each phase of the start took.
    std::chrono::steady_clock::time_point started;
    StartPhases phases{started};
    bool shown = false;
    // --fps: frames drawn since the second that began at `countFrom`.
    bool showFps = false;
    int framesCounted = 0;
    std::chrono::steady_clock::time_point countFrom = last;
};

// Prints "fps N" once a second has passed since the count began, then counts again.
void CountFrame(WindowGame& game, std::chrono::steady_clock::time_point now) {
    ++game.framesCounted;
    const double seconds = std::chrono::duration<double>(now - game.countFrom).count();
    if (seconds < 1.0) return;
    std::printf("fps %.1f\n", game.framesCounted / seconds);
    std::fflush(stdout);
    game.framesCounted = 0;
    game.countFrom = now;
}

// The log line that tells when the player first saw the game (startup_bench waits for it).
void NoteFirstFrame(WindowGame& game) {
    if (game.shown) return;
    game.shown = true;
    game.phases.End("first frame");
    engine::Log::Write(game.phases.Line());
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - game.started);
    engine::Log::Write("first frame shown " + std::to_string(ms.count()) + " ms after start");
}

// One frame; false when the game is over.
bool PlayFrame(WindowGame& game, Display& display) {
    bool running = !game.engine.QuitRequested();
    // Pointer events are read against the window's size as it is now, so the very first
    // click lands where the player sees the button.
    FitToWindow(display, game.input);
    // Without the focus the game is paused: wait for events rather than spin.
    for (engine::WindowRequest request : game.input.PumpEvents(game.focused ? 0 : 100))
        running = running && Obey(request, game.engine, display, game.focused);
    if (!running) return false;
    FitToWindow(display, game.input);
    game.input.UpdateTextInput();
    game.renderer->SetQuality(GlobalData::qualityLevel());
    // Without the limit every frame is drawn, as a display that keeps up would show them.
    game.renderer->SetCalm(game.frameLimit && CalmScreen(game.engine), game.input.eventsArrived());
    auto now = std::chrono::steady_clock::now();
    game.engine.Step(std::chrono::duration<float>(now - game.last).count());
    game.last = now;
    // An undrawn frame leaves the last picture on show.
    if (game.renderer->drewLastFrame()) {
        game.window->Swap();
        NoteFirstFrame(game);
        if (game.showFps) CountFrame(game, std::chrono::steady_clock::now());
    }
    if (game.frameLimit) game.pacer.EndFrame(FrameRate(display, game.engine));
    return true;
}

int PlayInWindow(Display& display, const Options& options, std::chrono::steady_clock::time_point started,
                 const StartPhases& phases) {
    auto game = std::make_shared<WindowGame>();
    game->started = started;
    game->phases = phases;
    game->window = display.window.get();
    game->renderer = display.renderer.get();
    game->engine.AddSystem(game->renderer);
    game->engine.AddSystem(&game->commits);
    game->engine.AddSystem(&game->notice);
    // In the browser the page paces the frames.
    game->frameLimit = options.frameLimit && engine::FramesMayWait();
    game->showFps = options.showFps;
    engine::Audio::UseSdlBackend();
    StartAds(options);
    // In the window a full-screen advert stays up until the player closes it.
    engine::PrimaryAds::settings().autoClose = -1.0;
    engine::SecondaryAds::settings().autoClose = -1.0;
    KeyboardShortcuts::Install();
    game->engine.LoadFirstScene();
    game->phases.End("sound and adverts");
    // In the browser the loop outlives this call's frame: the display moves into the frame.
    auto kept = std::make_shared<Display>(std::move(display));
    engine::RunFrames([game, kept] { return PlayFrame(*game, *kept); });
    display = std::move(*kept);
    game->engine.RemoveSystem(game->renderer);
    engine::Audio::UseNullBackend();
    return 0;
}

// Runs frames, the autopilot (if any) thinking before each.
void RunShotFrames(engine::Engine& engine, AutoDriver* driver, int frames) {
    for (int i = 0; i < frames && !engine.QuitRequested(); ++i) {
        if (driver) driver->Think([](const LevelOutcome&) {});
        engine.Step();
    }
}

// Waits for the awaited object; false (with a message) when it never comes.
bool AwaitObject(engine::Engine& engine, AutoDriver* driver, const std::string& name) {
    for (int i = 0; i < kWhenLimit && !engine.QuitRequested(); ++i) {
        if (engine::GameObject::Find(name)) return true;
        if (driver) driver->Think([](const LevelOutcome&) {});
        engine.Step();
    }
    std::fprintf(stderr, "taxi: no active object \"%s\" appeared within %d frames\n", name.c_str(), kWhenLimit);
    return false;
}

bool StartScene(const Options& options) {
    if (options.sceneName.empty()) {
        engine::SceneManager::LoadScene(0);
        return true;
    }
    const auto& scenes = engine::SceneManager::BuildList();
    if (std::find(scenes.begin(), scenes.end(), options.sceneName) == scenes.end()) {
        std::fprintf(stderr, "taxi: --scene names no scene of the game: \"%s\"\n", options.sceneName.c_str());
        return false;
    }
    engine::SceneManager::LoadScene(options.sceneName);
    return true;
}

// Puts the view just in front of the active object `name`, at head height, looking at it (its
// own camera in place of the game's, the HUD put away, so the picture is a portrait of it);
// false, with a message, when there is no such object.
bool FrameCloseUp(const std::string& name) {
    engine::Ref<engine::GameObject> subject = engine::GameObject::Find(name);
    if (!subject) {
        std::fprintf(stderr, "taxi: no active object \"%s\" to take a close-up of\n", name.c_str());
        return false;
    }
    engine::Transform* t = subject->transform();
    if (engine::Ref<engine::Camera> game = engine::Camera::main()) game->gameObject()->SetActive(false);
    for (const engine::Ref<engine::Canvas>& canvas : engine::FindObjectsOfType<engine::Canvas>())
        canvas->gameObject()->SetActive(false);
    engine::Ref<engine::GameObject> eye = engine::GameObject::Create("CloseUpCamera");
    eye->SetTag("MainCamera");
    eye->AddComponent<engine::Camera>()->fieldOfView = 40;
    eye->transform()->SetPosition(t->TransformPoint(engine::Vector3(0.8f, 1.5f, 3.2f)));
    eye->transform()->LookAt(t->TransformPoint(engine::Vector3(0, 1.0f, 0)), engine::Vector3::up());
    return true;
}

int WritePicture(Display& display, engine::Engine& engine, const std::string& file) {
    display.renderer->enabled = true;
    engine.Step();
    int w = 0, h = 0;
    std::vector<unsigned char> pixels = display.renderer->ReadPixels(w, h);
    if (!engine::WritePng(file, w, h, pixels)) {
        std::fprintf(stderr, "taxi: cannot write the screenshot %s\n", file.c_str());
        return 1;
    }
    const engine::RenderStats& s = display.renderer->lastFrame();
    std::printf("wrote %s: %d x %d, %d draw calls (%d scene, %d UI), %d triangles\n", file.c_str(), w, h,
                s.drawCalls, s.sceneDrawCalls, s.uiDrawCalls, s.triangles);
    if (display.renderer->errorCount() > 0) {
        std::fprintf(stderr, "taxi: %s\n", display.renderer->firstError().c_str());
        return 1;
    }
    return 0;
}

int Shoot(Display& display, const Options& options, const std::vector<ScriptStep>& steps) {
    if (options.level >= 0) GlobalData::UnlockedLevels(options.level);
    engine::FrameCommit commits;
    SaveNotice notice;
    engine::Engine engine;
    if (options.seed) engine::Random::InitState(*options.seed);
    engine.AddSystem(display.renderer.get());
    engine.AddSystem(&commits);
    engine.AddSystem(&notice);
    StartAds(options);
    display.renderer->enabled = false;
    display.renderer->SetViewport(display.window->drawableWidth(), display.window->drawableHeight());
    engine::UI::SetScreenSize(display.window->drawableWidth(), display.window->drawableHeight());
    engine::PrimaryAds::SetScreenWidth(engine::BannerLayout::WidthDp(
        static_cast<float>(display.window->drawableWidth()), static_cast<float>(display.window->drawableHeight())));
    display.renderer->SetQuality(options.quality >= 0 ? options.quality : GlobalData::qualityLevel());
    if (!StartScene(options)) return 2;
    std::unique_ptr<AutoDriver> driver;
    if (options.autoplay) driver = std::make_unique<AutoDriver>(LoadCity(CityFile()), !options.unbelted);
    driving::UseSource(driver.get());
    int status = steps.empty() ? 0 : PlayScript(engine, steps, options.scriptFile);
    if (status == 0 && !options.whenObject.empty() && !AwaitObject(engine, driver.get(), options.whenObject))
        status = 1;
    if (status == 0) {
        int frames = options.framesGiven ? options.frames : (options.whenObject.empty() ? 120 : 1);
        RunShotFrames(engine, options.whenObject.empty() ? driver.get() : nullptr, std::max(frames - 1, 0));
        if (!options.closeUp.empty() && !FrameCloseUp(options.closeUp)) status = 1;
        if (status == 0) status = WritePicture(display, engine, options.screenshotFile);
    }
    driving::UseSource(nullptr);
    engine.RemoveSystem(display.renderer.get());
    return status;
}

}  // namespace

int RunWindow(const Options& options) {
    const auto started = std::chrono::steady_clock::now();
    engine::UiArtInBackground art;
    StartPhases phases(started);
    if (int status = LoadContent(options)) return status;
    phases.End("content");
    std::error_code ignored;
    std::filesystem::create_directories(engine::UserDataFolder(), ignored);
    const std::string path = options.prefsPath.empty() ? engine::DefaultPrefsPath() : options.prefsPath;
    Display display;
    if (!OpenDisplay(false, ProgramCacheBeside(path), display, &phases)) return 1;
    // In the browser the log goes to the console, not into the saved folder.
    const std::string logFile = options.logFile.empty() ? engine::UserDataFolder() + "/taxi.log" : options.logFile;
    if (!engine::PrepareBrowserPage() && !engine::Log::ToFile(logFile))
        std::fprintf(stderr, "taxi: cannot open the log file %s; the log goes to standard error\n", logFile.c_str());
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::Open(path);
    phases.End("store");
    return WithGame(std::move(store), [&] { return PlayInWindow(display, options, started, phases); });
}

int RunScreenshot(const Options& options) {
    engine::UiArtInBackground art;
    std::vector<ScriptStep> steps;
    if (int status = PrepareRun(options, steps)) return status;
    if (int status = LoadContent(options)) return status;
    Display display;
    const std::string programCache = options.prefsPath.empty() ? "" : ProgramCacheBeside(options.prefsPath);
    if (!OpenDisplay(true, programCache, display, nullptr, options.width, options.height)) return 1;
    // Without --prefs the run has a store of its own, so a screenshot neither reads nor changes
    // the player's progress.
    auto store = options.prefsPath.empty() ? engine::PrefsStore::InMemory() : engine::PrefsStore::Open(options.prefsPath);
    return WithGame(std::move(store), [&] { return Shoot(display, options, steps); });
}

}  // namespace app
