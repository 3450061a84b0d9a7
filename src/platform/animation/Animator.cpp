// The Animator: parameters, state playback with hooks, and the IK goals.
#include "platform/animation/Animator.h"

#include <algorithm>
#include <utility>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/LimbIK.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

const std::string& NoName() {
    // Static, so that GetCurrentStateName can return a reference to it.
    static const std::string empty;
    return empty;
}

// At most this many hook-driven Play() calls are followed in one update; the rest wait for the
// next one, so two hooks that play each other's states cannot hang the frame.
constexpr int kMaxChainedPlays = 8;

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> c) { SetController(std::move(c)); }

// Parameter values go back to the new controller's defaults, and a state that was playing is
// dropped without its exit hooks.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    controller = std::move(c);
    Restart();
}

void Animator::Restart() {
    values.clear();
    if (controller) {
        for (const AnimatorParameter& p : controller->parameters()) {
            values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
        }
    }
    // -1 means no state. If states are added to the controller later, Advance picks the default
    // one then.
    current = controller && controller->stateCount() > 0 ? controller->defaultState() : -1;
    // The enter hooks are still owed; the next Advance delivers them before any time passes.
    currentEntered = false;
    exitPending = -1;
    stateTime = 0.0f;
    settled = false;
}

void Animator::OnComponentEnable() {
    // The first enable does not restart, so parameters set and states played before it are kept.
    // Later enables restart unless the state is to be kept.
    if (everEnabled && !keepAnimatorStateOnDisable) Restart();
    everEnabled = true;
    detail::AnimationSystem::Register(this);
}

void Animator::OnComponentDisable() {
    // Laid now, because once unregistered the animator is no longer picked up by later animation
    // steps.
    LayQueuedPose();
    detail::AnimationSystem::Unregister(this);
}

// ---- parameters ----

void Animator::WarnOnce(std::string_view name, const std::string& line) const {
    // Lookups can fail on every update, so each name is logged once. The name alone is the key:
    // one warning covers its use as a parameter, a state or a transition target.
    if (std::find(warnedNames.begin(), warnedNames.end(), name) != warnedNames.end()) return;
    warnedNames.emplace_back(name);
    Log::Write("Animator '" + gameObject()->name() + "': " + line);
}

int Animator::FindParameter(std::string_view name, AnimatorParameterType type, bool orTrigger,
                            const char* kind) const {
    int index = controller ? controller->ParameterIndex(name) : -1;
    if (index >= 0) {
        AnimatorParameterType found = controller->parameters()[static_cast<std::size_t>(index)].type;
        // A parameter of another type counts as missing. The orTrigger exception lets GetBool read
        // a trigger, while SetBool cannot set one.
        if (found == type || (orTrigger && found == AnimatorParameterType::Trigger)) return index;
    }
    WarnOnce(name, std::string("no ") + kind + " parameter '" + std::string(name) + "'");
    return -1;
}

// Gives null for a negative index, so a failed FindParameter can be passed straight in. The
// pointer holds only until the values grow or are rebuilt, so use it at once.
Animator::Value* Animator::ValueAt(int index) const {
    if (index < 0) return nullptr;
    // The controller may have gained parameters since this animator took its values.
    const auto& params = controller->parameters();
    for (std::size_t i = values.size(); i < params.size(); ++i) {
        values.push_back({params[i].defaultFloat, params[i].defaultInt, params[i].defaultBool});
        // A new parameter may let a transition hold that was ruled out before, so the search must
        // run again.
        settled = false;
    }
    return &values[static_cast<std::size_t>(index)];
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Value* v = ValueAt(FindParameter(name, AnimatorParameterType::Bool, false, "bool"))) {
        Change(v->b, value);
    }
}

bool Animator::GetBool(std::string_view name) const {
    const Value* v = ValueAt(FindParameter(name, AnimatorParameterType::Bool, true, "bool"));
    return v && v->b;
}

