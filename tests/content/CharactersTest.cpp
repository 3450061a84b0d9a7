// The level's people in the gameplay scene, through the real frame: the animation step's IK
// pass puts a hand on the taxi's door handle when a passenger stands at the door, lets the arm
// hang again when it walks off, and the feet step on the ground while running and not on other
// surfaces.
#include "content/Characters.h"

#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerController.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/store/PrefsStore.h"
#include "scene/HumanIK.h"
#include "support/SceneFixture.h"

namespace {

using engine::Transform;
using engine::Vector3;

class CharactersTest : public SceneFixture {
  protected:
    CharactersTest() {
        static bool registered = (RegisterContent(), true);
        (void)registered;
        engine::PlayerPrefs::Use(store.get());
        engine::Audio::UseNullBackend();
        engine::SceneManager::LoadScene("MainScene");
        Step(2);
        taxi = GameManager::instace->currentPlayer->GetComponent<PlayerController>();
        person = MakeCharacter("Walker", nullptr, engine::Color(0.8f, 0.3f, 0.2f));
        Step();
    }
    ~CharactersTest() override { engine::PlayerPrefs::Use(nullptr); }

    // The part at `path` under the body ("RightShoulder/RightElbow/RightHand").
    Transform* Part(const std::string& path) const { return person.body->transform()->Find(path); }
    // Stands the person on the ground at `at`, facing `towards`.
    void StandAt(Vector3 at, Vector3 towards) {
        Transform* body = person.body->transform();
        body->SetPosition(at);
        body->LookAt(Vector3(towards.x, at.y, towards.z));
    }
    std::size_t Footsteps() const {
        std::size_t n = 0;
        for (const auto& play : engine::Audio::Recorder()->Plays()) n += play.clip == "footstep" ? 1 : 0;
        return n;
    }

    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::InMemory();
    engine::Ref<PlayerController> taxi;
    Character person;
};

TEST_F(CharactersTest, AtTheDoorTheHandGoesToItsHandleAndAwayItHangsAgain) {
    Transform* door = taxi->p_EnterPoints[1].Get();
    Transform* handle = door->GetChild(0);
    Transform* hand = Part("RightShoulder/RightElbow/RightHand");
    ASSERT_TRUE(hand && handle);
    StandAt(door->position(), handle->position());
    Step(2);
    engine::Ref<HumanIK> ik = person.body->GetComponent<HumanIK>();
    ASSERT_TRUE(ik && ik->ikActive);
    EXPECT_EQ(ik->rightHandTarget.Get(), handle);
    EXPECT_EQ(ik->lookObj.Get(), handle) << "close to the door, the eyes are on its handle";
    EXPECT_FLOAT_EQ(person.animator->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 1.0f);
    EXPECT_LT((hand->position() - handle->position()).magnitude(), 0.02f) << "the hand is on the handle";

    // Ten metres away the hand leaves the handle and the arm hangs from the shoulder again,
    // while the eyes stay on the taxi.
    const Vector3 away = door->position() + door->parent()->right() * 10.0f;
    StandAt(away, handle->position());
    Step(2);
    EXPECT_FALSE(ik->rightHandTarget);
    EXPECT_EQ(ik->lookObj.Get(), taxi->transform());
    Transform* shoulder = Part("RightShoulder");
    const Vector3 hang = hand->position() - shoulder->position();
    EXPECT_NEAR(hang.normalized().y, -1.0f, 0.01f) << "the arm hangs straight down";
}

TEST_F(CharactersTest, RunningFeetStepOnTheGroundAndOnNothingElse) {
    const Vector3 street = taxi->transform()->position() + taxi->transform()->right() * 6.0f;
    StandAt(Vector3(street.x, 0, street.z), taxi->transform()->position());
    person.animator->SetTrigger("Run");
    const std::size_t before = Footsteps();
    StepSeconds(2.0f);
    const std::size_t onGround = Footsteps() - before;
    EXPECT_GE(onGround, 4u) << "three steps a second, each foot in turn";

    // On a crate (no "Ground" tag) the same running makes no sound.
    engine::Ref<engine::GameObject> crate = MakeObject("Crate");
    crate->SetTag("Obstacle");
    crate->AddComponent<engine::BoxCollider>()->SetSize({4, 1, 4});
    crate->transform()->SetPosition(Vector3(street.x, 20.5f, street.z));
    StandAt(Vector3(street.x, 21.0f, street.z), taxi->transform()->position());
    StepSeconds(0.5f);
    const std::size_t settled = Footsteps();
    StepSeconds(2.0f);
    EXPECT_EQ(Footsteps(), settled);
    EXPECT_EQ(person.animator->GetCurrentStateName(), "Run") << "it was running all along";
}

}  // namespace
