// The animation step: animators advance in the order they went live, then the IK pass runs
// (after the pose a rig queued for it).
#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/core/Time.h"

namespace engine {
namespace detail {

struct AnimationAccess {
    static void Advance(Animator& a, float dt) { a.Advance(dt); }
    static void RunIKPass(Animator& a) { a.RunIKPass(); }
    static void LayQueuedPose(Animator& a) { a.LayQueuedPose(); }
};

AnimationSystem& AnimationSystem::Instance() {
    static AnimationSystem system;
    return system;
}

// One system object serves every Engine in turn. An Engine is told apart from an earlier one
// at the same address by the handle epoch, which each teardown bumps.
void AnimationSystem::JoinCurrentEngine() {
    Engine* engine = Engine::Current();
    if (!engine || (engine == joined && joinedEpoch == refEpoch)) return;
    live.clear();  // animators of an engine that is gone
    engine->AddSystem(this);
    joined = engine;
    joinedEpoch = refEpoch;
}

void AnimationSystem::Register(Animator* animator) {
    AnimationSystem& s = Instance();
    s.JoinCurrentEngine();
    if (std::find(s.live.begin(), s.live.end(), animator) == s.live.end()) {
        s.live.push_back(animator);
    }
}

void AnimationSystem::Unregister(Animator* animator) { std::erase(Instance().live, animator); }

void AnimationSystem::Animate(Scene& scene, float dt) {
    // Animators that go live during the step join next frame; ones that stop are skipped.
    walk.clear();
    for (Animator* a : live) {
        if (a->gameObject()->scene() == &scene) walk.push_back(a);
    }
    for (Animator* a : walk) {
        if (!a->isLive()) continue;
        bool unscaled = a->updateMode == AnimatorUpdateMode::UnscaledTime;
        AnimationAccess::Advance(*a, unscaled ? Time::unscaledDeltaTime() : dt);
    }
    for (Animator* a : walk) {
        const auto& c = a->runtimeAnimatorController();
        if (a->isLive() && c && c->ikPass) AnimationAccess::RunIKPass(*a);
    }
    for (Animator* a : walk) AnimationAccess::LayQueuedPose(*a);
}

}  // namespace detail
}  // namespace engine
