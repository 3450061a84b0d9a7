// The built city: what stands where, and that the roads are clear to drive on.
#include "content/CityBuilder.h"

#include <gtest/gtest.h>

#include "content/RoadGraph.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "support/SceneFixture.h"

using engine::Vector3;

namespace {

class CityBuilderTest : public SceneFixture {
protected:
    CityLayout city = LoadCity(CityFile());
};

int CountNamed(engine::Transform* root, const std::string& name) {
    int count = root->gameObject()->name() == name ? 1 : 0;
    for (int i = 0; i < root->childCount(); ++i) count += CountNamed(root->GetChild(i), name);
    return count;
}

}  // namespace

TEST_F(CityBuilderTest, EveryBlockGetsWhatItsKindHolds) {
    engine::Ref<engine::GameObject> root = BuildCity(city);
    long buildingBlocks = std::count(city.blocks.begin(), city.blocks.end(), BlockKind::Buildings);
    long waterBlocks = std::count(city.blocks.begin(), city.blocks.end(), BlockKind::Water);
    EXPECT_EQ(CountNamed(root->transform(), "Building"), 4 * buildingBlocks);
    EXPECT_EQ(CountNamed(root->transform(), "Water"), waterBlocks);
    EXPECT_GT(CountNamed(root->transform(), "Tree"), 0);
    EXPECT_EQ(CountNamed(root->transform(), "Wall"), 4);
    ASSERT_TRUE(engine::GameObject::FindWithTag("Ground"));
}

TEST_F(CityBuilderTest, RoadsAreOpenGroundAndBlocksAreSolid) {
    BuildCity(city);
    Step();
    RoadGraph graph(city);
    std::vector<Vector3> route = graph.Route({0, 0, 0}, city.Extent());
    for (Vector3 point : KeepRight(route, city.roadWidth / 4)) {
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(point + Vector3(0, 20, 0), Vector3::down(), hit, 40));
        EXPECT_TRUE(hit.collider->gameObject()->CompareTag("Ground")) << "blocked at x " << point.x << ", z " << point.z;
        EXPECT_NEAR(hit.point.y, 0, 0.01);  // within the ray test's tolerance
    }
    engine::RaycastHit hit;
    Vector3 building = city.BlockCentre(0, 0) + Vector3(city.blockSize / 4, 0, city.blockSize / 4);
    ASSERT_TRUE(engine::Physics::Raycast(building + Vector3(0, 100, 0), Vector3::down(), hit, 200));
    EXPECT_GT(hit.point.y, city.minBuildingHeight - 0.01f);
}
