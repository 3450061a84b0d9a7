// The Animator component: parameter values and the current state of one object's animator
// controller, advanced in the frame's animation step, and the inverse-kinematics goals that
// behaviours set during the IK pass for the renderer to pose the character.
//
// In the animation step (after LateUpdate) each live animator, in the order they went live:
//  1. delivers the hooks of a Play() made since its last update (exit of the state left, enter
//     of the state played), or the enter of its first state after being enabled;
//  2. advances the state's time by the frame delta x speed x the state's speed;
//  3. takes at most one transition (any-state ones first), consuming the triggers it tests,
//     and delivers the exit and enter hooks.
// Then, for each live animator whose controller has `ikPass`, a pose queued with QueuePose is
// laid and OnAnimatorIK(0) goes to the behaviours of its object.
//
// Disabling the animator (or its object) drops the play under way without an exit hook; when
// enabled again it starts over from the default state with default parameter values, unless
// `keepAnimatorStateOnDisable` is set.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace engine {

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

// Normal: scaled frame time, so a paused game (time scale 0) holds the animation.
// UnscaledTime: real frame time, for animations that must play while paused.
enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct IKGoal {
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    Vector3 position;
    Quaternion rotation;
};

struct LookAt {
    float weight = 0.0f;
    float bodyWeight = 0.0f;
    float headWeight = 1.0f;
    float eyesWeight = 0.0f;
    float clampWeight = 0.5f;
    Vector3 position;
};

namespace detail {
struct AnimationAccess;
}

// A behaviour that lays its body's pose on the joints itself (a rig), in the animation step.
class AnimatorPoser {
public:
    virtual void LayPose() = 0;

protected:
    ~AnimatorPoser() = default;
};

class Animator : public Behaviour {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // Replaces the controller: parameters take its defaults, the state its default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const {
        return controller;
    }

    // Parameters. A name the controller lacks (or of another kind) writes one log line per
    // name for this animator, and the call does nothing (getters give 0 / false).
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // bools and triggers
    void SetTrigger(std::string_view name);     // stays set until a transition consumes it
    void ResetTrigger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // Switches to the state at its start now; its hooks (and the exit of the state left, if
    // its play had begun) are delivered at this animator's next update. Playing the current
    // state restarts it. An unknown name writes a log line and changes nothing.
    void Play(std::string_view stateName);
    // Restarts the current state.
    void Play();

    // The current state's name; empty without a controller or states.
    const std::string& GetCurrentStateName() const;
    bool IsInState(std::string_view stateName) const;
    // Plays of the current state so far: 0 at its start, 1 when its length has played once;
    // it keeps growing past 1 (a looping state's whole part counts its loops).
    float normalizedTime() const;

    float speed = 1.0f;  // negative counts as 0
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;

    // Inverse kinematics. The setters are accepted only during this animator's IK pass (one
    // log line for this animator otherwise); weights are clamped to 0..1. Each pass starts with
    // every goal and the look-at at weight 0, so a goal no behaviour sets is the animation's.
    // The getters read what the last pass set, for the renderer.
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                         float eyesWeight = 0.0f, float clampWeight = 0.5f);
    void SetLookAtPosition(const Vector3& position);
    float GetIKPositionWeight(AvatarIKGoal goal) const { return Goal(goal).positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return Goal(goal).rotationWeight; }
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return Goal(goal).position; }
    Quaternion GetIKRotation(AvatarIKGoal goal) const { return Goal(goal).rotation; }
    const IKGoal& Goal(AvatarIKGoal goal) const { return goals[static_cast<std::size_t>(goal)]; }
    const LookAt& lookAt() const { return look; }
    bool isInIKPass() const { return inIKPass; }

    // The joints the IK pass moves, whatever the body that hangs from them: after the
    // behaviours' OnAnimatorIK, each goal with a position weight bends its limb towards its
    // position and the head turns towards the look-at position. Goals without joints only
    // record what was set. A joint the pass moved is put back before the next pass, unless
    // something else has moved it meanwhile.
    void SetIKLimb(AvatarIKGoal goal, Transform* upper, Transform* lower, Transform* end);
    void SetIKHead(Transform* head);
    bool hasIKHead() const { return static_cast<bool>(head.joint); }
    // Whether the IK pass has joints to move: such a body is posed through its joints.
    bool drivesJoints() const;

    // Has `poser` (a behaviour of this object) lay this frame's pose in the animation step,
    // just before this animator's IK pass, instead of at once: the joints then move once per
    // frame where the IK pass bends them, and whatever brings the physics world up to date in
    // between (a ray cast) does not find the body's step zones in a pose that is never stepped
    // or drawn. Laid at once while this animator is not live; laid when it stops, and at the
    // end of the step when no IK pass runs for it. A later call replaces an earlier one.
    void QueuePose(Behaviour& owner, AnimatorPoser& poser);

protected:
    void OnComponentEnable() override;
    void OnComponentDisable() override;

private:
    friend struct detail::AnimationAccess;
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };

    void Advance(float deltaTime);
    void RunIKPass();
    bool DeliverPendingHooks();
    bool TakeTransition();
    const AnimatorStateTransition* FindTransition();
    bool Holds(const AnimatorStateTransition& t);
    bool Holds(const AnimatorCondition& c);
    void ConsumeTriggers(const AnimatorStateTransition& t);
    bool SwitchTo(int destination);
    bool Notify(int stateIndex, bool enter);
    void Restart();
    float StateSpeed() const;
    int FindParameter(std::string_view name, AnimatorParameterType type, bool orTrigger,
                      const char* kind) const;
    Value* ValueAt(int index) const;
    void WarnOnce(std::string_view name, const std::string& line) const;
    template <class T>
    void Change(T& value, T to) {
        if (value == to) return;
        value = to;
        settled = false;
    }
    bool AcceptIK(const char* what);
    IKGoal& GoalRef(AvatarIKGoal goal) { return goals[static_cast<std::size_t>(goal)]; }

    std::shared_ptr<const AnimatorController> controller;
    mutable std::vector<Value> values;  // grown lazily when the controller gains parameters
    int current = -1;
    bool currentEntered = false;
    int exitPending = -1;
    float stateTime = 0.0f;
    bool everEnabled = false;
    // No transition can fire until something it reads changes (see FindTransition).
    mutable bool settled = false;
    bool inIKPass = false;
    bool ikWarned = false;
    mutable std::vector<std::string> warnedNames;
    std::array<IKGoal, 4> goals{};
    LookAt look;

    // A joint the IK pass may move, and what it did to it last time.
    struct Joint {
        Ref<Transform> joint;
        Quaternion before, written;
        bool moved = false;
    };
    struct Limb {
        Joint upper, lower, end;
    };
    void PutJointsBack();
    void SolveJoints();
    void LayQueuedPose();
    Ref<Behaviour> queuedOwner;
    AnimatorPoser* queuedPoser = nullptr;
    std::array<Limb, 4> limbs{};
    Joint head;
};

}  // namespace engine