// The trigger stays set until a transition that names it is taken, ResetTrigger is called or the
// animator restarts.
void Animator::SetTrigger(std::string_view name) {
    if (Value* v = ValueAt(FindParameter(name, AnimatorParameterType::Trigger, false, "trigger"))) {
        Change(v->b, true);
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (Value* v = ValueAt(FindParameter(name, AnimatorParameterType::Trigger, false, "trigger"))) {
        Change(v->b, false);
    }
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Value* v = ValueAt(FindParameter(name, AnimatorParameterType::Float, false, "float"))) {
        Change(v->f, value);
    }
}

float Animator::GetFloat(std::string_view name) const {
    const Value* v = ValueAt(FindParameter(name, AnimatorParameterType::Float, false, "float"));
    return v ? v->f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (Value* v = ValueAt(FindParameter(name, AnimatorParameterType::Int, false, "integer"))) {
        Change(v->i, value);
    }
}

int Animator::GetInteger(std::string_view name) const {
    const Value* v = ValueAt(FindParameter(name, AnimatorParameterType::Int, false, "integer"));
    return v ? v->i : 0;
}

// ---- states ----

void Animator::Play(std::string_view stateName) {
    int index = controller ? controller->StateIndex(stateName) : -1;
    if (index < 0) {
        WarnOnce(stateName, "no state named '" + std::string(stateName) + "'");
        return;
    }
    // An exit is owed only by a state whose enter hooks have run, and the first one owed is kept.
    // With A entered, Play(B) then Play(C) before the next update leaves A and enters C; B gets no
    // hooks at all.
    if (currentEntered && exitPending < 0) exitPending = current;
    current = index;
    currentEntered = false;
    stateTime = 0.0f;
    settled = false;
}

void Animator::Play() {
    if (current >= 0) Play(controller->state(current).name);
}

const std::string& Animator::GetCurrentStateName() const {
    return current >= 0 ? controller->state(current).name : NoName();
}

bool Animator::IsInState(std::string_view stateName) const {
    return current >= 0 && controller->state(current).name == stateName;
}

// Does not wrap: 3 seconds into a 2 second state gives 1.5. A state without length counts as
// finished at once, so an exit time of 1 or less holds immediately.
float Animator::normalizedTime() const {
    if (current < 0) return 0.0f;
    float length = controller->state(current).length;
    return length > 0.0f ? stateTime / length : 1.0f;
}

// Needs a current state. The parameter scales the state's own speed: speed 2 with a parameter of
// 0.5 gives 1. A missing or non-float parameter leaves the state's speed as it is.
float Animator::StateSpeed() const {
    const AnimatorState& s = controller->state(current);
    if (s.speedParameter.empty()) return s.speed;
    int index = controller->SpeedParameterOf(s);
    bool isFloat = index >= 0 && controller->parameters()[static_cast<std::size_t>(index)].type ==
                                     AnimatorParameterType::Float;
    if (!isFloat) {
        WarnOnce(s.speedParameter, "no float parameter '" + s.speedParameter + "'");
        return s.speed;
    }
    return s.speed * ValueAt(index)->f;
}

void Animator::Advance(float deltaTime) {
    if (current < 0 && controller && controller->stateCount() > 0) {
        current = controller->defaultState();  // states were added after SetController
    }
    if (current < 0) return;
    // Owed hooks run before time moves, so a state sees its enter hook at time 0. False means a
    // hook left the animator unable to go on, and the update ends here.
    if (!DeliverPendingHooks()) return;
    // Each factor is held at 0 or more on its own, so -1 times -2 stops playback instead of
    // running it at 2.
    stateTime += deltaTime * std::max(0.0f, speed) * std::max(0.0f, StateSpeed());
    // One search per update: a chain of transitions that all hold advances by one state each time.
    TakeTransition();
}

