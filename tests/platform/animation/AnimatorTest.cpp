// Animators: states that play out and move on, state hooks once per play, parameters that gate
// transitions (triggers consumed by the transition that takes them), time scale, and the IK pass.
#include "platform/animation/Animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/SceneFixture.h"

using engine::Animator;
using engine::AnimatorController;
using engine::AvatarIKGoal;
using engine::Ref;
using engine::Vector3;

namespace {

// Counts the plays of the state it sits on; `onExit` runs inside the exit (a HUD hook's work).
class CountingHook : public engine::StateMachineHook {
public:
    void OnStateEnter(Animator&) override { ++enters; }
    void OnStateExit(Animator& animator) override {
        ++exits;
        if (onExit) onExit(animator);
    }
    int enters = 0;
    int exits = 0;
    std::function<void(Animator&)> onExit;
};

class AnimatorTest : public SceneFixture {
protected:
    // A fade as the result panels have it: "Show" plays 1 s and moves on to "Done".
    std::shared_ptr<AnimatorController> Fade() {
        auto c = std::make_shared<AnimatorController>("Fade");
        engine::AnimatorState& show = c->AddState("Show", 1.0f);
        show.AddTransition("Done").ExitTime();
        show.AddHook(hook);
        c->AddState("Done", 0.0f);
        c->AddState("Other", 1.0f, true);
        return c;
    }

    // A character: "Idle" loops; the trigger "Run" starts a 0.5 s "Run" that returns to "Idle";
    // the bool "TaxiNear" holds "Look" while set; "Speed" above 0.5 leads to "Walk".
    std::shared_ptr<AnimatorController> Character() {
        auto c = std::make_shared<AnimatorController>("Character");
        c->AddTrigger("Run");
        c->AddBool("TaxiNear");
        c->AddFloat("Speed");
        c->AddFloat("multipler", 1.0f);
        engine::AnimatorState& idle = c->AddState("Idle", 1.0f, true);
        idle.AddTransition("Run").If("Run");
        idle.AddTransition("Look").If("TaxiNear");
        idle.AddTransition("Walk").Greater("Speed", 0.5f);
        c->AddState("Run", 0.5f).AddTransition("Idle").ExitTime();
        c->AddState("Look", 1.0f, true).AddTransition("Idle").IfNot("TaxiNear");
        engine::AnimatorState& walk = c->AddState("Walk", 1.0f, true);
        walk.speedParameter = "multipler";
        walk.AddTransition("Idle").Less("Speed", 0.5f);
        return c;
    }

    Ref<Animator> MakeAnimator(std::shared_ptr<AnimatorController> controller,
                               const std::string& name = "Panel") {
        return MakeObject(name)->AddComponent<Animator>(std::move(controller));
    }

