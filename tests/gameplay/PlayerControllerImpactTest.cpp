// The taxi's contacts: the police checkpoint's pay and fine with its message panel, and the
// comic impact sounds with their clip draws.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "TaxiFixture.h"
#include "data/GlobalData.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace {

// Runs the taxi's trigger and collision handlers and checks what they change: coins, panel texts,
// active flags, recorded clips and the struck body. The first fixture hands contacts straight to
// OnTriggerEnter and OnCollisionEnter; the one derived from it gives the car a hull and lets the
// physics step make them. Tests fill in the taxi's fields, take one Step, and then make the first
// contact. Coins live in GlobalData outside the fixture, so a test that checks them first sets a
// starting amount.
engine::AudioClipRef ClipOf(const char* name, float seconds) {
    // At 1000 samples a second, 0.001 s gives one sample and 1.0 s gives 1000. Rounding rather
    // than truncating keeps a product just under a whole number from losing a sample.
    const auto count = static_cast<std::size_t>(std::lround(seconds * 1000));
    return std::make_shared<const engine::AudioClip>(name, 1000, std::vector<float>(count, 0.5f));
}

class PlayerControllerImpactTest : public TaxiFixture {
protected:
    PlayerControllerImpactTest() {
        // PlayedClips reads the recorder, so the null backend is chosen before the horn's
        // AudioSource is added.
        engine::Audio::UseNullBackend();
        panel = MakeObject("Police Panel");
        taxi->policReward = panel;
        taxi->policerewartext = MakeObject("Message", panel->transform())->AddComponent<engine::Text>();
        taxi->policerewardprice = MakeObject("Amount", panel->transform())->AddComponent<engine::Text>();
        // Starts hidden, so a panel found active later was opened by the taxi and not by this
        // setup.
        panel->SetActive(false);
        warning = MakeObject("Pursuit Warning");
        warning->SetActive(false);
        taxi->policechase = warning;
        pursuit = MakeObject("Pursuit Cars");
        pursuit->SetActive(false);
        // The pursuit hangs on the level while the warning hangs on the taxi. The checkpoint test
        // expects both to start together but only the warning to go away with the panel.
        level->policeAI = pursuit;
        taxi->source = MakeObject("Horn", carObject->transform())->AddComponent<engine::AudioSource>();
    }

    // A checkpoint trigger tagged "police" whose animator has "RewardPolanim".
    engine::Ref<engine::Collider> MakeCheckpoint(const char* tag = "police") {
        engine::Ref<engine::GameObject> object = MakeObject("Checkpoint");
        object->SetTag(tag);
        auto controller = std::make_shared<engine::AnimatorController>("Checkpoint");
        controller->AddState("Stand", 1.0f, true);
        controller->AddBool("RewardPolanim");
        // Kept in the fixture so a test can read the flag afterwards; a further call replaces it
        // with the newest checkpoint's animator.
        checkpointAnim = object->AddComponent<engine::Animator>(controller);
        engine::Ref<engine::BoxCollider> box = object->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        return box;
    }

    // A contact with an object of this tag, as the physics step reports it.
    void Touch(const char* tag) {
        engine::Ref<engine::GameObject> object = MakeObject(std::string("Thing ") + tag);
        object->SetTag(tag);
        // Only the object and its transform are filled in. A test of the knock, which needs a
        // rigidbody and a contact point, builds its own Collision.
        engine::Collision collision;
        collision.gameObject = object.Get();
        collision.transform = object->transform();
        taxi->OnCollisionEnter(collision);
    }

    // A clip played twice is listed twice, so the size counts plays while a set of the names gives
    // the different clips drawn.
    std::vector<std::string> PlayedClips() const {
        std::vector<std::string> names;
        for (const engine::PlayRecord& play : engine::Audio::Recorder()->Plays()) names.push_back(play.clip);
        return names;
    }

    engine::Ref<engine::GameObject> panel, warning, pursuit;
    engine::Ref<engine::Animator> checkpointAnim;
};

// The step from coinsBefore to coinsAfter equals the signed amount text: 500 becomes 700 with
// "+200" and 300 with "-200".
struct CheckpointCase {
    const char* what;
    bool belt;
    bool trophy;
    int coinsBefore;
    int coinsAfter;
    const char* message;
    const char* amount;
    // Expected of the pursuit cars and of the warning alike.
    bool pursuit;
};

