// The menu camera: eases its rotation only, from wherever it is, and holds still on a bad pose.
#include "scene/MenuCamera.h"

#include <gtest/gtest.h>

#include "support/SceneFixture.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Picks a pose by index with ChangePos, then steps frames and compares the camera's rotation with
// the blend worked out by hand. The two poses share a pitch of 10 degrees and differ in yaw, 0 and
// 90.
class MenuCameraTest : public SceneFixture {
protected:
    MenuCameraTest() {
        for (float yaw : {0.0f, 90.0f}) {
            auto pose = MakeObject("Pose");
            pose->transform()->SetEulerAngles({10.0f, yaw, 0.0f});
            pose->transform()->SetPosition({yaw, 50.0f, 0.0f});  // positions must be ignored
            poses.push_back(pose);
        }
        auto cameraObject = MakeObject("MenuCam");
        cameraObject->transform()->SetPosition({1.0f, 2.0f, 3.0f});
        camera = cameraObject->AddComponent<MenuCamera>();
        for (auto& pose : poses) camera->camPos.push_back(pose->transform());
    }

    engine::Transform& self() { return *camera->transform(); }
    Quaternion Pose(int i) { return poses[static_cast<std::size_t>(i)]->transform()->rotation(); }

    std::vector<engine::Ref<engine::GameObject>> poses;
    engine::Ref<MenuCamera> camera;
};

TEST_F(MenuCameraTest, EasesBySixthOfTheWayEachFrameFromWhereverItIsWithoutMoving) {
    camera->ChangePos(1);
    const Quaternion start = self().rotation();
    Step();
    // At 60 frames a second the factor is 10 / 60, a sixth of what is left. After three frames
    // about (5/6)^3 = 0.58 of the turn remains, which the next check relies on.
    EXPECT_TRUE(self().rotation() == Quaternion::Lerp(start, Pose(1), 10.0f / 60.0f));
    Step(2);
    ASSERT_GT(Quaternion::Angle(self().rotation(), Pose(1)), 1.0f) << "turn should be unfinished";

    camera->ChangePos(0);
    // Taken in mid-turn: the new ease must start from here, not from pose 1.
    const Quaternion midTurn = self().rotation();
    Step();
    EXPECT_TRUE(self().rotation() == Quaternion::Lerp(midTurn, Pose(0), 10.0f / 60.0f));
    Step(120);
    EXPECT_LT(Quaternion::Angle(self().rotation(), Pose(0)), 0.01f);
    EXPECT_TRUE(self().position() == Vector3(1.0f, 2.0f, 3.0f));
}

TEST_F(MenuCameraTest, HoldsItsRotationWithoutALivePoseOrWhilePaused) {
    // A yaw of 45 matches neither pose, so any easing at all would show.
    self().SetEulerAngles({0.0f, 45.0f, 0.0f});
    const Quaternion held = self().rotation();
    // With two poses the valid indices are 0 and 1; these lie just outside on either side.
    for (int index : {-1, 2}) {
        camera->ChangePos(index);
        Step(5);
        EXPECT_TRUE(self().rotation() == held) << "index " << index;
    }
    engine::Destroy(poses[1]);
    Step();  // destruction takes effect at the end of the frame
    // Index 1 is still within camPos, but its entry now refers to a destroyed object.
    camera->ChangePos(1);
    Step(5);
    EXPECT_TRUE(self().rotation() == held) << "destroyed pose";

    // Pose 0 is alive and 45 degrees of yaw away, so only the stopped clock can hold the camera.
    camera->ChangePos(0);
    engine::Time::SetTimeScale(0.0f);
    Step(5);
    EXPECT_TRUE(self().rotation() == held) << "paused";
}

}  // namespace