    std::shared_ptr<CountingHook> hook = std::make_shared<CountingHook>();
};

TEST_F(AnimatorTest, AStateWithALengthPlaysOutAndMovesOnFiringItsExitHookOncePerPlay) {
    Ref<Animator> fade = MakeAnimator(Fade());
    Step(58);
    EXPECT_TRUE(fade->IsInState("Show"));
    EXPECT_EQ(hook->enters, 1);
    EXPECT_EQ(hook->exits, 0);
    Step(4);
    EXPECT_TRUE(fade->IsInState("Done"));
    EXPECT_EQ(hook->exits, 1);
    Step(120);
    EXPECT_EQ(hook->exits, 1);

    fade->Play("Show");
    Step(30);
    EXPECT_EQ(hook->enters, 2);
    EXPECT_EQ(hook->exits, 1);
    // Restarting the state under way leaves it; two plays asked for in one frame make one.
    fade->Play("Show");
    fade->Play("Show");
    Step();
    EXPECT_EQ(hook->exits, 2);
    EXPECT_EQ(hook->enters, 3);
    Step(62);
    EXPECT_EQ(hook->exits, 3);
    EXPECT_TRUE(fade->IsInState("Done"));
}

TEST_F(AnimatorTest, AnExitHookThatHidesItsOwnPanelFiresAgainEachTimeThePanelIsShown) {
    Ref<Animator> fade = MakeAnimator(Fade(), "FadePanel");
    hook->onExit = [](Animator& a) { a.gameObject()->SetActive(false); };
    Step(62);
    EXPECT_EQ(hook->exits, 1);
    EXPECT_FALSE(fade->gameObject()->activeSelf());

    fade->gameObject()->SetActive(true);
    EXPECT_TRUE(fade->IsInState("Show"));  // shown again, it starts over
    Step(62);
    EXPECT_EQ(hook->exits, 2);
    EXPECT_EQ(hook->enters, 2);

    // Hidden in mid-play, the play is dropped without an exit.
    fade->gameObject()->SetActive(true);
    Step(30);
    fade->gameObject()->SetActive(false);
    Step(60);
    EXPECT_EQ(hook->exits, 2);
}

TEST_F(AnimatorTest, PlayingAnUnknownStateChangesNothingAndSaysSoOnce) {
    Ref<Animator> fade = MakeAnimator(Fade());
    Step();
    fade->Play("Missing");
    fade->Play("Missing");
    Step();
    EXPECT_TRUE(fade->IsInState("Show"));
    EXPECT_EQ(log.Count("no state named 'Missing'"), 1);
    fade->Play("Other");
    Step();
    EXPECT_TRUE(fade->IsInState("Other"));
    EXPECT_EQ(hook->exits, 1);
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatTakesItAndWaitsUntilOneCan) {
    Ref<Animator> rider = MakeAnimator(Character(), "Rider");
    rider->SetTrigger("Run");
    EXPECT_TRUE(rider->GetBool("Run"));
    Step();
    EXPECT_TRUE(rider->IsInState("Run"));
    EXPECT_FALSE(rider->GetBool("Run"));

    // "Run" has no way out on the trigger: it stays set and is taken back in "Idle".
    rider->SetTrigger("Run");
    Step(40);
    EXPECT_TRUE(rider->IsInState("Run"));
    EXPECT_FALSE(rider->GetBool("Run"));
    Step(40);
    EXPECT_TRUE(rider->IsInState("Idle"));

    rider->SetTrigger("Run");
    rider->ResetTrigger("Run");
    Step();
    EXPECT_TRUE(rider->IsInState("Idle"));
}

TEST_F(AnimatorTest, BoolsAndFloatsGateTransitionsAndAFloatCanDriveAStatesSpeed) {
    Ref<Animator> rider = MakeAnimator(Character(), "Rider");
    rider->SetBool("TaxiNear", true);
    Step();
    EXPECT_TRUE(rider->IsInState("Look"));
    Step(10);
    EXPECT_TRUE(rider->IsInState("Look"));  // held while the bool stays set
    rider->SetBool("TaxiNear", false);
    Step();
    EXPECT_TRUE(rider->IsInState("Idle"));

    rider->SetFloat("Speed", 0.5f);
    Step();
    EXPECT_TRUE(rider->IsInState("Idle"));  // strictly above the threshold
    rider->SetFloat("Speed", 0.6f);
    Step();
    ASSERT_TRUE(rider->IsInState("Walk"));
    rider->SetFloat("multipler", 2.0f);
    Step(15);
    EXPECT_NEAR(rider->normalizedTime(), 0.5f, 1e-3f);
    rider->SetFloat("multipler", 0.0f);
    Step(15);
    EXPECT_NEAR(rider->normalizedTime(), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(rider->GetFloat("Speed"), 0.6f);
}

TEST_F(AnimatorTest, AParameterOfAnotherKindOrNameIsRefusedWithOneLineEach) {
    Ref<Animator> rider = MakeAnimator(Character(), "Rider");
    rider->SetBool("Run", true);  // a trigger, not a bool
    rider->SetBool("Run", true);
    rider->SetFloat("Sped", 1.0f);
    rider->SetTrigger("TaxiNear");
    EXPECT_FALSE(rider->GetBool("Run"));
    EXPECT_EQ(rider->GetFloat("Sped"), 0.0f);
    EXPECT_FALSE(rider->GetBool("TaxiNear"));
    EXPECT_EQ(log.Count("Animator 'Rider': no bool parameter 'Run'"), 1);
    EXPECT_EQ(log.Count("no float parameter 'Sped'"), 1);
    EXPECT_EQ(log.Count("no trigger parameter 'TaxiNear'"), 1);
    Step(5);
    EXPECT_TRUE(rider->IsInState("Idle"));
}

TEST_F(AnimatorTest, APausedGameHoldsNormalAnimatorsWhileUnscaledOnesPlayOn) {
    Ref<Animator> held = MakeAnimator(Fade(), "Held");
    Ref<Animator> unscaled = MakeAnimator(Fade(), "Unscaled");
    unscaled->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    engine::Time::SetTimeScale(0.0f);
    Step(90);
    EXPECT_TRUE(held->IsInState("Show"));
    EXPECT_EQ(held->normalizedTime(), 0.0f);
    EXPECT_TRUE(unscaled->IsInState("Done"));
    EXPECT_EQ(hook->exits, 1);  // the one hook object serves both animators
    engine::Time::SetTimeScale(1.0f);
}

// Sets the goals in the IK pass, logs the order of its calls and trips the "Run" trigger in
// LateUpdate, which the animation step of the same frame must see.
class IKProbe : public engine::Behaviour {
public:
    void LateUpdate() override {
        calls.push_back("LateUpdate");
        if (tripRun) GetComponent<Animator>()->SetTrigger("Run");
    }
    void OnAnimatorIK(int layer) override {
        Ref<Animator> a = GetComponent<Animator>();
        calls.push_back("IK " + std::to_string(layer) + " " + a->GetCurrentStateName());
        a->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.5f);
        a->SetIKRotationWeight(AvatarIKGoal::LeftHand, 0.25f);
        a->SetIKPosition(AvatarIKGoal::LeftHand, target);
        a->SetLookAtWeight(0.8f, 0.2f);
        a->SetLookAtPosition(target * 2.0f);
    }
    std::vector<std::string> calls;
    Vector3 target{1, 2, 3};
    bool tripRun = false;
};

TEST_F(AnimatorTest, TheIKPassRunsAfterTheAnimationStepAndRecordsTheGoalsForTheRenderer) {
    auto controller = Character();
    controller->ikPass = true;
    Ref<Animator> rider = MakeAnimator(controller, "Rider");
    Ref<IKProbe> probe = rider->gameObject()->AddComponent<IKProbe>();
    probe->tripRun = true;
    Step();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"LateUpdate", "IK 0 Run"}));
    const engine::IKGoal& hand = rider->Goal(AvatarIKGoal::LeftHand);
    EXPECT_EQ(hand.positionWeight, 1.0f);  // clamped
    EXPECT_EQ(hand.rotationWeight, 0.25f);
    EXPECT_TRUE(hand.position == Vector3(1, 2, 3));
    EXPECT_EQ(rider->lookAt().weight, 0.8f);
    EXPECT_EQ(rider->lookAt().bodyWeight, 0.2f);
    EXPECT_TRUE(rider->lookAt().position == Vector3(2, 4, 6));
    EXPECT_EQ(rider->Goal(AvatarIKGoal::RightFoot).positionWeight, 0.0f);

    probe->target = {5, 5, 5};
    Step();
    EXPECT_TRUE(rider->Goal(AvatarIKGoal::LeftHand).position == Vector3(5, 5, 5));

    // Outside the pass the setters are ignored, with one line.
    rider->SetIKPosition(AvatarIKGoal::LeftHand, Vector3(9, 9, 9));
    rider->SetIKPositionWeight(AvatarIKGoal::LeftHand, 0.0f);
    EXPECT_TRUE(rider->Goal(AvatarIKGoal::LeftHand).position == Vector3(5, 5, 5));
    EXPECT_EQ(rider->Goal(AvatarIKGoal::LeftHand).positionWeight, 1.0f);
    EXPECT_EQ(log.Count("outside the IK pass is ignored"), 1);
}