bool Animator::Notify(int stateIndex, bool enter) {
    // A copy, so that hooks may rebuild the controller while they run.
    std::vector<std::shared_ptr<StateMachineHook>> hooks = controller->state(stateIndex).hooks;
    for (const auto& hook : hooks) {
        if (enter) {
            hook->OnStateEnter(*this);
        } else {
            hook->OnStateExit(*this);
        }
    }
    // Hooks are free to disable the animator, so callers must stop when this is false.
    return isLive();
}

bool Animator::DeliverPendingHooks() {
    // Each pass delivers one state's exit hooks or one state's enter hooks, exit first. A full
    // switch therefore takes two passes, and the limit of 8 covers four of them.
    for (int i = 0; i < kMaxChainedPlays && (exitPending >= 0 || !currentEntered); ++i) {
        if (exitPending >= 0) {
            int left = exitPending;
            // Cleared before the call, so the exit is delivered once even if a hook ends the
            // update.
            exitPending = -1;
            if (!Notify(left, false)) return false;
            continue;
        }
        // Set before the hooks run. A Play() inside them then records this state's exit and clears
        // the flag for the new state; setting it afterwards would mark that new state as entered
        // without its hooks.
        currentEntered = true;
        if (!Notify(current, true)) return false;
    }
    return isLive() && current >= 0;
}

// Does the same bookkeeping as Play, but by index, and delivers the hooks within the same update.
// The index must be valid; Holds has already turned down unknown destinations.
bool Animator::SwitchTo(int destination) {
    if (currentEntered && exitPending < 0) exitPending = current;
    current = destination;
    currentEntered = false;
    stateTime = 0.0f;
    settled = false;
    return DeliverPendingHooks();
}

bool Animator::TakeTransition() {
    if (settled) return false;
    const AnimatorStateTransition* t = FindTransition();
    if (!t) return false;
    // The transition lives in the controller, which hooks may rebuild, so everything needed from
    // it is read before SwitchTo.
    int destination = controller->DestinationOf(*t);
    // Before the switch, so a trigger set again by an enter or exit hook survives for the next
    // transition.
    ConsumeTriggers(*t);
    return SwitchTo(destination);
}

// Finding none, with none waiting on the state's time, settles the animator: the answer stays
// the same until a parameter, the state or the controller's parameters change.
const AnimatorStateTransition* Animator::FindTransition() {
    // Set once a transition with an exit time is passed over: it may come to hold just because
    // time passes, so the search cannot rest.
    bool timed = false;
    // Any-state transitions come before the state's own, and within each list the first that holds
    // wins.
    for (const AnimatorStateTransition& t : controller->anyStateTransitions()) {
        // Any-state transitions never restart the state they lead to, so a held bool cannot
        // restart it every frame.
        if (controller->DestinationOf(t) != current && Holds(t)) return &t;
        timed = timed || t.hasExitTime;
    }
    for (const AnimatorStateTransition& t : controller->state(current).transitions) {
        if (Holds(t)) return &t;
        timed = timed || t.hasExitTime;
    }
    settled = !timed;
    return nullptr;
}

bool Animator::Holds(const AnimatorStateTransition& t) {
    // Without this, a transition with neither exit time nor conditions would fire at once, as an
    // empty condition list counts as met. With an exit time and no conditions, time alone decides.
    if (!t.hasExitTime && t.conditions.empty()) return false;
    // In a 2 second state an exit time of 0.75 holds from 1.5 seconds on, and keeps holding, since
    // the time does not wrap.
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    if (controller->DestinationOf(t) < 0) {
        WarnOnce(t.destination, "no state named '" + t.destination + "' for a transition");
        return false;
    }
    return std::all_of(t.conditions.begin(), t.conditions.end(),
                       [this](const AnimatorCondition& c) { return Holds(c); });
}

