// The simulated networks' link to the frame loop (internal to the ads subsystem): calls queued
// for the main thread and delivered in the frame's animation step, the advert on screen, and
// the program's focus and pause changes turned into app states.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdTypes.h"
#include "platform/core/Engine.h"

namespace engine::detail {

class AdsFrame final : public EngineSystem {
  public:
    // The instance joined to the current engine; what an engine that has gone left behind is
    // dropped first. Raises AdsUnavailable when no engine runs.
    static AdsFrame& Get();
    // Bumped each time a new engine is joined: network state of an older one is stale.
    std::uint32_t generation() const { return joinedGeneration; }

    // Runs `call` in the first animation step at least `delay` seconds (unscaled) from now.
    void Post(double delay, std::function<void()> call);

    // Puts `advert` on screen unless one is there (then false). `ended` runs once it has played
    // its length; `closed(reachedEnd)` when it closes; it closes by itself `closeAt` seconds
    // after opening (negative: it waits for Close).
    bool Open(ShownAdvert advert, double closeAt, std::function<void()> ended,
              std::function<void(bool)> closed);
    const ShownAdvert* Shown() const { return screen ? &screen->advert : nullptr; }
    double Elapsed() const;
    bool Close();

    // The primary network's listener of app-state changes.
    void SetAppStateListener(std::function<void(AppState)> listener) {
        appState = std::move(listener);
    }

    void Animate(Scene& scene, float dt) override;
    void ApplicationFocus(bool hasFocus) override;
    void ApplicationPause(bool paused) override;

  private:
    struct Pending {
        double due;
        std::uint64_t order;
        std::function<void()> call;
    };
    struct Screen {
        ShownAdvert advert;
        double openedAt;
        double closeAt;
        bool endReached;
        std::function<void()> ended;
        std::function<void(bool)> closed;
    };

    void Join(Engine& engine);
    void DeliverDue();
    void AdvanceScreen();
    void NoteAppState();
    // The ad clock moves on by the primary network's awayHours.
    void AwayFromApp();

    std::vector<Pending> pending;
    std::uint64_t nextOrder = 0;
    std::optional<Screen> screen;
    std::function<void(AppState)> appState;
    bool hasFocus = true;
    bool isPaused = false;
    AppState lastState = AppState::Foreground;
    Engine* joined = nullptr;
    std::uint32_t joinedEpoch = 0;
    std::uint32_t joinedGeneration = 0;
};

// Raises AdsUnavailable with `what` when `settings` say the network is missing.
void RequireNetwork(const AdNetworkSettings& settings, const char* what);

}  // namespace engine::detail
