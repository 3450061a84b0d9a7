// Building a level's objects from its data.
#include "content/LevelTemplates.h"

#include "content/Animators.h"
#include "content/Build.h"
#include "content/Characters.h"
#include "content/CoinPickup.h"
#include "content/CarTemplates.h"
#include "content/PursuitCar.h"
#include "content/Shapes.h"
#include "gameplay/DropLocation.h"
#include "gameplay/Level.h"
#include "gameplay/PassengerController.h"
#include "gameplay/PoliceMovement.h"
#include "hud/Quest.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "scene/Rotator.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace {

// Pick-up and drop-off triggers cover the lane beside their place and are about twice a car's
// length, so a car stops inside them without creeping.
const Vector3 kZoneSize(5, 3, 10);

// Multiplies only the colour channels and sets alpha to 1, so the glow terms of a see-through disc
// or beam are dimmed by `k` and not by their own transparency.
Color Scaled(const Color& c, float k) { return Color(c.r * k, c.g * k, c.b * k, 1); }

// The place is in world space but is handed over as the child's position and heading under
// `parent`. The two agree only while the parent sits unturned at the origin, so a level's root and
// its containers must not be offset when the level is built.
Ref<GameObject> Placed(const std::string& name, Transform* parent, const RoadPlace& place) {
    return content::Child(name, parent, place.position, place.heading);
}

// The mark of a zone on the road, painted in the zone's own colour (`kind` names it): a glowing
// disc inside a ring of bright dashes, a faint column of light that shows it from afar, and a
// particle glow.
Ref<GameObject> Marker(Transform* parent, Vector3 local, Color color, const std::string& kind) {
    Ref<GameObject> marker = content::Child("Marker", parent, local);
    // A level has several markers of a kind, and every level has them: the look is built once.
    const std::string key = "Marker " + kind + " " + std::to_string(color.r) + " " + std::to_string(color.g) + " " +
                            std::to_string(color.b);
    // The key has to carry whatever the builder reads that can differ between calls, here `kind`
    // and the colour. If a new input were left out of it, a later marker would be given the look
    // built for an earlier one.
    const content::MeshSet& look = content::SharedParts(key, [&](content::MeshSet& look) {
        Color soft(color.r, color.g, color.b, 0.55f);
        look.Add(content::Glow(kind + "Disc", soft, Scaled(color, 0.25f), Scaled(color, 0.4f)),
                 *engine::Mesh::Cylinder(2.4f, 0.05f, 28), engine::Matrix4x4::identity());
        engine::MaterialRef ring = content::Glow(kind + "Ring", color, Scaled(color, 0.6f), Scaled(color, 0.9f));
        // Sixteen dashes at steps of 22.5 degrees close the full circle. The same turn moves a
        // dash around the ring and rotates its box, so its long side stays along the ring: dash 4
        // is turned 90 degrees and ends up 2.75 to the side of the centre.
        for (int i = 0; i < 16; ++i) {
            float a = static_cast<float>(i) * 22.5f;
            engine::Quaternion turn = engine::Quaternion::Euler(0, a, 0);
            look.Box(ring, turn * Vector3(0, 0.03f, 2.75f), Vector3(0.7f, 0.06f, 0.22f), turn);
        }
        Color faint(color.r, color.g, color.b, 0.16f);
        // The column is 7 high and is raised by half of that, so its foot stands on the marker
        // instead of sinking below the road.
        look.Add(content::Glow(kind + "Beam", faint, Scaled(color, 0.35f), Scaled(color, 0.5f)),
                 *engine::Mesh::Cylinder(2.0f, 7.0f, 20), engine::Matrix4x4::Translate(Vector3(0, 3.5f, 0)));
    });
    look.EmitShared("Mark", marker->transform(), false);
    Ref<engine::ParticleSystem> glow = marker->AddComponent<engine::ParticleSystem>();
    glow->startColor = color;
    glow->startSpeed = 0.6f;
    glow->startLifetime = 1.5f;
    glow->startSize = 0.3f;
    return marker;
}

// The result keeps the order of `data.dropZones`, which AddPassenger relies on when it looks up a
// zone by the passenger's own index.
std::vector<Ref<DropLocation>> AddZones(const LevelData& data, Transform* container) {
    std::vector<Ref<DropLocation>> zones;
    for (size_t i = 0; i < data.dropZones.size(); ++i) {
        const DropZoneData& z = data.dropZones[i];
        Ref<GameObject> zone = Placed("DropLocation" + std::to_string(i), container, z.place);
        // The centre is at half the box's height of 3, so the trigger reaches from the road up to
        // 3 m.
        content::TriggerBox(*zone, Vector3(0, 1.5f, 0), kZoneSize);
        // Child 0 is the walk point, child 1 the marker.
        content::Child("WalkPoint", zone->transform(), zone->transform()->InverseTransformPoint(z.walkPoint.position));
        Marker(zone->transform(), Vector3(0, 0.03f, 0), Color(0.2f, 0.9f, 0.3f), "DropOff");
        zones.push_back(zone->AddComponent<DropLocation>());
    }
    return zones;
}