// A mode that does not suit the parameter's type is simply not met: Equals on a float never holds,
// and IfNot works on bools but not on triggers.
bool Animator::Holds(const AnimatorCondition& c) {
    int index = controller->ParameterOf(c);
    if (index < 0) {
        WarnOnce(c.parameter, "no parameter '" + c.parameter + "' for a transition");
        return false;
    }
    AnimatorParameterType type = controller->parameters()[static_cast<std::size_t>(index)].type;
    const Value& v = *ValueAt(index);
    bool isInt = type == AnimatorParameterType::Int;
    // Integers are compared as floats, which is exact up to 16777216; beyond that, neighbouring
    // values can look equal.
    float number = isInt ? static_cast<float>(v.i) : v.f;
    bool numeric = isInt || type == AnimatorParameterType::Float;
    switch (c.mode) {
        case AnimatorConditionMode::If: return !numeric && v.b;
        case AnimatorConditionMode::IfNot: return type == AnimatorParameterType::Bool && !v.b;
        case AnimatorConditionMode::Greater: return numeric && number > c.threshold;
        case AnimatorConditionMode::Less: return numeric && number < c.threshold;
        case AnimatorConditionMode::Equals: return isInt && number == c.threshold;
        case AnimatorConditionMode::NotEqual: return isInt && number != c.threshold;
    }
    return false;
}

void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
    // Only triggers named by the transition taken are reset; others stay set for a later one.
    for (const AnimatorCondition& c : t.conditions) {
        int index = controller->ParameterOf(c);
        if (index >= 0 && controller->parameters()[static_cast<std::size_t>(index)].type ==
                              AnimatorParameterType::Trigger) {
            ValueAt(index)->b = false;
        }
    }
}

// ---- inverse kinematics ----

void Animator::QueuePose(Behaviour& owner, AnimatorPoser& poser) {
    // An animator that is not live gets no animation step, so the pose is laid straight away.
    if (!isLive()) return poser.LayPose();
    // There is one slot, so a later pose replaces one still waiting. The owner is held by a handle
    // and the poser by a plain pointer, which must stay valid as long as the owner exists.
    queuedOwner = Ref<Behaviour>(&owner);
    queuedPoser = &poser;
}

void Animator::LayQueuedPose() {
    // Both slots are emptied before LayPose runs, so a pose is laid once and one queued from
    // inside the call is kept. The pose is dropped if its owner is gone.
    AnimatorPoser* poser = std::exchange(queuedPoser, nullptr);
    const bool live = static_cast<bool>(queuedOwner);
    queuedOwner = nullptr;
    if (poser && live) poser->LayPose();
}

// The fresh pose goes on first, then joints it did not touch lose last frame's IK turn, so turns
// do not pile up from frame to frame. Only then are new goals collected and solved on top.
void Animator::RunIKPass() {
    LayQueuedPose();
    PutJointsBack();
    // Goals last for one pass, so a script must set them again in every IK callback.
    goals = {};
    look = LookAt{};
    inIKPass = true;
    gameObject()->SendAnimatorIK(0);
    inIKPass = false;
    SolveJoints();
}

void Animator::SetIKLimb(AvatarIKGoal goal, Transform* upper, Transform* lower, Transform* end) {
    Limb& limb = limbs[static_cast<std::size_t>(goal)];
    // Forgets the saved rotations along with the old joints, so a new joint is never given another
    // joint's rotation.
    limb = Limb{};
    limb.upper.joint = upper;
    limb.lower.joint = lower;
    limb.end.joint = end;
}

bool Animator::drivesJoints() const {
    return hasIKHead() ||
           std::any_of(limbs.begin(), limbs.end(), [](const Limb& limb) { return static_cast<bool>(limb.upper.joint); });
}

void Animator::SetIKHead(Transform* joint) {
    head = Joint{};
    head.joint = joint;
}

