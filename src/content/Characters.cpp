// A simple character: legs, torso, arms on shoulder and elbow joints, a head on a neck joint and
// two feet that step on the ground, under one animated body.
#include "content/Characters.h"

#include <memory>

#include "content/Animators.h"
#include "content/Build.h"
#include "content/CharacterLife.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "scene/Footstep.h"
#include "scene/HumanIK.h"

using engine::Color;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr float kUpperArm = 0.34f, kForearm = 0.32f;
const Color kSkin(0.95f, 0.8f, 0.65f);

// One arm hanging from the shoulder at `shoulder` (body space); `side` is "Left" or "Right".
CharacterArm AddArm(Transform* body, const std::string& side, Vector3 shoulder, Color sleeve) {
    CharacterArm arm;
    arm.shoulder = content::Child(side + "Shoulder", body, shoulder)->transform();
    content::DrawnBox(side + "UpperArm", arm.shoulder, Vector3(0, -kUpperArm / 2, 0), Vector3(0.12f, kUpperArm, 0.12f), sleeve);
    arm.elbow = content::Child(side + "Elbow", arm.shoulder, Vector3(0, -kUpperArm, 0))->transform();
    content::DrawnBox(side + "Forearm", arm.elbow, Vector3(0, -kForearm / 2, 0), Vector3(0.1f, kForearm, 0.1f), kSkin);
    arm.hand = content::Child(side + "Hand", arm.elbow, Vector3(0, -kForearm, 0))->transform();
    content::DrawnBox(side + "Palm", arm.hand, Vector3(0, -0.04f, 0), Vector3(0.09f, 0.08f, 0.09f), kSkin);
    return arm;
}

// A foot whose small trigger zone plays a step each time it comes down on the ground.
Transform* AddFoot(Transform* body, const std::string& name, Vector3 local) {
    engine::Ref<engine::GameObject> foot = content::Child(name, body, local);
    foot->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto zone = foot->AddComponent<engine::SphereCollider>();
    zone->SetRadius(0.08f);
    zone->SetIsTrigger(true);
    auto source = foot->AddComponent<engine::AudioSource>();
    source->SetClip(engine::AudioClips::Get("footstep"));
    foot->AddComponent<Footstep>();
    return foot->transform();
}

// The behaviours that aim the eyes and the right hand and move the feet.
void AddLife(Character& person, Transform* leftFoot, Transform* rightFoot) {
    engine::Ref<HumanIK> ik = person.body->AddComponent<HumanIK>();
    engine::Ref<CharacterGaze> gaze = person.body->AddComponent<CharacterGaze>();
    gaze->ik = ik;
    gaze->animator = person.animator;
    engine::Ref<Stride> stride = person.body->AddComponent<Stride>();
    stride->animator = person.animator;
    stride->leftFoot = leftFoot;
    stride->rightFoot = rightFoot;
}

}  // namespace

Character MakeCharacter(const std::string& name, engine::Transform* parent, Color shirt) {
    Character person;
    person.body = content::Child(name, parent);
    Transform* body = person.body->transform();
    content::DrawnBox("Legs", body, Vector3(0, 0.45f, 0), Vector3(0.4f, 0.9f, 0.25f), Color(0.2f, 0.2f, 0.3f));
    content::DrawnBox("Torso", body, Vector3(0, 1.2f, 0), Vector3(0.5f, 0.6f, 0.3f), shirt);
    person.rightArm = AddArm(body, "Right", Vector3(0.32f, 1.45f, 0), shirt);
    person.leftArm = AddArm(body, "Left", Vector3(-0.32f, 1.45f, 0), shirt);
    person.neck = content::Child("Neck", body, Vector3(0, 1.5f, 0))->transform();
    content::DrawnBox("Face", person.neck, Vector3(0, 0.15f, 0), Vector3(0.25f, 0.28f, 0.25f), kSkin);
    Transform* leftFoot = AddFoot(body, "LeftFoot", Vector3(-0.1f, 0.06f, 0));
    Transform* rightFoot = AddFoot(body, "RightFoot", Vector3(0.1f, 0.06f, 0));
    person.animator = person.body->AddComponent<engine::Animator>(CharacterAnimator());
    person.animator->SetIKLimb(engine::AvatarIKGoal::RightHand, person.rightArm.shoulder, person.rightArm.elbow,
                               person.rightArm.hand);
    person.animator->SetIKLimb(engine::AvatarIKGoal::LeftHand, person.leftArm.shoulder, person.leftArm.elbow,
                               person.leftArm.hand);
    person.animator->SetIKHead(person.neck);
    AddLife(person, leftFoot, rightFoot);
    // The camera looks at the body's last child while the passenger boards and leaves.
    content::Child("Head", body, Vector3(0, 1.65f, 0));
    return person;
}
