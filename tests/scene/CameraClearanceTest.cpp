// The camera's clearance: left where it wants to be in the open, pulled in front of a wall or
// the ground that stands between it and the car, and never stopped by the car itself.
#include "scene/CameraClearance.h"

#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "scene/CameraFollow.h"
#include "support/SceneFixture.h"

using engine::Vector3;

namespace {

class CameraClearanceTest : public SceneFixture {
protected:
    CameraClearanceTest() {
        car = MakeObject("Taxi");
        car->transform()->SetPosition({0, 0.6f, 0});
        car->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.3f, 4.4f});
        auto ground = MakeObject("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
        rig = MakeObject("Rig");
        follow = rig->AddComponent<CameraFollow>();
        follow->target = car->transform();
        follow->SetEnabled(false);  // the rig stays where a case puts it
        auto node = MakeObject("Clearance", rig->transform());
        clearance = node->AddComponent<CameraClearance>();
        camera = MakeObject("Camera", node->transform());
        clearance->follow = follow;
        clearance->shot = camera->transform();
    }

    void Wall(Vector3 centre, Vector3 size) {
        auto wall = MakeObject("Building");
        wall->transform()->SetPosition(centre);
        wall->AddComponent<engine::BoxCollider>()->SetSize(size);
    }

    engine::Ref<engine::GameObject> car, rig, camera;
    engine::Ref<CameraFollow> follow;
    engine::Ref<CameraClearance> clearance;
};

}  // namespace

TEST_F(CameraClearanceTest, InTheOpenTheCameraStaysWhereItWants) {
    rig->transform()->SetPosition({0, 4.5f, -9});
    camera->transform()->SetLocalPosition({2, 0, 1});
    Step();
    const Vector3 at = camera->transform()->position();
    EXPECT_NEAR(at.x, 2, 1e-3f);
    EXPECT_NEAR(at.y, 4.5f, 1e-3f);
    EXPECT_NEAR(at.z, -8, 1e-3f);
}

TEST_F(CameraClearanceTest, AWallBehindTheCarPullsTheCameraInFrontOfIt) {
    Wall({0, 5, -6}, {20, 10, 1});  // its near face at z = -5.5
    rig->transform()->SetPosition({0, 4.5f, -9});
    Step();
    const Vector3 at = camera->transform()->position();
    EXPECT_GT(at.z, -5.5f + clearance->radius * 0.9f) << "the camera is in the wall";
    EXPECT_LT(at.z, -4.0f) << "pulled in further than the wall asks";
    EXPECT_GT(at.y, 1.3f) << "it left the line from the car's roof to the wanted place";
}

TEST_F(CameraClearanceTest, AViewpointUnderTheRoadIsLiftedAboveIt) {
    rig->transform()->SetPosition({0, 0.6f, 0});
    camera->transform()->SetLocalPosition({-6, -3, -2});  // 2.4 m below the road
    Step();
    EXPECT_GT(camera->transform()->position().y, clearance->radius * 0.9f);
    // Once the way is clear again the camera goes back to its own place.
    camera->transform()->SetLocalPosition({-6, 2, -2});
    Step();
    EXPECT_NEAR(camera->transform()->position().y, 2.6f, 1e-3f);
}
