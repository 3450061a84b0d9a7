// The car's parts, from its shape numbers.
#include "content/CarModel.h"

#include <algorithm>
#include <cmath>

#include "content/Build.h"
#include "content/Shapes.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

using engine::Color;
using engine::MaterialRef;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kClearance = 0.28f;  // the body's underside over the ground

// The heights and lengths every part is placed by, worked out once from the shape.
struct Frame {
    // A reference, so a Frame must not outlive the car definition it was made from.
    const CarShape& s;
    float ground;
    // The origin is at the middle of the length: a 4.5 m car runs from z = -2.25 to 2.25.
    float front() const { return s.length / 2; }
    float rear() const { return -s.length / 2; }
    float bottom() const { return ground + kClearance; }
    float nose() const { return ground + s.beltline - 0.08f; }  // the hood falls to the nose
    float tail() const { return ground + s.beltline - 0.03f; }
    float belt() const { return ground + s.beltline - 0.05f; }
    float roof() const { return ground + s.height - 0.05f; }
    // For the saloon the glass starts at 2.25 - 1.2 = 1.05 in front and -2.25 + 0.9 = -1.35
    // behind. The windows' runs then bring the roof to 0.45 and -0.85.
    float cabinFront() const { return front() - s.hood; }
    float cabinRear() const { return rear() + s.trunk; }
    float roofFront() const { return cabinFront() - s.windscreen; }
    float roofRear() const { return cabinRear() + s.rearWindow; }
};

// The rear lights' material is not among these; it is passed beside them because each placed car
// needs its own.
struct Paints {
    MaterialRef body, glass, trim, chrome, headlight, plate;
};

Paints PaintsFor(const CarDefinition& car) {
    // The body paint carries the car's name, and BuildCar in CarTemplates.cpp finds the drawn body
    // as the child "Body Paint " plus that name. Changing the prefix here breaks that lookup.
    return {content::Paint("Paint " + car.name, car.color), content::Paint("CarGlass", Color(0.12f, 0.18f, 0.26f)),
            content::Paint("CarTrim", Color(0.07f, 0.07f, 0.08f)), content::Paint("CarChrome", Color(0.75f, 0.76f, 0.78f)),
            content::Glow("Headlight", Color(0.95f, 0.95f, 0.88f), Color(0.12f, 0.12f, 0.1f), Color(1.6f, 1.5f, 1.2f)),
            content::Paint("NumberPlate", Color(0.92f, 0.92f, 0.86f))};
}

// Each piece is a side outline of (z, height) points, drawn out across the car's width. All three
// outlines run the same way round: forward along the bottom edge, then back along the top.
void AddShell(content::MeshSet& set, const Frame& f, const Paints& p) {
    const CarShape& s = f.s;
    std::vector<Vector2> lower = {
        {f.rear() + 0.12f, f.bottom()}, {f.front() - 0.18f, f.bottom()}, {f.front(), f.bottom() + 0.18f},
        {f.front(), f.nose() - 0.1f},   {f.front() - 0.16f, f.nose()},  {f.rear() + 0.1f, f.tail()},
        {f.rear(), f.tail() - 0.12f},   {f.rear(), f.bottom() + 0.12f}};
    set.Add(p.body, *content::Prism(lower, s.width, 0.14f), engine::Matrix4x4::identity());
    // The glass is a trapezoid, long at the belt and short at the roof, which gives both windows
    // their slope. It is 0.14 m narrower than the body, so it sits 0.07 m in from each side.
    std::vector<Vector2> glass = {{f.cabinRear(), f.belt()}, {f.cabinFront(), f.belt()},
                                  {f.roofFront(), f.roof()}, {f.roofRear(), f.roof()}};
    set.Add(p.glass, *content::Prism(glass, s.width - 0.14f, 0.1f), engine::Matrix4x4::identity());
    // The roof slab starts 0.02 m below the top of the glass and its lower edge reaches 0.04 m
    // past it at both ends, so no gap shows between them.
    std::vector<Vector2> roof = {{f.roofRear() - 0.04f, f.roof() - 0.02f}, {f.roofFront() + 0.04f, f.roof() - 0.02f},
                                 {f.roofFront(), f.roof() + 0.05f}, {f.roofRear(), f.roof() + 0.05f}};
    set.Add(p.body, *content::Prism(roof, s.width - 0.1f, 0.06f), engine::Matrix4x4::identity());
    // Pillars split a long glasshouse into windows.
    float roofLength = f.roofFront() - f.roofRear();
    // A 1.3 m roof gives ceil(1.44) = 2 windows and so one pillar; a roof of 0.9 m or less gets
    // none.
    int windows = std::max(1, static_cast<int>(std::ceil(roofLength / 0.9f)));
    for (int i = 1; i < windows; ++i) {
        // Counting from 1 leaves out both ends of the roof. The saloon's one pillar stands at
        // -0.85 + 1.3 / 2 = -0.2.
        float z = f.roofRear() + roofLength * static_cast<float>(i) / static_cast<float>(windows);
        // One box crosses the whole car and serves both sides; being 0.02 m wider than the glass,
        // it stands 0.01 m proud of it on each side.
        set.Box(p.body, Vector3(0, (f.belt() + f.roof()) / 2, z), Vector3(s.width - 0.12f, f.roof() - f.belt(), 0.12f));
    }
}

