// Shared animator controllers; built once and handed to every animator that needs them.
#include "content/Animators.h"

using engine::AnimatorController;
using engine::AnimatorState;

// The controller is built by a lambda on the first call and kept in a function-local static, so
// later calls hand back the same object. A change to its states or timings therefore reaches every
// animator that uses it, and the pointer to const keeps callers from altering it.
AnimatorControllerRef CharacterAnimator() {
    static const AnimatorControllerRef controller = [] {
        auto c = std::make_shared<AnimatorController>("Character");
        c->AddBool("TaxiNear");
        for (const char* trigger : {"Run", "Idle", "Go", "Sit", "EndRide", "Panic"}) c->AddTrigger(trigger);
        AnimatorState& idle = c->AddState("Idle", 2.0f, true);
        AnimatorState& wave = c->AddState("Wave", 1.2f, true);
        c->AddState("Run", 0.7f, true);
        c->AddState("Sit", 2.0f, true);
        AnimatorState& panic = c->AddState("Panic", 1.5f);
        AnimatorState& stand = c->AddState("StandUp", 0.5f);
        // These references were taken before more states were added, so AddState must keep earlier
        // ones valid. Conditions and targets are matched by name: a string here has to be spelled
        // exactly as it was added above.
        idle.AddTransition("Wave").If("TaxiNear");
        wave.AddTransition("Idle").IfNot("TaxiNear");
        // Run and Sit have no transitions of their own, so a character stays in them until one of
        // these triggers fires.
        c->AddAnyStateTransition("Run").If("Run");
        c->AddAnyStateTransition("Sit").If("Go");  // seated and off: stays sitting
        c->AddAnyStateTransition("Sit").If("Sit");
        c->AddAnyStateTransition("Panic").If("Panic");
        c->AddAnyStateTransition("StandUp").If("EndRide");
        c->AddAnyStateTransition("Idle").If("Idle");
        // Panic runs its 1.5 s and falls back to Sit without a trigger.
        panic.AddTransition("Sit").ExitTime();
        stand.AddTransition("Idle").ExitTime();
        c->ikPass = true;
        return c;
    }();
    return controller;
}

// Built anew on each call, with no static, because the hook and the length belong to one caller; a
// shared controller would mix them up.
AnimatorControllerRef FadeAnimator(std::shared_ptr<engine::StateMachineHook> hook, float seconds) {
    auto c = std::make_shared<AnimatorController>("Fade");
    AnimatorState& fade = c->AddState("Fade", seconds);
    c->AddState("Done", 1.0f, true);
    fade.AddTransition("Done").ExitTime();
    fade.AddHook(std::move(hook));
    return c;
}

AnimatorControllerRef SeatbeltAnimator() {
    static const AnimatorControllerRef controller = [] {
        auto c = std::make_shared<AnimatorController>("Seatbelt");
        c->AddBool("seatControl");
        c->AddBool("seatControlReverse");
        c->AddFloat("multipler", 1.0f);
        c->AddState("Idle", 1.0f, true);
        AnimatorState& buckle = c->AddState("seatbelt", 0.5f);
        // The speed comes from the float, which starts at 1.0; the reverse state has no such link.
        buckle.speedParameter = "multipler";
        AnimatorState& unbuckle = c->AddState("seatbelt_reverse", 0.5f);
        c->AddState("Fastened", 1.0f, true);
        c->AddState("Open", 1.0f, true);
        buckle.AddTransition("Open").ExitTime();
        unbuckle.AddTransition("Fastened").ExitTime();
        return c;
    }();
    return controller;
}

AnimatorControllerRef BriefcaseAnimator() {
    static const AnimatorControllerRef controller = [] {
        auto c = std::make_shared<AnimatorController>("Briefcase");
        c->AddState("Swing", 0.8f, true);
        return c;
    }();
    return controller;
}

AnimatorControllerRef CheckpointAnimator() {
    static const AnimatorControllerRef controller = [] {
        auto c = std::make_shared<AnimatorController>("Checkpoint");
        c->AddBool("RewardPolanim");
        AnimatorState& idle = c->AddState("Idle", 2.0f, true);
        AnimatorState& salute = c->AddState("Salute", 1.0f, true);
        // The two conditions are opposites of one bool, so the salute lasts until the bool is
        // cleared.
        idle.AddTransition("Salute").If("RewardPolanim");
        salute.AddTransition("Idle").IfNot("RewardPolanim");
        return c;
    }();
    return controller;
}

AnimatorControllerRef PopupAnimator() {
    static const AnimatorControllerRef controller = [] {
        auto c = std::make_shared<AnimatorController>("Popup");
        // Added first, and nothing else marks it as the default state, so keep it ahead of Rest.
        AnimatorState& appear = c->AddState("Appear", 1.5f);
        c->AddState("Rest", 1.0f, true);
        appear.AddTransition("Rest").ExitTime();
        return c;
    }();
    return controller;
}
