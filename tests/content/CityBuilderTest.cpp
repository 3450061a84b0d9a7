// The built city: what stands where, and that the roads are clear to drive on.
#include "content/CityBuilder.h"

#include <gtest/gtest.h>

#include "content/RoadGraph.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "scene/Rotator.h"
#include "support/SceneFixture.h"

using engine::Vector3;

namespace {

class CityBuilderTest : public SceneFixture {
protected:
    CityLayout city = LoadCity(CityFile());
};

// Counts `root` itself and everything below it. The name must match in full.
int CountNamed(engine::Transform* root, const std::string& name) {
    int count = root->gameObject()->name() == name ? 1 : 0;
    for (int i = 0; i < root->childCount(); ++i) count += CountNamed(root->GetChild(i), name);
    return count;
}

}  // namespace

TEST_F(CityBuilderTest, EveryBlockGetsWhatItsKindHolds) {
    engine::Ref<engine::GameObject> root = BuildCity(city);
    // The expected numbers come from the loaded layout, so the test follows changes to the city
    // file: three building blocks would ask for 12 buildings.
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
    // A quarter of the road's width from its middle is the centre of the right-hand half, 3 m out
    // on a 12 m road. The route runs from the origin to the far end of the city.
    for (Vector3 point : KeepRight(route, city.roadWidth / 4)) {
        engine::RaycastHit hit;
        // The ray starts 20 m up and reaches 20 m below the road, so anything standing on or
        // hanging over the point is hit before the ground.
        ASSERT_TRUE(engine::Physics::Raycast(point + Vector3(0, 20, 0), Vector3::down(), hit, 40));
        EXPECT_TRUE(hit.collider->gameObject()->CompareTag("Ground")) << "blocked at x " << point.x << ", z " << point.z;
        EXPECT_NEAR(hit.point.y, 0, 0.01);  // within the ray test's tolerance
    }
    engine::RaycastHit hit;
    // A quarter block from the centre along both axes is the middle of one quadrant, for example
    // 10 m each way in a 40 m block. The hit there must be a roof.
    Vector3 building = city.BlockCentre(0, 0) + Vector3(city.blockSize / 4, 0, city.blockSize / 4);
    ASSERT_TRUE(engine::Physics::Raycast(building + Vector3(0, 100, 0), Vector3::down(), hit, 200));
    EXPECT_GT(hit.point.y, city.minBuildingHeight - 0.01f);
}

// Each park holds turning signs that a driver sees: their boards stand upright and turn about
// the vertical as the frames go by.
TEST_F(CityBuilderTest, ParksHoldSignsThatTurnUpright) {
    BuildCity(city);
    const long parks = std::count(city.blocks.begin(), city.blocks.end(), BlockKind::Park);
    std::vector<engine::Ref<Rotator>> signs;
    // The search returns Rotators from the whole scene, so the name picks out the park signs.
    for (const engine::Ref<Rotator>& r : engine::FindObjectsOfType<Rotator>())
        if (r->gameObject()->name() == "TurningSign") signs.push_back(r);
    // Without a park the count below would compare 0 with 0 and prove nothing.
    ASSERT_GT(parks, 0);
    EXPECT_EQ(static_cast<long>(signs.size()), 2 * parks) << "two corners of each park";
    engine::Transform* board = signs.front()->transform()->Find("SignBoard");
    ASSERT_NE(board, nullptr);
    // Taken as a copy before the frames run, to compare with the direction afterwards.
    const Vector3 facingBefore = board->up();  // the board's thickness: the way its face looks
    Step(30);
    EXPECT_NEAR(facingBefore.y, 0.0f, 1e-3f) << "the face looks sideways: the board stands upright";
    EXPECT_NEAR(board->up().y, 0.0f, 1e-3f) << "and stays upright while it turns";
    // Both directions have length 1, so a distance of 0.1 means a turn of nearly 6 degrees.
    EXPECT_GT(Vector3::Distance(board->up(), facingBefore), 0.1f) << "it turned about the vertical";
    EXPECT_GT(board->position().y, 3.0f) << "above the hedges";
}
