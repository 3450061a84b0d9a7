// The animator controllers that content shares between objects: characters (passengers and
// police officers), the result fades with their quest hooks, the seat-belt control, the trophy
// briefcase, the checkpoint officers and small pop-ups.
#pragma once

#include <memory>

#include "platform/animation/AnimatorController.h"

using AnimatorControllerRef = std::shared_ptr<const engine::AnimatorController>;

// Idle, waving at a near taxi ("TaxiNear"), running, sitting (also after "Go"), panicking in the
// seat, standing up at "EndRide"; the triggers "Run", "Idle", "Go", "Sit", "EndRide" and "Panic".
// The IK pass is on: the characters' HumanIK aims their eyes and hands.
AnimatorControllerRef CharacterAnimator();
// One "Fade" state of `seconds` that ends in "Done"; `hook` fires when "Fade" is left.
AnimatorControllerRef FadeAnimator(std::shared_ptr<engine::StateMachineHook> hook, float seconds);
// The states "seatbelt" and "seatbelt_reverse" with the bools "seatControl" and
// "seatControlReverse" and the float "multipler" as the speed of the buckling.
AnimatorControllerRef SeatbeltAnimator();
// The briefcase's swing, looping while the animator is enabled.
AnimatorControllerRef BriefcaseAnimator();
// A checkpoint officer: idle, saluting while "RewardPolanim" is set.
AnimatorControllerRef CheckpointAnimator();
// A pop-up that plays "Appear" (the default state) once and then rests.
AnimatorControllerRef PopupAnimator();
