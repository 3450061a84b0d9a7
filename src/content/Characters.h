// People of the levels: a body with the character animator, arm and neck joints for its IK pass,
// feet that step on the ground, and its head point as the body's last child.
#pragma once

#include <string>

#include "platform/core/Core.h"

namespace engine {
class Animator;
}

// An arm's joints, from the shoulder down; the IK pass bends them.
struct CharacterArm {
    engine::Transform* shoulder = nullptr;
    engine::Transform* elbow = nullptr;
    engine::Transform* hand = nullptr;
};

struct Character {
    engine::Ref<engine::GameObject> body;  // carries the animator; moved and re-parented in play
    engine::Ref<engine::Animator> animator;
    CharacterArm rightArm, leftArm;
    engine::Transform* neck = nullptr;  // the head's joint
};

// A character standing at the origin of `parent`, coloured `shirt`.
Character MakeCharacter(const std::string& name, engine::Transform* parent, engine::Color shirt);
