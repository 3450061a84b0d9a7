// Water: one survives among several, and its own material scrolls with the speeds crossed.
#include "scene/WaterFlow.h"

#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.h"
#include "support/SceneFixture.h"

namespace {

// Builds waters that start on one shared material, then checks after a few frames which objects
// are left and whose texture offset has moved.
class WaterFlowTest : public SceneFixture {
protected:
    engine::Ref<WaterFlow> MakeWater(const engine::MaterialRef& shared) {
        auto go = MakeObject("Water");
        go->AddComponent<engine::MeshRenderer>(shared);
        return go->AddComponent<WaterFlow>();
    }

    engine::MaterialRef shared = engine::Material::Create("Water", engine::Color::white(), "water");
};

TEST_F(WaterFlowTest, SeveralWatersInOneSceneLeaveExactlyOne) {
    for (int count : {2, 3}) {
        SCOPED_TRACE(count);
        // The survivor of the first round is still in the scene, so the second round starts from 1
        // + 3 = 4 waters.
        for (int i = 0; i < count; ++i) MakeWater(shared);
        Step(2);
        EXPECT_EQ(engine::FindObjectsOfType<WaterFlow>().size(), 1u);
        // The renderer count shows that the surplus objects go as a whole, not just their
        // WaterFlow.
        EXPECT_EQ(scene().ComponentsOf<engine::MeshRenderer>().size(), 1u);
    }
}

TEST_F(WaterFlowTest, ScrollsItsOwnMaterialWithYSpeedHorizontalAndXSpeedVertical) {
    auto water = MakeWater(shared);
    water->xSpeed = 0.0f;
    water->ySpeed = 1.0f;
    // Uses the same shared material, to show that scrolling the water does not reach its other
    // users.
    auto bystander = MakeObject("Pond")->AddComponent<engine::MeshRenderer>(shared);
    Step(90);

    ASSERT_TRUE(water->mat);
    EXPECT_NE(water->mat, shared);
    EXPECT_NEAR(water->mat->mainTextureOffset.x, engine::Time::time(), 1e-5f);
    EXPECT_EQ(water->mat->mainTextureOffset.y, 0.0f);
    EXPECT_TRUE(shared->mainTextureOffset == engine::Vector2::zero());
    EXPECT_EQ(bystander->sharedMaterial(), shared);

    water->xSpeed = 2.0f;
    Step();
    // The offset is speed times total time, not a running sum: adding up from the speed change
    // would give only 2 / 60 = 0.033 after this frame.
    EXPECT_NEAR(water->mat->mainTextureOffset.y, 2.0f * engine::Time::time(), 1e-5f);
}

TEST_F(WaterFlowTest, WithoutARendererItHasNothingToScroll) {
    auto water = MakeObject("Water")->AddComponent<WaterFlow>();
    Step(3);
    EXPECT_FALSE(water->mat);
}

}  // namespace
