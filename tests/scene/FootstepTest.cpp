// Footsteps: every entry of a collider tagged "Ground" into the foot's trigger zone plays the
// step, even two in one physics step; other tags and a foot without a source stay silent.
#include "scene/Footstep.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneFixture.h"

using engine::ContactPhase;
using engine::Ref;

namespace {

// Counts footsteps as entries in the audio recorder: the fixture switches to the null backend,
// gives one foot a source with a clip and a Footstep, and runs a frame before the case starts. Two
// cases hand trigger messages straight to the foot, so they test the reaction alone. The last one
// moves a real trigger collider and lets the physics steps raise the messages.
class FootstepTest : public SceneFixture {
protected:
    FootstepTest() {
        engine::Audio::UseNullBackend();
        foot = MakeObject("LeftFoot");
        auto source = foot->AddComponent<engine::AudioSource>();
        source->SetClip(
            std::make_shared<const engine::AudioClip>("step", 1000, std::vector<float>(200, 0.3f)));
        footstep = foot->AddComponent<Footstep>();
        // Nothing here assigns audioSource, so a frame has to pass before a case can rely on it
        // being found.
        Step();
    }

    engine::Collider& Touching(const char* tag) {
        auto object = MakeObject(tag);
        object->SetTag(tag);
        return *object->AddComponent<engine::BoxCollider>();
    }

    std::size_t Steps() { return engine::Audio::Recorder()->Plays().size(); }

    Ref<engine::GameObject> foot;
    Ref<Footstep> footstep;
};

TEST_F(FootstepTest, EachEntryOfTheGroundPlaysTheStepAndOtherTagsAreIgnored) {
    ASSERT_TRUE(footstep->audioSource);
    engine::Collider& ground = Touching("Ground");
    engine::Collider& curb = Touching("Ground");
    foot->SendTriggerMessage(ContactPhase::Enter, ground);
    foot->SendTriggerMessage(ContactPhase::Enter, curb);  // a second entry in the same step
    EXPECT_EQ(Steps(), 2u);
    EXPECT_EQ(engine::Audio::Recorder()->Plays().back().clip, "step");

    foot->SendTriggerMessage(ContactPhase::Stay, ground);
    foot->SendTriggerMessage(ContactPhase::Exit, ground);
    // Lower-case "ground" is in the list because the tag must match exactly, case included.
    for (const char* tag : {"ground", "Untagged", "Obstacle", "Player"}) {
        foot->SendTriggerMessage(ContactPhase::Enter, Touching(tag));
    }
    EXPECT_EQ(Steps(), 2u);
}

TEST_F(FootstepTest, AFootWithoutAnAudioSourceStaysSilent) {
    auto bare = MakeObject("RightFoot");
    auto step = bare->AddComponent<Footstep>();
    Step();
    EXPECT_FALSE(step->audioSource);
    bare->SendTriggerMessage(ContactPhase::Enter, Touching("Ground"));
    // The fixture's own foot does have a source, so a count of 0 also shows that the message
    // stayed with the bare foot.
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(FootstepTest, AFootPutDownOnTheGroundStepsOnceEachTimeItComesDown) {
    auto ground = MakeObject("Street");
    ground->SetTag("Ground");
    ground->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
    ground->transform()->SetPosition({0, -0.5f, 0});
    // Kinematic, so gravity does not pull the foot away from the heights set below.
    foot->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto zone = foot->AddComponent<engine::SphereCollider>();
    zone->SetRadius(0.1f);
    zone->SetIsTrigger(true);
    // The ground's top is at y = -0.5 + 0.5 = 0. With a radius of 0.1 the zone reaches down to 0.4
    // when up, clear of it, and to -0.05 when down, overlapping it.
    const engine::Vector3 up(0, 0.5f, 0), down(0, 0.05f, 0);
    foot->transform()->SetPosition(up);
    StepSeconds(0.2f);
    EXPECT_EQ(Steps(), 0u);
    for (int stride = 1; stride <= 2; ++stride) {
        foot->transform()->SetPosition(down);
        StepSeconds(0.3f);  // standing on it: one step only
        // The count runs on over the strides: 1 after the first, 2 after the second.
        EXPECT_EQ(Steps(), static_cast<std::size_t>(stride));
        foot->transform()->SetPosition(up);
        StepSeconds(0.2f);
    }
}

}  // namespace
