// People of the levels: a body with the character animator and its head point as the body's
// last child.
#pragma once

#include <string>

#include "platform/core/Core.h"

namespace engine {
class Animator;
}

struct Character {
    engine::Ref<engine::GameObject> body;  // carries the animator; moved and re-parented in play
    engine::Ref<engine::Animator> animator;
};

// A character standing at the origin of `parent`, coloured `shirt`.
Character MakeCharacter(const std::string& name, engine::Transform* parent, engine::Color shirt);