TEST_F(AnimatorTest, WithoutTheIKPassOnItsControllerNoBehaviourIsAskedForGoals) {
    Ref<Animator> rider = MakeAnimator(Character(), "Rider");
    Ref<IKProbe> probe = rider->gameObject()->AddComponent<IKProbe>();
    Step(3);
    EXPECT_EQ(probe->calls, (std::vector<std::string>(3, "LateUpdate")));
    EXPECT_EQ(rider->Goal(AvatarIKGoal::LeftHand).positionWeight, 0.0f);
}

// A rig: queues its pose in LateUpdate, and logs when the pose is laid and when the IK pass
// asks for goals. `disableAfter` switches the animator off right after queuing; `watcher`
// logs a later LateUpdate of the frame, which must run before the pose is laid.
class QueuingRig : public engine::Behaviour, public engine::AnimatorPoser {
public:
    void LateUpdate() override {
        calls->push_back("queue");
        Ref<Animator> a = GetComponent<Animator>();
        a->QueuePose(*this, *this);
        if (disableAfter) a->SetEnabled(false);
    }
    void LayPose() override { calls->push_back("pose"); }
    void OnAnimatorIK(int) override { calls->push_back("IK"); }
    std::vector<std::string>* calls = nullptr;
    bool disableAfter = false;
};

class LateWatcher : public engine::Behaviour {
public:
    void LateUpdate() override { calls->push_back("later LateUpdate"); }
    std::vector<std::string>* calls = nullptr;
};

TEST_F(AnimatorTest, AQueuedPoseIsLaidJustBeforeTheIKPassOrAsSoonAsNoneWillRun) {
    struct Case {
        const char* name;
        bool ikPass, offBefore, offAfter;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"with an IK pass", true, false, false, {"queue", "later LateUpdate", "pose", "IK"}},
        {"without one", false, false, false, {"queue", "later LateUpdate", "pose"}},
        {"animator off before", true, true, false, {"queue", "pose", "later LateUpdate"}},
        {"animator off after queuing", true, false, true, {"queue", "pose", "later LateUpdate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = Character();
        controller->ikPass = c.ikPass;
        Ref<Animator> animator = MakeAnimator(controller, "Body");
        std::vector<std::string> calls;
        Ref<QueuingRig> rig = animator->gameObject()->AddComponent<QueuingRig>();
        rig->calls = &calls;
        rig->disableAfter = c.offAfter;
        Ref<engine::GameObject> watcher = MakeObject("Watcher");
        watcher->AddComponent<LateWatcher>()->calls = &calls;
        animator->SetEnabled(!c.offBefore);
        Step();
        EXPECT_EQ(calls, c.calls);
        Destroy(animator->gameObject());
        Destroy(watcher.Get());
        Step();
    }
}

}  // namespace
