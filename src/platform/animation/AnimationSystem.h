// The animation step of the frame (step 7): advances every live animator of a scene, then runs
// the IK pass. Internal to the animation subsystem; animators register themselves.
#pragma once

#include <vector>

#include "platform/core/Engine.h"

namespace engine {

class Animator;

namespace detail {

struct AnimationAccess;

class AnimationSystem final : public EngineSystem {
public:
    // Adds a live animator, joining the current Engine's frame on first use.
    static void Register(Animator* animator);
    static void Unregister(Animator* animator);

    void Animate(Scene& scene, float dt) override;

private:
    static AnimationSystem& Instance();
    void JoinCurrentEngine();

    std::vector<Animator*> live;  // in the order they went live
    std::vector<Animator*> walk;  // this step's animators; kept to reuse its memory
    const Engine* joined = nullptr;
    unsigned joinedEpoch = 0;
};

}  // namespace detail
}  // namespace engine