TEST_F(PlayerControllerImpactTest, CheckpointPaysABeltedDriverAndFinesAnUnbeltedOne) {
    // The belt alone decides between pay and fine, and a trophy level adds the pursuit only to a
    // fine. The balance has no floor at zero: 50 less 200 must leave -150.
    const CheckpointCase cases[] = {
        {"belted", true, false, 500, 700, "Well Done You Earn", "+200", false},
        {"unbelted", false, false, 500, 300, "Violation of security", "-200", false},
        {"unbelted with less than the fine", false, false, 50, -150, "Violation of security", "-200", false},
        {"belted in a trophy level", true, true, 0, 200, "Well Done You Earn", "+200", false},
        {"unbelted in a trophy level", false, true, 0, -200, "Violation of security", "-200", true},
    };
    Step();
    for (const CheckpointCase& c : cases) {
        SCOPED_TRACE(c.what);
        level->trophyLevel = c.trophy;
        manager->seatbelt = c.belt;
        // A pursuit is still running when its row ends, so each row switches it off and the rows
        // can stand in any order.
        pursuit->SetActive(false);
        GlobalData::Coins(c.coinsBefore);
        // A new checkpoint brings a new animator, so a RewardPolanim set in one row cannot pass
        // the check of the next.
        const auto checkpoint = MakeCheckpoint();
        taxi->OnTriggerEnter(*checkpoint);
        EXPECT_EQ(GlobalData::Coins(), c.coinsAfter);
        EXPECT_EQ(taxi->policerewartext->text(), c.message);
        EXPECT_EQ(taxi->policerewardprice->text(), c.amount);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_TRUE(checkpointAnim->GetBool("RewardPolanim"));
        EXPECT_EQ(pursuit->activeSelf(), c.pursuit);
        EXPECT_EQ(warning->activeSelf(), c.pursuit);
        // The panel and the warning must be gone within 2.1 s of the contact, while the pursuit
        // keeps the state the contact gave it.
        StepSeconds(2.1f);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_FALSE(warning->activeSelf());
        EXPECT_EQ(pursuit->activeSelf(), c.pursuit) << "the pursuit goes on after the panel";
    }
}

TEST_F(PlayerControllerImpactTest, OtherTriggersLeaveCoinsAndPanelAlone) {
    Step();
    GlobalData::Coins(500);
    // The trigger and animator match a real checkpoint in all but the tag, so the tag is what must
    // make the taxi ignore it.
    taxi->OnTriggerEnter(*MakeCheckpoint("Untagged"));
    EXPECT_EQ(GlobalData::Coins(), 500);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(checkpointAnim->GetBool("RewardPolanim"));
}

TEST_F(PlayerControllerImpactTest, PanelStaysUpWhileTheGameIsPaused) {
    Step();
    taxi->OnTriggerEnter(*MakeCheckpoint());
    engine::Time::SetTimeScale(0.0f);
    // These 3 s are longer than the 2.1 s after which the panel is otherwise gone, so it can stay
    // up only if its delay follows the scaled time.
    StepSeconds(3.0f);
    EXPECT_TRUE(panel->activeSelf());
    engine::Time::SetTimeScale(1.0f);
    // Closing now shows that the pause held the delay back and did not cancel it.
    StepSeconds(2.1f);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PlayerControllerImpactTest, ImpactSoundsNeverDrawTheLastClip) {
    // With several clips the draw leaves out the last one, so of these three "crash" must stay
    // silent.
    taxi->funnySoundclip = {ClipOf("honk", 0.001f), ClipOf("boing", 0.001f), ClipOf("crash", 0.001f)};
    Step();
    for (int i = 0; i < 80; ++i) {
        Touch(i % 2 == 0 ? "Obstacle" : "sound");
        Step();  // the short clip ends
    }
    const std::vector<std::string> played = PlayedClips();
    // A contact that finds the source silent but disarmed only re-arms it, so about half of the 80
    // contacts play. The bound of 30 leaves some slack and still gives both names many chances to
    // turn up.
    EXPECT_GE(played.size(), 30u);
    // Equal sets prove two things at once: "crash" was not drawn, and both of the others were.
    EXPECT_EQ(std::set<std::string>(played.begin(), played.end()), (std::set<std::string>{"honk", "boing"}));
}

TEST_F(PlayerControllerImpactTest, WithOneClipThatClipPlays) {
    // Leaving out the last clip must not leave an empty draw when the list has a single entry.
    taxi->funnySoundclip = {ClipOf("only", 0.001f)};
    Step();
    for (int i = 0; i < 6; ++i) {
        Touch("sound");
        Step();
    }
    // Six contacts give three plays: the first, third and fifth play and disarm, the second,
    // fourth and sixth only re-arm.
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>(3, "only")));
}

