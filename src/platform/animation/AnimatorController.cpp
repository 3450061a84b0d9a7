// Building animator controllers: states, transitions, parameters.
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"

namespace engine {
namespace {

// Assembles a state machine from states, transitions and parameters, and turns their names into
// indices for the animators that play it. Adding a state or transition hands back a reference to
// it so that it can be set up further, and the deques holding them keep those references valid as
// more are appended. Destinations and parameters are stored as names and looked up on first use,
// so a transition may be added before the state it leads to. A found index is then kept, which
// works because states and parameters are appended or replaced in place, never removed or
// reordered.
AnimatorStateTransition& AddCondition(AnimatorStateTransition& t, AnimatorConditionMode mode,
                                      std::string parameter, float threshold) {
    t.conditions.push_back({mode, std::move(parameter), threshold});
    return t;
}

}  // namespace

AnimatorStateTransition& AnimatorStateTransition::If(std::string parameter) {
    return AddCondition(*this, AnimatorConditionMode::If, std::move(parameter), 0.0f);
}

AnimatorStateTransition& AnimatorStateTransition::IfNot(std::string parameter) {
    return AddCondition(*this, AnimatorConditionMode::IfNot, std::move(parameter), 0.0f);
}

AnimatorStateTransition& AnimatorStateTransition::Greater(std::string parameter, float threshold) {
    return AddCondition(*this, AnimatorConditionMode::Greater, std::move(parameter), threshold);
}

AnimatorStateTransition& AnimatorStateTransition::Less(std::string parameter, float threshold) {
    return AddCondition(*this, AnimatorConditionMode::Less, std::move(parameter), threshold);
}

// The shared threshold field is a float, so the int is converted here; whole numbers stay exact up
// to 16777216.
AnimatorStateTransition& AnimatorStateTransition::Equals(std::string parameter, int value) {
    return AddCondition(*this, AnimatorConditionMode::Equals, std::move(parameter),
                        static_cast<float>(value));
}

AnimatorStateTransition& AnimatorStateTransition::NotEqual(std::string parameter, int value) {
    return AddCondition(*this, AnimatorConditionMode::NotEqual, std::move(parameter),
                        static_cast<float>(value));
}

AnimatorStateTransition& AnimatorStateTransition::ExitTime(float normalizedTime) {
    hasExitTime = true;
    // A negative time becomes 0, which the state has reached as soon as it starts. Values above 1
    // are kept: 2.5 on a looping state waits for two and a half plays.
    exitTime = std::max(0.0f, normalizedTime);
    return *this;
}

AnimatorStateTransition& AnimatorState::AddTransition(std::string destination) {
    // Appending makes the order of the calls the priority, since the first transition that holds
    // is taken.
    transitions.emplace_back();
    transitions.back().destination = std::move(destination);
    return transitions.back();
}

void AnimatorState::AddHook(std::shared_ptr<StateMachineHook> hook) {
    // A null hook is dropped here, so none enters the list through this method.
    if (hook) hooks.push_back(std::move(hook));
}

AnimatorController::AnimatorController(std::string name) : controllerName(std::move(name)) {}

AnimatorState& AnimatorController::AddState(std::string name, float length, bool loop) {
    // Looked up before anything is added, so that names stay unique and an index found by name is
    // unambiguous. For a taken name, the length and loop passed in are ignored.
    if (int existing = StateIndex(name); existing >= 0) {
        Log::Write("AnimatorController '" + controllerName + "': state '" + name +
                   "' already exists");
        return states[static_cast<std::size_t>(existing)];
    }
    states.emplace_back();
    AnimatorState& s = states.back();
    s.name = std::move(name);
    s.length = std::max(0.0f, length);
    s.loop = loop;
    return s;
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(std::string destination) {
    anyState.emplace_back();
    anyState.back().destination = std::move(destination);
    return anyState.back();
}

void AnimatorController::SetDefaultState(std::string_view name) {
    int index = StateIndex(name);
    if (index < 0) {
        Log::Write("AnimatorController '" + controllerName + "': no state named '" +
                   std::string(name) + "' for the default");
        return;
    }
    // The index starts at 0 and is not tied to the number of states, so a controller without
    // states still reports 0; check stateCount() before using it with state().
    defaultIndex = index;
}

void AnimatorController::AddBool(std::string name, bool defaultValue) {
    PutParameter({std::move(name), AnimatorParameterType::Bool, 0.0f, 0, defaultValue});
}

void AnimatorController::AddTrigger(std::string name) {
    PutParameter({std::move(name), AnimatorParameterType::Trigger, 0.0f, 0, false});
}

void AnimatorController::AddFloat(std::string name, float defaultValue) {
    PutParameter({std::move(name), AnimatorParameterType::Float, defaultValue, 0, false});
}

void AnimatorController::AddInteger(std::string name, int defaultValue) {
    PutParameter({std::move(name), AnimatorParameterType::Int, 0.0f, defaultValue, false});
}

void AnimatorController::PutParameter(AnimatorParameter parameter) {
    // A replacement takes the old slot, so indices already remembered in conditions and states
    // still point at the same name. With A at 0 and B at 1, adding A again rewrites slot 0 and
    // leaves B at 1. The type may change along with the default.
    if (int existing = ParameterIndex(parameter.name); existing >= 0) {
        params[static_cast<std::size_t>(existing)] = std::move(parameter);
        return;
    }
    params.push_back(std::move(parameter));
}

int AnimatorController::StateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    int index = StateIndex(name);
    return index < 0 ? nullptr : &states[static_cast<std::size_t>(index)];
}

int AnimatorController::DestinationOf(const AnimatorStateTransition& transition) const {
    // Only a successful lookup sticks: a miss leaves -1 and is tried again on the next call, so a
    // state added later is still found. The index belongs to this controller's list, so pass only
    // transitions of this controller.
    if (transition.destinationIndex < 0) transition.destinationIndex = StateIndex(transition.destination);
    return transition.destinationIndex;
}

int AnimatorController::ParameterOf(const AnimatorCondition& condition) const {
    if (condition.parameterIndex < 0) condition.parameterIndex = ParameterIndex(condition.parameter);
    return condition.parameterIndex;
}

int AnimatorController::SpeedParameterOf(const AnimatorState& state) const {
    // A state that names no speed parameter normally gets -1, and the scan repeats on each call
    // because only a found index is kept.
    if (state.speedParameterIndex < 0) state.speedParameterIndex = ParameterIndex(state.speedParameter);
    return state.speedParameterIndex;
}

int AnimatorController::ParameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace engine
