// A simple character: legs, torso and head boxes under one animated body.
#include "content/Characters.h"

#include "content/Animators.h"
#include "content/Build.h"
#include "platform/animation/Animator.h"

using engine::Color;
using engine::Vector3;

Character MakeCharacter(const std::string& name, engine::Transform* parent, Color shirt) {
    Character person;
    person.body = content::Child(name, parent);
    engine::Transform* body = person.body->transform();
    content::DrawnBox("Legs", body, Vector3(0, 0.45f, 0), Vector3(0.4f, 0.9f, 0.25f), Color(0.2f, 0.2f, 0.3f));
    content::DrawnBox("Torso", body, Vector3(0, 1.2f, 0), Vector3(0.5f, 0.6f, 0.3f),
                      shirt);
    content::DrawnBox("Face", body, Vector3(0, 1.65f, 0), Vector3(0.25f, 0.28f, 0.25f), Color(0.95f, 0.8f, 0.65f));
    person.animator = person.body->AddComponent<engine::Animator>(CharacterAnimator());
    // The camera looks at the body's last child while the passenger boards and leaves.
    content::Child("Head", body, Vector3(0, 1.65f, 0));
    return person;
}