TEST_F(PlayerControllerImpactTest, ASoundingSourceHoldsTheNextImpactSound) {
    taxi->funnySoundclip = {ClipOf("long", 1.0f)};
    Step();
    Touch("Obstacle");
    EXPECT_EQ(PlayedClips().size(), 1u);
    Touch("Obstacle");  // still sounding, disarmed: nothing
    Step(30);
    // The 1 s clip is still sounding after 30 frames, so this contact must neither play nor
    // re-arm.
    Touch("sound");
    EXPECT_EQ(PlayedClips().size(), 1u);
    StepSeconds(1.0f);
    Touch("Untagged");  // not an impact
    Touch("sound");     // the source is silent: re-arms only
    // Had the contact made during the clip, or the untagged one, armed the sound again, the
    // "sound" contact just before would have played and the count would be 2.
    EXPECT_EQ(PlayedClips().size(), 1u);
    Touch("sound");
    EXPECT_EQ(PlayedClips().size(), 2u);
}

// The knock needs a speed strictly above 80: 80.0 gives nothing, 80.1 gives it. Panic needs the
// knock, a ride under way and a level that is not a trophy level, so 95 with no ride knocks the
// obstacle without scaring anyone.
struct ImpactCase {
    const char* what;
    float kmh;
    bool riding;
    bool trophy;
    bool knocked;  // sparks, push and shake
    bool panic;
};

// The contacts are handed over directly with the game held (HoldAtSpeed): the car's speed then
// reads exactly what the case asks for.
TEST_F(PlayerControllerImpactTest, FastObstacleHitsKnockTheObstacleAwayAndScareTheRider) {
    const ImpactCase cases[] = {
        {"at exactly 80", 80.0f, true, false, false, false},
        {"just above 80 on a ride", 80.1f, true, false, true, true},
        {"fast with no ride under way", 95.0f, false, false, true, false},
        {"fast in a trophy level", 95.0f, true, true, true, false},
    };
    taxi->funnySoundclip = {ClipOf("bump", 0.001f)};
    taxi->forceStrength = 12.0f;
    engine::Ref<engine::ParticleSystem> spark = MakeObject("Sparks")->AddComponent<engine::ParticleSystem>();
    // The taxi has to start the effect itself. If activating the object could start it, the
    // isPlaying check would prove nothing.
    spark->playOnAwake = false;
    taxi->hitSpark = spark;
    // Standing 500 units off, the rider takes part only through currentPassengers and not by
    // touching the car.
    const auto rider = MakePassenger("Rider", {500, 0, 0});
    taxi->currentPassengers = {rider};
    Step();
    for (const ImpactCase& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        engine::Audio::Recorder()->ClearPlays();
        // The second row sets Panic and the third expects none, so a trigger left over would fail
        // it. The log, the plays and the spark are reset for the same reason.
        rider->passengerAnim->ResetTrigger("Panic");
        spark->gameObject()->SetActive(false);
        level->trophyLevel = c.trophy;
        taxi->taxiOccupied = c.riding;

        engine::Ref<engine::GameObject> obstacle = MakeObject("Cone");
        obstacle->SetTag("Obstacle");
        obstacle->transform()->SetPosition({3, 0, 3});
        engine::Ref<engine::Rigidbody> body = obstacle->AddComponent<engine::Rigidbody>();
        // Starting kinematic makes the release visible: an impulse does not move a kinematic body,
        // so the taxi has to free it first.
        body->SetIsKinematic(true);
        body->SetMass(2.0f);
        engine::Collision collision;
        collision.gameObject = obstacle.Get();
        collision.transform = obstacle->transform();
        collision.rigidbody = body.Get();
        // Lies halfway to the obstacle and 0.5 up, so a spark placed at the obstacle's own
        // position would fail the check.
        collision.contacts[0].point = {1.5f, 0.5f, 1.5f};
        collision.contactCount = 1;

        HoldAtSpeed(c.kmh);
        // Read after the speed is set and with no Step before the contact, so a changed position
        // can only come from OnCollisionEnter.
        const engine::Vector3 cameraBefore = camera->localPosition();
        taxi->OnCollisionEnter(collision);
        EXPECT_EQ(!body->isKinematic(), c.knocked);
        EXPECT_EQ(spark->gameObject()->activeSelf(), c.knocked);
        EXPECT_EQ(spark->isPlaying(), c.knocked);
        EXPECT_EQ(camera->localPosition() != cameraBefore, c.knocked) << "shaken";
        EXPECT_EQ(rider->passengerAnim->GetBool("Panic"), c.panic);
        EXPECT_EQ(log.Contains("Hitted"), c.knocked);
        // The row at exactly 80 expects a sound too: the speed limit governs the knock, not the
        // clip.
        EXPECT_EQ(PlayedClips().size(), 1u) << "every obstacle contact may sound";
        if (c.knocked) {
            EXPECT_EQ(spark->transform()->position(), collision.contacts[0].point);
            EXPECT_EQ(spark->transform()->rotation(), engine::Quaternion::identity());
            // An impulse of 12 along the line from the car to the obstacle, on 2 kg.
            const engine::Vector3 expected = engine::Vector3(1, 0, 1).normalized() * 6.0f;
            // 12 divided by 2 kg is 6 m/s, or about (4.24, 0, 4.24). The push has no upward part
            // although the contact point is raised.
            EXPECT_NEAR(engine::Vector3::Distance(body->velocity(), expected), 0.0f, 1e-4f);
        }
        Step();     // the bump has ended (sound plays on real time)
        Touch("sound");  // and the next contact is armed again
        // The next row puts its own cone on the same spot.
        engine::Destroy(obstacle);
    }
}