std::vector<Ref<GameObject>> AddOfficers(int count, Transform* parent) {
    std::vector<Ref<GameObject>> officers;
    for (int i = 0; i < count; ++i) {
        Character officer = MakeCharacter("Officer", parent, Color(0.1f, 0.2f, 0.6f));
        officer.body->transform()->SetLocalPosition(Vector3(0.3f, 0, i % 2 ? 1.2f : -1.2f) * static_cast<float>(1 + i / 2));
        Ref<PoliceMovement> movement = officer.body->AddComponent<PoliceMovement>();
        movement->anims = officer.animator;
        movement->moveSpeed = 4.0f;
        officers.push_back(officer.body);
    }
    return officers;
}

// Passenger `i` belongs to zone `i`. With an escort, `zones` must therefore hold an entry at that
// index, and the zones must already have their children.
void AddPassenger(const LevelData& data, size_t i, Transform* parent, const std::vector<Ref<DropLocation>>& zones) {
    const PassengerData& p = data.passengers[i];
    Ref<GameObject> root = Placed("Passenger" + std::to_string(i), parent, p.place);
    // The passenger waits on the pavement to the right of travel; its trigger covers the lane
    // beside it, 4.5 m to its left.
    content::TriggerBox(*root, Vector3(-4.5f, 1.5f, 0), kZoneSize);
    // The blue channel grows with the index, 0.2 for the first passenger and 0.4 for the second,
    // so passengers of one level can be told apart.
    Character body = MakeCharacter("Body", root->transform(), Color(0.8f, 0.3f, 0.2f + 0.2f * static_cast<float>(i)));
    Ref<GameObject> zoneMark = Marker(root->transform(), Vector3(-4.5f, 0.03f, 0), Color(1.0f, 0.8f, 0.1f), "PickUp");
    Ref<PassengerController> passenger = root->AddComponent<PassengerController>();
    passenger->passengerAnim = body.animator;
    passenger->pickUpZone = zoneMark;
    passenger->range = p.range;
    passenger->p_FairPrice = p.fare;
    passenger->p_ExitMoveSpeed = 2.5f;
    // The escort fields are filled only here; a passenger without officers keeps the controller's
    // defaults. Child 0 of the zone is its walk point, so the order in which AddZones creates the
    // children matters.
    if (p.officers > 0) {
        passenger->multipassengerCheck = true;
        passenger->police_Character = AddOfficers(p.officers, root->transform());
        passenger->walkpoint = zones[i]->gameObject()->transform()->GetChild(0);
    }
}

// Builds a gate centred on its place, with a trigger as wide as the road, so it covers the road
// from edge to edge when the place is on the centre line.
void AddCheckpoint(const CheckpointData& c, size_t i, Transform* parent, float roadWidth) {
    Ref<GameObject> checkpoint = Placed("Checkpoint" + std::to_string(i), parent, c.place);
    checkpoint->SetTag("police");
    content::TriggerBox(*checkpoint, Vector3(0, 1.5f, 0), Vector3(roadWidth, 3, 2));
    checkpoint->AddComponent<engine::Animator>(CheckpointAnimator());
    // The posts stand just off the road. For a road 10 wide they are centred at 5.6 on either
    // side, with outer faces at 5.8, and the sign's width of 11.6 ends flush with them.
    const float side = roadWidth / 2 + 0.6f;
    content::DrawnBox("Post", checkpoint->transform(), Vector3(-side, 1.5f, 0), Vector3(0.4f, 3, 0.4f), Color(0.9f, 0.1f, 0.1f));
    content::DrawnBox("Post", checkpoint->transform(), Vector3(side, 1.5f, 0), Vector3(0.4f, 3, 0.4f), Color(0.9f, 0.1f, 0.1f));
    content::DrawnBox("Sign", checkpoint->transform(), Vector3(0, 3.2f, 0), Vector3(roadWidth + 1.6f, 0.5f, 0.2f), Color(0.1f, 0.2f, 0.6f));
    for (int k = 0; k < c.officers; ++k) {
        Character officer = MakeCharacter("Officer", checkpoint->transform(), Color(0.1f, 0.2f, 0.6f), CharacterRole::Guard);
        // Even officers stand on the left and odd ones on the right, 0.8 m outside the posts, so
        // the default two guard one side each.
        officer.body->transform()->SetLocalPosition(Vector3(k % 2 ? side + 0.8f : -side - 0.8f, 0, 1.0f));
    }
}

