// People: a jointed body (hips, spine, neck; shoulders, elbows and wrists; hips, knees and
// ankles) with boxes for its parts, dressed in one of a few looks, posed by its rig and bent by
// its IK pass, with feet that step on the ground.
#include "content/Characters.h"

#include <cmath>
#include <cstdio>

#include "content/Animators.h"
#include "content/Build.h"
#include "content/CharacterLife.h"
#include "content/CharacterRig.h"
#include "content/Shapes.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "scene/Footstep.h"
#include "scene/HumanIK.h"

using engine::Color;
using engine::MaterialRef;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace {

struct Clothes {
    MaterialRef skin, hair, shirt, trousers, shoes;
    bool cap = false;
};

// A material per colour, named by it, so that people dressed alike share it and are drawn
// together.
MaterialRef Cloth(const char* part, Color c) {
    char name[64];
    std::snprintf(name, sizeof name, "%s %.1f %.1f %.1f", part, c.r, c.g, c.b);
    return content::Paint(name, Color(std::round(c.r * 10) / 10, std::round(c.g * 10) / 10, std::round(c.b * 10) / 10));
}

// One of a few looks, the same every time for a person standing at the same place.
Clothes Dress(const std::string& name, Transform* parent, Color shirt) {
    static const Color skins[] = {{0.96f, 0.8f, 0.66f}, {0.8f, 0.6f, 0.45f}, {0.48f, 0.32f, 0.22f}};
    static const Color hairs[] = {{0.1f, 0.08f, 0.06f}, {0.45f, 0.28f, 0.12f}, {0.85f, 0.7f, 0.4f}, {0.6f, 0.6f, 0.6f}};
    static const Color legs[] = {{0.2f, 0.22f, 0.34f}, {0.35f, 0.28f, 0.2f}, {0.15f, 0.15f, 0.15f}};
    const Vector3 at = parent ? parent->position() : Vector3();
    const auto pick = static_cast<unsigned>(std::fabs(at.x * 7.3f + at.z * 3.1f + static_cast<float>(name.size()) * 11.0f));
    const bool officer = name == "Officer";
    Clothes c;
    c.skin = Cloth("Skin", skins[pick % 3]);
    c.hair = officer ? Cloth("Cap", Color(0.06f, 0.08f, 0.22f)) : Cloth("Hair", hairs[(pick / 3) % 4]);
    c.shirt = Cloth("Shirt", shirt);
    c.trousers = Cloth("Trousers", officer ? Color(0.08f, 0.1f, 0.25f) : legs[(pick / 12) % 3]);
    c.shoes = Cloth("Shoes", Color(0.1f, 0.08f, 0.07f));
    c.cap = officer;
    return c;
}

void Part(const std::string& name, Transform* joint, Vector3 local, Vector3 size, const MaterialRef& m) {
    Ref<engine::GameObject> part = content::Child(name, joint, local);
    part->AddComponent<engine::MeshFilter>(engine::Mesh::Box(size));
    part->AddComponent<engine::MeshRenderer>(m);
}

Transform* Joint(const std::string& name, Transform* parent, Vector3 local) {
    return content::Child(name, parent, local)->transform();
}

// An arm hanging from its shoulder on the spine; `side` is "Left" or "Right".
CharacterRig::Limb Arm(const std::string& side, float x, Transform* spine, const Clothes& c) {
    CharacterRig::Limb arm;
    arm.upper = Joint(side + "Shoulder", spine, Vector3(x, 0.48f, 0));
    Part("UpperArm", arm.upper.Get(), Vector3(0, -0.16f, 0), Vector3(0.11f, 0.34f, 0.12f), c.shirt);
    arm.middle = Joint(side + "Elbow", arm.upper.Get(), Vector3(0, -0.34f, 0));
    Part("Forearm", arm.middle.Get(), Vector3(0, -0.15f, 0), Vector3(0.09f, 0.31f, 0.1f), c.skin);
    arm.end = Joint(side + "Hand", arm.middle.Get(), Vector3(0, -0.32f, 0));
    Part("Palm", arm.end.Get(), Vector3(0, -0.04f, 0), Vector3(0.08f, 0.08f, 0.09f), c.skin);
    return arm;
}

// A foot whose small trigger zone plays a step each time it comes down on the ground.
void StepZone(Transform* ankle) {
    engine::GameObject& foot = *content::Child("StepZone", ankle);
    foot.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto zone = foot.AddComponent<engine::SphereCollider>();
    zone->SetRadius(0.08f);
    zone->SetIsTrigger(true);
    foot.AddComponent<engine::AudioSource>()->SetClip(engine::AudioClips::Get("footstep"));
    foot.AddComponent<Footstep>();
}

// A leg from its hip joint on the pelvis down to the ankle, whose shoe points forwards.
CharacterRig::Limb Leg(const std::string& side, float x, Transform* hips, const Clothes& c) {
    CharacterRig::Limb leg;
    leg.upper = Joint(side + "Hip", hips, Vector3(x, -0.05f, 0));
    Part("Thigh", leg.upper.Get(), Vector3(0, -0.22f, 0), Vector3(0.15f, 0.44f, 0.17f), c.trousers);
    leg.middle = Joint(side + "Knee", leg.upper.Get(), Vector3(0, -0.44f, 0));
    Part("Shin", leg.middle.Get(), Vector3(0, -0.2f, 0), Vector3(0.13f, 0.4f, 0.15f), c.trousers);
    leg.end = Joint(side + "Foot", leg.middle.Get(), Vector3(0, -0.4f, 0));
    Part("Shoe", leg.end.Get(), Vector3(0, -0.02f, 0.05f), Vector3(0.13f, 0.08f, 0.26f), c.shoes);
    StepZone(leg.end.Get());
    return leg;
}

void Head(Transform* neck, const Clothes& c) {
    Part("Face", neck, Vector3(0, 0.15f, 0), Vector3(0.22f, 0.26f, 0.24f), c.skin);
    Part("Hair", neck, Vector3(0, 0.28f, -0.02f), Vector3(0.24f, 0.07f, 0.27f), c.hair);
    for (float x : {-0.05f, 0.05f})
        Part("Eye", neck, Vector3(x, 0.17f, 0.121f), Vector3(0.04f, 0.035f, 0.01f), content::Paint("Eyes", Color(0.08f, 0.08f, 0.1f)));
    if (c.cap) Part("CapPeak", neck, Vector3(0, 0.26f, 0.15f), Vector3(0.22f, 0.03f, 0.1f), c.hair);
    else Part("HairBack", neck, Vector3(0, 0.18f, -0.12f), Vector3(0.23f, 0.2f, 0.04f), c.hair);
}

void BuildBody(CharacterRig& rig, Transform* body, const Clothes& c) {
    rig.hips = Joint("Hips", body, Vector3(0, 0.93f, 0));
    Part("Pelvis", rig.hips.Get(), Vector3(0, 0, 0), Vector3(0.36f, 0.18f, 0.22f), c.trousers);
    rig.spine = Joint("Spine", rig.hips.Get(), Vector3(0, 0.08f, 0));
    Part("Torso", rig.spine.Get(), Vector3(0, 0.27f, 0), Vector3(0.42f, 0.52f, 0.24f), c.shirt);
    rig.neck = Joint("Neck", rig.spine.Get(), Vector3(0, 0.56f, 0));
    Head(rig.neck.Get(), c);
    rig.leftArm = Arm("Left", -0.27f, rig.spine.Get(), c);
    rig.rightArm = Arm("Right", 0.27f, rig.spine.Get(), c);
    rig.leftLeg = Leg("Left", -0.11f, rig.hips.Get(), c);
    rig.rightLeg = Leg("Right", 0.11f, rig.hips.Get(), c);
}

// The behaviours that aim the eyes, hands and feet for the IK pass, with the places they aim
// at that belong to the body.
void AddLife(const Character& person, CharacterRole role) {
    Transform* body = person.body->transform();
    Ref<HumanIK> ik = person.body->AddComponent<HumanIK>();
    Ref<FootPlanting> feet = person.body->AddComponent<FootPlanting>();
    feet->ik = ik, feet->animator = person.animator, feet->rig = person.rig;
    feet->leftSpot = content::Child("LeftFootSpot", body)->transform();
    feet->rightSpot = content::Child("RightFootSpot", body)->transform();
    if (role == CharacterRole::Guard) {
        Ref<CheckpointWatch> watch = person.body->AddComponent<CheckpointWatch>();
        watch->ik = ik;
        // A flat hand held up over the shoulder, and the fingers at the brow.
        watch->signalSpot = content::Child("SignalSpot", body, Vector3(0.3f, 2.0f, 0.18f))->transform();
        watch->saluteSpot = content::Child("SaluteSpot", body, Vector3(0.1f, 1.76f, 0.16f))->transform();
        if (body->parent()) watch->checkpoint = body->parent()->GetComponent<engine::Animator>();
        return;
    }
    Ref<CharacterGaze> gaze = person.body->AddComponent<CharacterGaze>();
    gaze->ik = ik, gaze->animator = person.animator;
}

}  // namespace

Character MakeCharacter(const std::string& name, engine::Transform* parent, Color shirt, CharacterRole role) {
    Character person;
    person.body = content::Child(name, parent);
    Transform* body = person.body->transform();
    person.animator = person.body->AddComponent<engine::Animator>(CharacterAnimator());
    person.rig = person.body->AddComponent<CharacterRig>();
    person.rig->animator = person.animator;
    const Vector3 at = parent ? parent->position() : Vector3();
    person.rig->phase = std::fmod(std::fabs(at.x * 0.37f + at.z * 0.61f), 5.0f);
    BuildBody(*person.rig, body, Dress(name, parent, shirt));
    person.rig->GiveJointsToIK();
    AddLife(person, role);
    person.body->AddComponent<engine::BlobShadow>(Vector3(0, 0.0f, 0), engine::Vector2(0.7f, 0.55f));
    // The camera looks at the body's last child while the passenger boards and leaves.
    content::Child("Head", body, Vector3(0, 1.65f, 0));
    return person;
}