void AddFrontAndBack(content::MeshSet& set, const Frame& f, const Paints& p, const MaterialRef& tail) {
    const float w = f.s.width;
    // The same box serves both ends, 0.02 m wider than the body on each side.
    for (float z : {f.front() - 0.06f, f.rear() + 0.06f})
        set.Box(p.trim, Vector3(0, f.bottom() + 0.1f, z), Vector3(w + 0.04f, 0.16f, 0.2f));
    set.Box(p.trim, Vector3(0, f.nose() - 0.22f, f.front()), Vector3(w * 0.42f, 0.12f, 0.04f));
    for (float side : {-1.0f, 1.0f}) {
        set.Box(p.headlight, Vector3(side * (w / 2 - 0.3f), f.nose() - 0.13f, f.front() - 0.01f), Vector3(0.38f, 0.12f, 0.06f));
        set.Box(tail, Vector3(side * (w / 2 - 0.27f), f.tail() - 0.13f, f.rear() + 0.01f), Vector3(0.34f, 0.12f, 0.06f));
        // On a 1.8 m wide body this box spans 0.88 to 1.04 m from the middle, so its inner 0.02 m
        // is sunk in the side at 0.9 and it does not float.
        set.Box(p.body, Vector3(side * (w / 2 + 0.06f), f.belt() + 0.06f, f.cabinFront() - 0.12f), Vector3(0.16f, 0.1f, 0.12f));
    }
    // The plate's lower edge is 0.195 m above the underside, just over the bumper's top at 0.18 m,
    // so the bumper does not hide it.
    for (float z : {f.front() + 0.005f, f.rear() - 0.005f})
        set.Box(p.plate, Vector3(0, f.bottom() + 0.25f, z), Vector3(0.46f, 0.11f, 0.02f));
}

