// The intro cut-scene ends in "MainScene": after 44 s of game time, or at once on skip, and the
// timed load holds back when the gameplay scene is already the active one.
#include "scene/CutsceneTrigger.h"

#include <gtest/gtest.h>

#include "support/SceneFixture.h"

namespace {

using engine::SceneManager;

// Builds both scenes by hand; each counts how often it was built. The cut-scene's trigger goes
// into "MainScene" too when `triggerInGameplay` is set.
class CutsceneTriggerTest : public SceneFixture {
protected:
    CutsceneTriggerTest() {
        SceneManager::RegisterScene("MainCutSceneCapturee", [this](engine::Scene&) {
            ++cutsceneBuilds;
            trigger = engine::GameObject::Create("Skip")->AddComponent<CutsceneTrigger>();
        });
        SceneManager::RegisterScene("MainScene", [this](engine::Scene&) {
            ++gameplayBuilds;
            if (triggerInGameplay) {
                trigger = engine::GameObject::Create("Skip")->AddComponent<CutsceneTrigger>();
            }
        });
    }
    // The builders outlive the engine, so they must not keep pointing into this fixture.
    void TearDown() override {
        trigger = nullptr;
        SceneFixture::TearDown();
        SceneManager::RegisterScene("MainCutSceneCapturee", nullptr);
        SceneManager::RegisterScene("MainScene", nullptr);
    }

    void Open(const char* name) {
        SceneManager::LoadScene(name);
        Step();
    }
    const std::string& Active() { return SceneManager::GetActiveScene().name(); }

    int cutsceneBuilds = 0;
    int gameplayBuilds = 0;
    bool triggerInGameplay = false;
    engine::Ref<CutsceneTrigger> trigger;
};

TEST_F(CutsceneTriggerTest, LoadsMainSceneAfterFortyFourSecondsOfGameTime) {
    Open("MainCutSceneCapturee");
    // Half speed: 80 s of real time hold only 40 s of game time.
    engine::Time::SetTimeScale(0.5f);
    StepSeconds(80.0f);
    EXPECT_EQ(Active(), "MainCutSceneCapturee");
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(3.9f);
    EXPECT_EQ(Active(), "MainCutSceneCapturee");
    StepSeconds(0.2f);
    EXPECT_EQ(Active(), "MainScene");
    EXPECT_EQ(gameplayBuilds, 1);
}

TEST_F(CutsceneTriggerTest, SkipLoadsAtOnceAndTheTimedLoadNeverFollows) {
    Open("MainCutSceneCapturee");
    StepSeconds(10.0f);
    trigger->skipCutScene();
    Step();
    EXPECT_EQ(Active(), "MainScene");
    StepSeconds(40.0f);
    EXPECT_EQ(gameplayBuilds, 1);
    EXPECT_EQ(cutsceneBuilds, 1);
}

TEST_F(CutsceneTriggerTest, TimedLoadHoldsBackInTheGameplayScene) {
    triggerInGameplay = true;
    Open("MainScene");
    StepSeconds(50.0f);
    EXPECT_EQ(gameplayBuilds, 1);

    trigger->skipCutScene();  // the skip checks nothing
    Step();
    EXPECT_EQ(gameplayBuilds, 2);
}

}  // namespace
