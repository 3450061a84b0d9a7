// Animator controllers: the shared description of a state machine (parameters, states with
// their lengths and transitions, and the hooks attached to states). Content code builds one
// controller and hands it to many animators; each Animator keeps its own parameter values and
// current state. Build a controller before animators play it: an animator that found no way
// out of its state looks again only once its parameters or its state change.
//
//   auto fade = std::make_shared<AnimatorController>("QuestFade");
//   AnimatorState& show = fade->AddState("Show", 1.0f);
//   fade->AddState("Done", 0.0f);
//   show.AddTransition("Done").ExitTime();
//   show.AddHook(std::make_shared<QuestComplete>());
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator;

// Base of the behaviours attached to a state (content derives e.g. a quest hook from it). One
// hook object serves every animator that uses the controller, so per-animator data belongs in
// the animator, not in the hook.
class StateMachineHook {
public:
    virtual ~StateMachineHook() = default;
    // When a play of the state begins (at the animator's update in the animation step).
    virtual void OnStateEnter(Animator& animator) { (void)animator; }
    // Once per play, when the state is left: by a transition, or by Play of a state (the same
    // one included). A looping state's wrap is not a leaving.
    virtual void OnStateExit(Animator& animator) { (void)animator; }
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode {
    If,        // bool true, or trigger set
    IfNot,     // bool false
    Greater,   // float or int above the threshold
    Less,      // float or int below the threshold
    Equals,    // int equal to the threshold
    NotEqual   // int not equal to the threshold
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
    // The parameter's index once found (-1 until then): every animator checks its conditions
    // every frame, and names never move once added.
    mutable int parameterIndex = -1;
};

// A way out of a state, taken (instantly, no blending) when every condition holds and, with an
// exit time, once the state's normalized time has reached it. A transition with neither exit
// time nor conditions is ignored, as it could never let the state play.
struct AnimatorStateTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalized: 1 = the state's length has played once
    mutable int destinationIndex = -1;  // the destination's index once found

    AnimatorStateTransition& If(std::string parameter);
    AnimatorStateTransition& IfNot(std::string parameter);
    AnimatorStateTransition& Greater(std::string parameter, float threshold);
    AnimatorStateTransition& Less(std::string parameter, float threshold);
    AnimatorStateTransition& Equals(std::string parameter, int value);
    AnimatorStateTransition& NotEqual(std::string parameter, int value);
    AnimatorStateTransition& ExitTime(float normalizedTime = 1.0f);
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds of one play at speed 1
    bool loop = false;
    float speed = 1.0f;
    // A float parameter multiplying `speed`; empty for none.
    std::string speedParameter;
    mutable int speedParameterIndex = -1;  // its index once found
    // Checked in order; the first that holds is taken.
    std::deque<AnimatorStateTransition> transitions;
    std::vector<std::shared_ptr<StateMachineHook>> hooks;

    AnimatorStateTransition& AddTransition(std::string destination);
    void AddHook(std::shared_ptr<StateMachineHook> hook);
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = "AnimatorController");

    const std::string& name() const { return controllerName; }

    // Adds a state (the first one added is the default). A name already present is refused
    // with a log line and the existing state is returned unchanged.
    AnimatorState& AddState(std::string name, float length, bool loop = false);
    // Transitions checked from every state before the state's own (e.g. a "Panic" trigger).
    AnimatorStateTransition& AddAnyStateTransition(std::string destination);
    // An unknown name writes a log line and keeps the old default.
    void SetDefaultState(std::string_view name);

    // Adding a parameter whose name is taken replaces it.
    void AddBool(std::string name, bool defaultValue = false);
    void AddTrigger(std::string name);
    void AddFloat(std::string name, float defaultValue = 0.0f);
    void AddInteger(std::string name, int defaultValue = 0);

    // The animator's IK pass (OnAnimatorIK) runs only for controllers with this set.
    bool ikPass = false;

    int StateIndex(std::string_view name) const;  // -1 if none
    // The index of a transition's destination and of a condition's parameter (-1 if none),
    // remembered in the transition and condition once found.
    int DestinationOf(const AnimatorStateTransition& transition) const;
    int ParameterOf(const AnimatorCondition& condition) const;
    int SpeedParameterOf(const AnimatorState& state) const;
    const AnimatorState* FindState(std::string_view name) const;
    const AnimatorState& state(int index) const { return states[static_cast<std::size_t>(index)]; }
    int stateCount() const { return static_cast<int>(states.size()); }
    int defaultState() const { return defaultIndex; }
    const std::deque<AnimatorStateTransition>& anyStateTransitions() const { return anyState; }

    int ParameterIndex(std::string_view name) const;  // -1 if none
    const std::vector<AnimatorParameter>& parameters() const { return params; }

private:
    void PutParameter(AnimatorParameter parameter);

    std::string controllerName;
    std::deque<AnimatorState> states;
    std::deque<AnimatorStateTransition> anyState;
    std::vector<AnimatorParameter> params;
    int defaultIndex = 0;
};

}  // namespace engine
