// Cameras: the main camera is the first live one tagged "MainCamera", and cameras draw lowest
// depth first.
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/SceneFixture.h"

using engine::Camera;
using engine::Ref;

namespace {

// Cameras are made through one helper and then switched off, deactivated or destroyed, to see what
// Camera::main() and Camera::allCameras() report afterwards. Both depend on the order in which
// cameras went live, so the order of the MakeCamera calls is part of each test.
class CameraTest : public SceneFixture {
protected:
    Ref<Camera> MakeCamera(const char* name, const char* tag, float depth) {
        auto object = MakeObject(name);
        object->SetTag(tag);
        Ref<Camera> camera = object->AddComponent<Camera>();
        camera->depth = depth;
        return camera;
    }
};

TEST_F(CameraTest, TheMainCameraIsTheFirstLiveOneTaggedSoAndNoneWithoutOne) {
    Ref<Camera> minimap = MakeCamera("Minimap", "Untagged", 5);
    EXPECT_FALSE(Camera::main());
    Ref<Camera> chase = MakeCamera("Chase", "MainCamera", 0);
    // Its depth is lower than the chase camera's, which shows that depth plays no part in choosing
    // the main camera.
    Ref<Camera> cutscene = MakeCamera("Cutscene", "MainCamera", -1);
    EXPECT_EQ(Camera::main(), chase);
    chase->SetEnabled(false);
    EXPECT_EQ(Camera::main(), cutscene);
    chase->SetEnabled(true);  // back on, it went live after the other
    EXPECT_EQ(Camera::main(), cutscene);
    // Deactivating the whole object takes its camera out just as disabling the component does.
    cutscene->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), chase);
    engine::Destroy(chase->gameObject());
    Step();
    EXPECT_FALSE(Camera::main());
    EXPECT_EQ(Camera::allCameras(), (std::vector<Ref<Camera>>{minimap}));
}

TEST_F(CameraTest, CamerasDrawLowestDepthFirstAndTiesInTheOrderTheyWentLive) {
    Ref<Camera> ui = MakeCamera("UI", "Untagged", 10);
    Ref<Camera> world = MakeCamera("World", "MainCamera", 0);
    Ref<Camera> sky = MakeCamera("Sky", "Untagged", -5);
    Ref<Camera> mirror = MakeCamera("Mirror", "Untagged", 0);
    // World and Mirror share depth 0 and keep their creation order, while UI, made first, comes
    // last for its depth of 10.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Ref<Camera>>{sky, world, mirror, ui}));
}

}  // namespace
