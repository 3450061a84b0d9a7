// A test fixture with a live Engine stepping a fixed 1/60 s frame, an empty active scene and a
// capture of the engine log.
//
//   class DoorTest : public SceneFixture {};
//   TEST_F(DoorTest, OpensAfterOneSecond) {
//       auto go = MakeObject("Door");
//       auto door = go->AddComponent<Door>();
//       StepSeconds(1.0f);
//       EXPECT_TRUE(door->open);
//   }
//
// The engine is torn down in TearDown, before members of a derived fixture go, so systems and
// objects those members own may be registered with it safely.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Core.h"

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture();
    ~SceneFixture() override;
    void TearDown() override;

    // Runs `frames` frames of the fixed delta.
    void Step(int frames = 1);
    // Runs frames until at least `seconds` of unscaled time have passed (whole frames).
    void StepSeconds(float seconds);
    // A new active object in the active scene (or under `parent`).
    engine::Ref<engine::GameObject> MakeObject(const std::string& name = "Object",
                                               engine::Transform* parent = nullptr);
    engine::Scene& scene() { return engine->ActiveScene(); }

    engine::LogCapture log;  // declared first: it sees the lines of the teardown too
    std::unique_ptr<engine::Engine> engine;
};