namespace {

void PutBack(auto& j) {
    // Restores the joint only if it still holds exactly what IK wrote. If a pose or script has
    // turned it since, that newer rotation stays.
    if (j.moved && j.joint && j.joint->localRotation() == j.written) j.joint->SetLocalRotation(j.before);
    j.moved = false;
}

void Remember(auto& j) {
    if (j.joint) j.before = j.joint->localRotation();
}

void NoteWritten(auto& j) {
    if (!j.joint) return;
    // Read back from the joint, not taken from the solver, because PutBack compares for exact
    // equality with what the joint holds.
    j.written = j.joint->localRotation();
    j.moved = true;
}

}  // namespace

void Animator::PutJointsBack() {
    for (Limb& limb : limbs)
        for (Joint* j : {&limb.end, &limb.lower, &limb.upper}) PutBack(*j);
    PutBack(head);
}

// Hands and feet bend their limbs towards their goals, the head then turns to the look-at.
// The head may turn away from where it faced by up to 180 degrees times (1 - clamp weight).
void Animator::SolveJoints() {
    for (std::size_t g = 0; g < limbs.size(); ++g) {
        Limb& limb = limbs[g];
        const IKGoal& goal = goals[g];
        LimbJoints joints{limb.upper.joint.Get(), limb.lower.joint.Get(), limb.end.joint.Get()};
        // A limb needs all three joints and at least one weight above 0; otherwise it keeps its
        // pose.
        if (!joints.complete() || (goal.positionWeight <= 0 && goal.rotationWeight <= 0)) continue;
        // All three are saved before solving, since each of them may be turned.
        for (Joint* j : {&limb.upper, &limb.lower, &limb.end}) Remember(*j);
        SolveLimb(joints, goal.position, goal.positionWeight, transform()->forward());
        // Comes after the limb is bent, because turning the upper joints carries the end along and
        // would spoil a rotation set earlier. A weight of 0.25 turns it a quarter of the way.
        if (goal.rotationWeight > 0)
            joints.end->SetRotation(Quaternion::Slerp(joints.end->rotation(), goal.rotation, goal.rotationWeight));
        for (Joint* j : {&limb.upper, &limb.lower, &limb.end}) NoteWritten(*j);
    }
    if (!head.joint || look.weight <= 0) return;
    Remember(head);
    // The weights multiply: 0.8 with a head weight of 0.5 gives 0.4. A clamp weight of 0.5 allows
    // 90 degrees, and 1 allows none.
    TurnHeadTowards(*head.joint, look.position, look.weight * look.headWeight, 180.0f * (1.0f - look.clampWeight));
    NoteWritten(head);
}

// RunIKPass clears the goals before its callbacks, so a value set outside the pass would be lost
// anyway. One warning is logged per animator, whichever setter came first.
bool Animator::AcceptIK(const char* what) {
    if (inIKPass) return true;
    if (!ikWarned) {
        ikWarned = true;
        Log::Write("Animator '" + gameObject()->name() + "': " + what +
                   " outside the IK pass is ignored");
    }
    return false;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    // Weights are limited to 0 to 1, so 1.5 is stored as 1.
    if (AcceptIK("SetIKPositionWeight")) GoalRef(goal).positionWeight = Mathf::Clamp01(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    if (AcceptIK("SetIKRotationWeight")) GoalRef(goal).rotationWeight = Mathf::Clamp01(weight);
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    if (AcceptIK("SetIKPosition")) GoalRef(goal).position = position;
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    if (AcceptIK("SetIKRotation")) GoalRef(goal).rotation = rotation;
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    if (!AcceptIK("SetLookAtWeight")) return;
    look.weight = Mathf::Clamp01(weight);
    look.bodyWeight = Mathf::Clamp01(bodyWeight);
    look.headWeight = Mathf::Clamp01(headWeight);
    look.eyesWeight = Mathf::Clamp01(eyesWeight);
    look.clampWeight = Mathf::Clamp01(clampWeight);
}

void Animator::SetLookAtPosition(const Vector3& position) {
    // Goals are solved after the callbacks return, so the order in which the IK setters are called
    // within a pass does not matter.
    if (AcceptIK("SetLookAtPosition")) look.position = position;
}

}  // namespace engine