void AddExtras(content::MeshSet& set, const Frame& f, const Paints& p) {
    const CarShape& s = f.s;
    float roofMiddle = (f.roofFront() + f.roofRear()) / 2;
    if (s.sign) {
        MaterialRef sign = content::Glow("TaxiSign", Color(1.0f, 0.86f, 0.25f), Color(0.15f, 0.12f, 0.02f), Color(1.3f, 1.0f, 0.35f));
        // The box is 0.18 m high, so its underside lies at 0.05 m above roof(), exactly on top of
        // the roof slab from AddShell.
        set.Box(sign, Vector3(0, f.roof() + 0.14f, roofMiddle), Vector3(0.62f, 0.18f, 0.26f));
    }
    if (s.checker) {
        float z0 = f.cabinRear() + 0.1f, z1 = f.cabinFront() - 0.1f;
        // The saloon's belt has 2.2 m to fill, which gives 9 squares. Each is 0.12 m long in a
        // step of 0.24 m, so gaps and squares are equal; the 0.06 m added below is half a square.
        int squares = static_cast<int>((z1 - z0) / 0.24f);
        for (int i = 0; i < squares; ++i)
            for (float side : {-1.0f, 1.0f})
                set.Box(p.trim, Vector3(side * (s.width / 2 - 0.01f), f.belt() - 0.1f, z0 + 0.24f * static_cast<float>(i) + 0.06f),
                        Vector3(0.04f, 0.12f, 0.12f));
    }
    if (s.spoiler) {
        // The blade rests on two struts that start 0.01 m inside the tail's height and end within
        // the blade's thickness, so the three boxes join without gaps.
        set.Box(p.body, Vector3(0, f.tail() + 0.2f, f.rear() + 0.2f), Vector3(s.width - 0.1f, 0.05f, 0.32f));
        for (float side : {-0.55f, 0.55f})
            set.Box(p.trim, Vector3(side, f.tail() + 0.09f, f.rear() + 0.22f), Vector3(0.06f, 0.2f, 0.1f));
    }
}

// With a wheel radius of 0.35 and the saloon's beltline of 0.95, the room under the nose is 0.87 -
// 0.38 = 0.49, held to the upper limit of 0.44. At a beltline of 0.5 only 0.04 is left and the
// lower limit of 0.38 wins, so the arch still shows around the tyre.
void AddArches(content::MeshSet& set, const CarDefinition& car, const Frame& f, const Paints& p) {
    float r = car.tuning.wheelRadius;
    // An arch rounds over its wheel, kept under the hood line of a low car.
    float arch = std::clamp(f.nose() - f.ground - r - 0.03f, r + 0.03f, r + 0.09f);
    // Wheels 0 and 2 are the left ones, front and rear. One disc spans the full width and serves
    // both sides, so the right wheels must have the same z as the left.
    for (int axle : {0, 2}) {
        float z = car.tuning.wheelPositions[static_cast<std::size_t>(axle)].z;
        set.Add(p.trim, *content::Disc(arch, f.s.width + 0.01f), engine::Matrix4x4::Translate(Vector3(0, f.ground + r, z)));
    }
}

// A wheel: tyre, rim with two spokes that show it turning, and a hub.
engine::Ref<engine::GameObject> Wheel(const CarDefinition& car, engine::Transform* parent, Vector3 at) {
    float r = car.tuning.wheelRadius;
    engine::Ref<engine::GameObject> wheel = content::Child("Wheel", parent, at);
    // The parts are shared between wheels of equal radius, so the key must name everything the
    // builder depends on; here that is `r` alone.
    const content::MeshSet& look = content::SharedParts("Wheel " + std::to_string(r), [r](content::MeshSet& set) {
        // The widths grow towards the middle, with tyre 0.25, rim 0.26, spokes 0.27 and hub 0.28,
        // so each part stands out of the one around it instead of being hidden inside.
        set.Add(content::Paint("Tyre", Color(0.06f, 0.06f, 0.06f)), *content::Disc(r, 0.25f), engine::Matrix4x4::identity());
        MaterialRef chrome = content::Paint("CarChrome", Color(0.75f, 0.76f, 0.78f));
        set.Add(chrome, *content::Disc(r * 0.62f, 0.26f), engine::Matrix4x4::identity());
        // Each bar runs through the centre and reaches 0.575 of the radius, inside the rim's 0.62;
        // the two crossed bars look like four arms.
        for (float angle : {0.0f, 90.0f})
            set.Box(content::Paint("Spoke", Color(0.35f, 0.36f, 0.38f)), Vector3(), Vector3(0.27f, r * 1.15f, 0.07f),
                    Quaternion::Euler(angle, 0, 0));
        set.Add(content::Paint("CarTrim", Color(0.07f, 0.07f, 0.08f)), *content::Disc(r * 0.18f, 0.28f),
                engine::Matrix4x4::identity());
    });
    // The meshes are shared, but they hang under this wheel's own object, so each wheel can steer
    // and spin by itself.
    look.EmitShared("Wheel", wheel->transform());
    return wheel;
}

