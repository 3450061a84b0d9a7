// The registered content: every scene of the build list builds, and the gameplay scene drives
// the car chosen in the garage.
#include "content/Content.h"

#include <gtest/gtest.h>

#include "content/CarCatalog.h"
#include "content/MenuSceneFixture.h"
#include "data/GlobalData.h"

namespace {
class ContentTest : public MenuSceneFixture {};
}  // namespace

TEST_F(ContentTest, EveryBuildListSceneBuildsAndBecomesActive) {
    for (const std::string& name : engine::SceneManager::BuildList()) {
        Load(name, 1);
        EXPECT_EQ(scene().name(), name);
        EXPECT_GT(scene().rootCount(), 0) << name;
        EXPECT_TRUE(engine::GameObject::FindWithTag("MainCamera")) << name << " has no camera";
    }
}

TEST_F(ContentTest, TheGameplaySceneNamesTheCarChosenInTheGarage) {
    const std::vector<CarDefinition> cars = LoadCars(CarsFile());
    GlobalData::PlayerID(2);
    Load("MainScene");
    EXPECT_EQ(Shown("CarNameText"), cars[2].name);
}
