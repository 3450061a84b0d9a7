// The loading screen: what it shows and where it leads, at start and on the way to a level.
#include "content/LoadingScene.h"

#include <gtest/gtest.h>

#include "content/MenuSceneFixture.h"
#include "menu/Loading.h"
#include "platform/core/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// Steps the loading screen frame by frame and checks which scene it hands over to, with and
// without a target set beforehand. Each test loads the scene first and then looks up the live
// Loading component, which has to be found again after every load.
class LoadingSceneTest : public MenuSceneFixture {
protected:
    engine::Ref<Loading> Screen() { return engine::FindObjectOfType<Loading>(); }
};

}  // namespace

TEST_F(LoadingSceneTest, ShowsVersionAndTipsAndLeadsToTheMenu) {
    Load("Loading", 1);
    engine::Ref<Loading> loading = Screen();
    ASSERT_TRUE(loading);
    EXPECT_GE(loading->instructions.size(), 6u);
    EXPECT_EQ(loading->SceneToLoad, "Menu");
    EXPECT_EQ(Shown("VersionText"), "v" + engine::Application::version());
    EXPECT_EQ(Shown("TipText").rfind(" Tip: ", 0), 0u) << Shown("TipText");
    // The cap of 600 frames turns a screen that never leaves into a failed check below instead of
    // an endless loop.
    for (int frame = 0; frame < 600 && scene().name() == "Loading"; ++frame) Step();
    EXPECT_EQ(scene().name(), "Menu");
    EXPECT_GT(engine::Time::unscaledTime(), 1.0f) << "the bar should be seen filling";
}

TEST_F(LoadingSceneTest, ATargetIsUsedOnceAndTheNextScreenLeadsToTheMenuAgain) {
    LoadThroughLoadingScreen("MainScene");
    Step();
    ASSERT_EQ(scene().name(), "Loading");
    EXPECT_EQ(Screen()->SceneToLoad, "MainScene");
    // Loaded directly this time, with no target given, so MainScene must not linger from the load
    // before.
    Load("Loading", 1);
    EXPECT_EQ(Screen()->SceneToLoad, "Menu");
}