// The headlights' beam on the road ahead after dark, and the patch of shade under the car where
// the quality draws no shadow map.
void AddLightsAndShadow(const CarDefinition& car, const Frame& f, engine::Transform* parent) {
    engine::Ref<engine::GameObject> beam = content::Child("HeadlightBeam", parent, Vector3(0, f.nose() - 0.1f, f.front() + 0.1f));
    // Tilted 9 degrees down: from the saloon's 0.77 m above the ground, the middle of the beam
    // meets a flat road about 4.9 m ahead.
    beam->transform()->SetLocalRotation(Quaternion::Euler(9, 0, 0));
    engine::Ref<engine::Light> light = beam->AddComponent<engine::Light>(engine::LightType::Spot, Color(1.0f, 0.93f, 0.75f), 3.2f);
    light->range = 34;
    light->spotAngle = 56;
    light->onlyAtNight = true;
    // The shade goes on the car's own object and reaches 0.25 m past each side and 0.2 m past each
    // end.
    parent->gameObject()->AddComponent<engine::BlobShadow>(Vector3(0, f.ground, 0),
                                                         Vector2(car.shape.width + 0.5f, car.shape.length + 0.4f));
}

}  // namespace

// CarLights puts this into the material's emission; the faint glow after dark is the separate
// nightEmission set in BuildCarModel.
Color TailLightGlow(bool braking) { return braking ? Color(1.6f, 0.08f, 0.05f) : Color(0, 0, 0, 1); }

// The body's meshes for one car and ground height, built the first time that car is placed. The
// rear lights are drawn with `sharedTail` there, which each copy swaps for a material of its own.
const content::MeshSet& BodyParts(const CarDefinition& car, float groundY, const MaterialRef& sharedTail) {
    // The key holds only the name and the ground height, so cars need distinct names: a second car
    // with the same name would be given the first one's body.
    return content::SharedParts("Car " + car.name + " " + std::to_string(groundY), [&](content::MeshSet& set) {
        Frame f{car.shape, groundY};
        Paints paints = PaintsFor(car);
        AddShell(set, f, paints);
        AddFrontAndBack(set, f, paints, sharedTail);
        AddExtras(set, f, paints);
        AddArches(set, car, f, paints);
    });
}

CarModel BuildCarModel(const CarDefinition& car, engine::Transform* parent, float groundY) {
    Frame f{car.shape, groundY};
    // Static because the cached body keeps this very reference and `ownTail` compares against it.
    // A new one on each call would match only the first car built, and later ones would be left
    // without tailLights.
    static const MaterialRef sharedTail = engine::Material::Create("TailLight", Color(0.75f, 0.05f, 0.05f));
    MaterialRef tail = engine::Material::Create("TailLight", Color(0.75f, 0.05f, 0.05f));
    tail->nightEmission = Color(0.55f, 0.02f, 0.02f);
    CarModel model;
    AddLightsAndShadow(car, f, parent);
    auto ownTail = [&](const MaterialRef& m) { return m == sharedTail ? tail : m; };
    // The part that comes out with `tail` holds the rear lights; its renderer is what AddBody
    // hands to CarLights.
    for (const engine::Ref<engine::GameObject>& part : BodyParts(car, groundY, sharedTail).EmitShared("Body", parent, true, ownTail))
        if (part->GetComponent<engine::MeshRenderer>()->sharedMaterial() == tail)
            model.tailLights = part->GetComponent<engine::MeshRenderer>();
    for (std::size_t w = 0; w < model.wheels.size(); ++w) {
        Vector3 at = car.tuning.wheelPositions[w];
        // The height in wheelPositions is not used: the centre goes one radius above the ground so
        // that the tyre touches it. With the ground at -0.7 and a radius of 0.35 that is -0.35.
        model.wheels[w] = Wheel(car, parent, Vector3(at.x, groundY + car.tuning.wheelRadius, at.z));
    }
    return model;
}
