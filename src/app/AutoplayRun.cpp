// `taxi --headless --autoplay`: the autopilot plays levels from the stored progress through the
// real level flow and prints one line per level.
#include <cstdio>

#include "app/App.h"
#include "content/AutoDriver.h"
#include "content/City.h"
#include "content/Driving.h"
#include "platform/ads/AdScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace app {
namespace {

// A level that runs this long without ending counts as stuck: every countdown is over by then.
constexpr double kLevelTimeout = 400;

void PrintOutcome(const LevelOutcome& o) {
    std::printf("level %d: %s, coins %d -> %d", o.level, o.completed ? "completed" : "failed",
                o.coinsBefore, o.coinsAfter);
    if (o.secondsLeft >= 0) std::printf(", %d s left", o.secondsLeft);
    std::printf("\n");
    std::fflush(stdout);
}

// The last level's advert plays to its close, so that every show's events reach the ad manager
// before the run ends; a frame more delivers them.
void FinishShownAdvert(engine::Engine& engine) {
    const double until = engine::Time::unscaledTimeAsDouble() + 60.0;
    while (engine::AdScreen::Current() && engine::Time::unscaledTimeAsDouble() < until)
        engine.Step();
    for (int frame = 0; frame < 2; ++frame) engine.Step();
}

}  // namespace

int PlayAutoplay(engine::Engine& engine, const Options& options) {
    AutoDriver driver(LoadCity(CityFile()), !options.unbelted);
    driving::UseSource(&driver);
    engine::SceneManager::LoadScene("MainScene");
    int played = 0, failed = 0;
    double levelStart = 0;
    auto report = [&](const LevelOutcome& outcome) {
        PrintOutcome(outcome);
        ++played;
        failed += outcome.completed ? 0 : 1;
        levelStart = engine::Time::timeAsDouble();
    };
    while (played < options.levels && !engine.QuitRequested()) {
        driver.Think(report);
        if (engine::Time::timeAsDouble() - levelStart > kLevelTimeout) {
            std::printf("level stuck: nothing ended it within %.0f s\n", kLevelTimeout);
            failed += 1;
            break;
        }
        engine.Step();
    }
    FinishShownAdvert(engine);
    driving::UseSource(nullptr);
    return failed == 0 ? 0 : 1;
}

}  // namespace app
