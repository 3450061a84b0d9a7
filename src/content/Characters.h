// People of the levels: a jointed body dressed in one of a few looks, with the character
// animator, a rig that poses its joints by state, the IK pass bending the same joints, feet that
// step on the ground, and its head point as the body's last child.
#pragma once

#include <string>

#include "content/CharacterRig.h"
#include "platform/core/Core.h"

// What a person does with its eyes and hands: a rider watches the taxi and reaches for its
// door; a guard at a checkpoint watches the taxi and signals to it.
enum class CharacterRole { Rider, Guard };

struct Character {
    engine::Ref<engine::GameObject> body;  // carries the animator; moved and re-parented in play
    engine::Ref<engine::Animator> animator;
    engine::Ref<CharacterRig> rig;
};

// A character standing at the origin of `parent`, coloured `shirt`.
Character MakeCharacter(const std::string& name, engine::Transform* parent, engine::Color shirt,
                        CharacterRole role = CharacterRole::Rider);