void AddObstacle(const ObstacleData& o, size_t i, Transform* parent) {
    // A kind other than "cone" or "crate" gets the barrier's size, and likewise its colour and
    // mass below.
    Vector3 size = o.kind == "cone" ? Vector3(0.5f, 0.8f, 0.5f) : o.kind == "crate" ? Vector3(1.2f, 1.2f, 1.2f) : Vector3(2.5f, 1.0f, 0.4f);
    Color color = o.kind == "cone" ? Color(1, 0.5f, 0) : o.kind == "crate" ? Color(0.6f, 0.45f, 0.25f) : Color(0.9f, 0.9f, 0.9f);
    Ref<GameObject> obstacle = Placed("Obstacle" + std::to_string(i), parent, o.place);
    obstacle->SetTag("Obstacle");
    // The box and its collider are centred on the object's origin, so the object is raised by half
    // its height to rest on the road: a crate 1.2 high is lifted by 0.6.
    obstacle->transform()->SetLocalPosition(obstacle->transform()->localPosition() + Vector3(0, size.y / 2, 0));
    content::DrawnBox("Look", obstacle->transform(), Vector3(), size, color);
    obstacle->AddComponent<engine::BoxCollider>()->SetSize(size);
    Ref<engine::Rigidbody> body = obstacle->AddComponent<engine::Rigidbody>();
    // The mass plays no part while the body is kinematic; it counts once the body is released.
    body->SetMass(o.kind == "crate" ? 40.0f : 15.0f);
    body->SetIsKinematic(true);  // stands until the taxi knocks it away
}

void AddCoin(const RoadPlace& place, size_t i, Transform* parent) {
    Ref<GameObject> coin = Placed("Coin" + std::to_string(i), parent, place);
    // The trigger belongs to the coin's root and not to the spinning child. Its radius of 2 is far
    // larger than the drawn coin's 0.6, so a car collects the coin by passing close to it.
    coin->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    coin->GetComponent<engine::SphereCollider>()->SetRadius(2.0f);
    coin->GetComponent<engine::SphereCollider>()->SetCenter(Vector3(0, 1, 0));
    // The coin stands on its edge and spins about the vertical: its spinner's z axis points up.
    Ref<GameObject> spin = content::Child("Spin", coin->transform(), Vector3(0, 1, 0));
    spin->transform()->SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));
    spin->AddComponent<Rotator>();
    content::DrawnCylinder("Look", spin->transform(), Vector3(), 0.6f, 0.15f, Color(1, 0.85f, 0.1f));
    coin->AddComponent<CoinPickup>();
}

// Pursuit cars share one group, so a single SetActive starts them together. The level gets both
// the group and its transform.
void AddPursuit(const LevelData& data, Level& level, Transform* root) {
    Ref<GameObject> group = content::Child("PoliceAI", root);
    for (size_t i = 0; i < data.pursuit.size(); ++i) MakePursuitCar(group->transform(), data.pursuit[i].place.position, data.pursuit[i].place.heading);
    group->SetActive(false);  // the checkpoint's fine sets them on the taxi
    level.policeAI = group;
    level.policeAIContainer = group->transform();
}

// Fills an empty root with the level. Drop-off zones have to come before passengers, since an
// escorted passenger takes its walk point from a finished zone.
void BuildLevel(const LevelData& data, float roadWidth, GameObject& root) {
    Transform* t = root.transform();
    Ref<Level> level = root.AddComponent<Level>();
    Ref<Quest> quest = root.AddComponent<Quest>();
    quest->isBonusLevel = data.bonusLevel;
    quest->bonusLevelTotalCoins = data.bonusTotalCoins;
    level->trophyLevel = data.trophyLevel;
    level->bonusLevel = data.bonusLevel;
    level->startPosition = Placed("StartPoint", t, data.start)->transform();
    // The car's origin rides above the road on its wheels.
    level->startPosition->SetLocalPosition(level->startPosition->localPosition() + Vector3(0, kCarRideHeight, 0));
    level->dropLocationsContainer = content::Child("DropLocations", t)->transform();
    std::vector<Ref<DropLocation>> zones = AddZones(data, level->dropLocationsContainer.Get());
    for (size_t i = 0; i < data.passengers.size(); ++i) AddPassenger(data, i, t, zones);
    for (size_t i = 0; i < data.checkpoints.size(); ++i) AddCheckpoint(data.checkpoints[i], i, t, roadWidth);
    for (size_t i = 0; i < data.obstacles.size(); ++i) AddObstacle(data.obstacles[i], i, t);
    for (size_t i = 0; i < data.coins.size(); ++i) AddCoin(data.coins[i], i, t);
    // Without pursuit cars no group is made and the level's `policeAI` fields stay as they were,
    // so code using them must allow for that.
    if (!data.pursuit.empty()) AddPursuit(data, *level, t);
}

}  // namespace

// The builder keeps its own copy of the level data and takes just the road width from the city, so
// neither argument has to outlive this call.
engine::Prefab MakeLevelTemplate(const LevelData& level, const CityLayout& city) {
    return engine::Prefab("Level" + std::to_string(level.number),
                          [level, width = city.roadWidth](GameObject& root) { BuildLevel(level, width, root); });
}

void RegisterLevelTemplates(const CityLayout& city) {
    // Every file is read now, not when its level is played, so a bad one ends the loop at once;
    // levels with lower numbers are registered by then, later ones are not.
    for (int n = 0; n < kLevelCount; ++n) {
        engine::Resources::Register("Levels/Level" + std::to_string(n),
                                    MakeLevelTemplate(LoadLevel(n, city), city));
    }
}