// Contacts made by the physics step itself, with the car gliding ahead (no ground, no gravity).
class PlayerControllerPhysicsTest : public PlayerControllerImpactTest {
protected:
    PlayerControllerPhysicsTest() {
        engine::Ref<engine::BoxCollider> hull = carObject->AddComponent<engine::BoxCollider>();
        // Half of the 4.4 length puts the nose 2.2 ahead of the car's centre, which sets where the
        // boxes below are first touched.
        hull->SetSize({1.8f, 1.3f, 4.4f});
        carObject->GetComponent<engine::Rigidbody>()->SetMass(1200.0f);
    }

    void Glide(float kmh) {
        // Dividing by 3.6 turns km/h into m/s: 100 becomes about 27.8 along +z.
        carObject->GetComponent<engine::Rigidbody>()->SetVelocity(engine::Vector3(0, 0, kmh / 3.6f));
    }

    engine::Ref<engine::GameObject> MakeBox(const char* name, const char* tag, engine::Vector3 position,
                                            engine::Vector3 size) {
        engine::Ref<engine::GameObject> box = MakeObject(name);
        box->SetTag(tag);
        box->transform()->SetPosition(position);
        // Left as a solid collider; a caller that wants a trigger sets that afterwards.
        box->AddComponent<engine::BoxCollider>()->SetSize(size);
        return box;
    }
};

TEST_F(PlayerControllerPhysicsTest, DrivingThroughACheckpointPaysOnce) {
    manager->seatbelt = true;
    GlobalData::Coins(0);
    engine::Ref<engine::GameObject> checkpoint = MakeBox("Checkpoint", "police", {0, 0, 12}, {8, 4, 2});
    checkpoint->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    Step();
    Glide(40.0f);
    // At about 11.1 m/s the car covers some 27 m, enough to clear a box that ends at z = 13: the
    // tail leaves it once the centre passes 15.2.
    StepSeconds(2.5f);
    ASSERT_GT(carObject->transform()->position().z, 16.0f) << "the car went through";
    // The hull overlaps the trigger for about 6.4 m, which takes many physics steps, so exactly
    // 200 shows that entering pays and staying inside does not.
    EXPECT_EQ(GlobalData::Coins(), 200);
    EXPECT_EQ(taxi->policerewartext->text(), "Well Done You Earn");
}

TEST_F(PlayerControllerPhysicsTest, ACrashAt100IntoAKinematicObstacleKnocksItAway) {
    engine::Ref<engine::GameObject> cone = MakeBox("Cone", "Obstacle", {0, 0, 10}, {1, 1, 1});
    engine::Ref<engine::Rigidbody> body = cone->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    // With no ground in the scene the cone would drop as soon as the knock makes it non-kinematic.
    body->SetUseGravity(false);
    taxi->forceStrength = 50.0f;
    Step();
    Glide(100.0f);
    // The cone's near face is at 9.5, so the nose meets it after about 7.3 m, or 0.26 s, well
    // inside the 2 s limit.
    ASSERT_TRUE(StepUntil([&] { return log.Contains("Hitted"); }, 2.0f));
    EXPECT_FALSE(body->isKinematic());
    StepSeconds(0.5f);
    EXPECT_GT(cone->transform()->position().z, 10.5f) << "pushed away from the car";
}

}  // namespace
