// Delivery of the simulated networks' callbacks on the main thread, the advert on screen and
// the app-state relay.
#include "platform/ads/AdsFrame.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/ads/AdsClock.h"
#include "platform/ads/PrimaryAds.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"

namespace engine {
namespace detail {

AdsFrame& AdsFrame::Get() {
    static AdsFrame frame;
    Engine* engine = Engine::Current();
    if (!engine) throw AdsUnavailable("the ad networks need a running engine");
    if (engine != frame.joined || frame.joinedEpoch != refEpoch) frame.Join(*engine);
    return frame;
}

// One instance serves every engine in turn; an engine at the address of an earlier one is told
// apart by the handle epoch, which each teardown bumps.
void AdsFrame::Join(Engine& engine) {
    pending.clear();
    screen.reset();
    appState = nullptr;
    hasFocus = true;
    isPaused = false;
    lastState = AppState::Foreground;
    engine.AddSystem(this);
    joined = &engine;
    joinedEpoch = refEpoch;
    ++joinedGeneration;
}

void AdsFrame::Post(double delay, std::function<void()> call) {
    const double due = Time::unscaledTimeAsDouble() + std::max(0.0, delay);
    pending.push_back({due, nextOrder++, std::move(call)});
}

bool AdsFrame::Open(ShownAdvert advert, double closeAt, std::function<void()> ended,
                    std::function<void(bool)> closed) {
    if (screen) return false;
    screen =
        Screen{std::move(advert), Time::unscaledTimeAsDouble(), closeAt, false, std::move(ended),
               std::move(closed)};
    return true;
}

double AdsFrame::Elapsed() const {
    return screen ? Time::unscaledTimeAsDouble() - screen->openedAt : 0.0;
}

bool AdsFrame::Close() {
    if (!screen) return false;
    Screen was = std::move(*screen);
    screen.reset();
    const bool reachedEnd =
        was.endReached || Time::unscaledTimeAsDouble() - was.openedAt >= was.advert.length;
    if (reachedEnd && !was.endReached && was.ended) was.ended();
    if (was.closed) was.closed(reachedEnd);
    return true;
}

void AdsFrame::Animate(Scene& scene, float dt) {
    (void)dt;
    // Called for each loaded scene; the surviving scene comes last, so once a frame.
    if (!joined || &scene != &joined->PersistentScene()) return;
    AdvanceScreen();
    DeliverDue();
}

void AdsFrame::AdvanceScreen() {
    if (!screen) return;
    const double elapsed = Elapsed();
    if (!screen->endReached && elapsed >= screen->advert.length) {
        screen->endReached = true;
        if (screen->ended) screen->ended();
    }
    if (screen && screen->closeAt >= 0.0 && elapsed >= screen->closeAt) Close();
}

// Calls queued while these run wait for a later frame, even with no delay.
void AdsFrame::DeliverDue() {
    const double now = Time::unscaledTimeAsDouble();
    std::vector<Pending> due, later;
    for (Pending& p : pending) (p.due <= now ? due : later).push_back(std::move(p));
    pending = std::move(later);
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Pending& p : due) p.call();
}

void AdsFrame::ApplicationFocus(bool focus) {
    hasFocus = focus;
    NoteAppState();
}

void AdsFrame::ApplicationPause(bool paused) {
    isPaused = paused;
    NoteAppState();
}

// Only changes are reported: losing focus and then pausing is one move to the background.
void AdsFrame::NoteAppState() {
    const AppState state = hasFocus && !isPaused ? AppState::Foreground : AppState::Background;
    if (state == lastState) return;
    lastState = state;
    if (state == AppState::Background) AwayFromApp();
    Post(0.0, [this, state] {
        if (appState) appState(state);
    });
}

void AdsFrame::AwayFromApp() {
    const double hours = PrimaryAds::settings().awayHours;
    if (hours > 0.0)
        AdsClock::Advance(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double, std::ratio<3600>>(hours)));
}

void RequireNetwork(const AdNetworkSettings& settings, const char* what) {
    if (settings.unavailable)
        throw AdsUnavailable(std::string(what) + ": the ad network is not available");
}

}  // namespace detail

const ShownAdvert* AdScreen::Current() {
    return Engine::Current() ? detail::AdsFrame::Get().Shown() : nullptr;
}

double AdScreen::Elapsed() { return Engine::Current() ? detail::AdsFrame::Get().Elapsed() : 0.0; }

bool AdScreen::Close() { return Engine::Current() && detail::AdsFrame::Get().Close(); }

}  // namespace engine
