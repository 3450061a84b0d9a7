// The city's look around its colliders: building fronts and roofs, kerbs, street lamps, benches,
// street trees, traffic lights, crossings, park paths, hedges and turning signs, quays and boats.
#include <cmath>

#include "content/Build.h"
#include "content/CityParts.h"
#include "platform/render/Light.h"
#include "scene/Rotator.h"

using engine::Color;
using engine::MaterialRef;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace citybuild {
namespace {

MaterialRef Make(const std::string& name, Color color, const std::string& texture = {}) {
    return content::SharedMaterial(name, color, texture);
}

// The glow is written into the material that Make returns. Each Palette sets the same values
// again, so building several does no harm as long as the colours here stay constant.
MaterialRef Lit(const std::string& name, Color color, Color day, Color night) {
    MaterialRef m = Make(name, color);
    m->emission = day;
    m->nightEmission = night;
    return m;
}

// Made on first use and kept for the rest of the program, so callers may hold the reference.
const engine::Mesh& UnitPlane() {
    static const engine::MeshRef plane = engine::Mesh::Plane(1, 1);
    return *plane;
}

}  // namespace

// The numbers of facades, awnings and leaves must match the Pick(5), Pick(3) and Pick(2) calls
// below. Shop windows and lamp heads have a black glow by day and a warm one at night, while the
// red and green signals glow at both times.
Palette::Palette()
    : asphalt(Make("Asphalt", Color(0.22f, 0.22f, 0.24f), "asphalt")),
      marking(Make("Marking", Color(0.95f, 0.95f, 0.9f))),
      pavement(Make("Pavement", Color(0.6f, 0.6f, 0.58f))),
      kerb(Make("Kerb", Color(0.78f, 0.78f, 0.76f))),
      roof(Make("Roof", Color(0.32f, 0.32f, 0.35f))),
      tiles(Make("RoofTiles", Color(0.62f, 0.27f, 0.2f))),
      shopGlass(Lit("ShopWindow", Color(0.16f, 0.22f, 0.28f), Color(0, 0, 0, 1), Color(0.55f, 0.45f, 0.28f))),
      metal(Make("Metal", Color(0.24f, 0.25f, 0.27f))),
      lampHead(Lit("LampHead", Color(0.9f, 0.88f, 0.75f), Color(0, 0, 0, 1), Color(1.6f, 1.3f, 0.8f))),
      wood(Make("Wood", Color(0.55f, 0.37f, 0.22f))),
      signalBox(Make("SignalBox", Color(0.1f, 0.1f, 0.1f))),
      red(Lit("SignalRed", Color(0.9f, 0.1f, 0.1f), Color(0.8f, 0.05f, 0.05f), Color(0.6f, 0.05f, 0.05f))),
      amber(Make("SignalAmber", Color(0.35f, 0.25f, 0.05f))),
      green(Lit("SignalGreen", Color(0.1f, 0.9f, 0.3f), Color(0.05f, 0.7f, 0.2f), Color(0.05f, 0.5f, 0.15f))),
      unlit(Make("SignalOff", Color(0.2f, 0.05f, 0.05f))),
      grass(Make("Grass", Color(0.3f, 0.6f, 0.25f), "grass")),
      path(Make("ParkPath", Color(0.78f, 0.7f, 0.55f))),
      hedge(Make("Hedge", Color(0.16f, 0.42f, 0.18f))),
      trunk(Make("Trunk", Color(0.4f, 0.27f, 0.15f))),
      flowers(Make("Flowers", Color(0.92f, 0.45f, 0.62f))),
      water(Make("Water", Color(0.16f, 0.4f, 0.66f), "water")),
      quay(Make("Quay", Color(0.62f, 0.6f, 0.56f))),
      rail(Make("Rail", Color(0.8f, 0.8f, 0.8f))),
      facades{Make("FacadeCream", Color(0.86f, 0.8f, 0.68f), "windows"), Make("FacadeBrick", Color(0.66f, 0.36f, 0.28f), "windows"),
              Make("FacadeSlate", Color(0.52f, 0.58f, 0.66f), "windows"), Make("FacadeSand", Color(0.8f, 0.67f, 0.48f), "windows"),
              Make("FacadeWhite", Color(0.9f, 0.9f, 0.87f), "windows")},
      awnings{Make("AwningRed", Color(0.78f, 0.18f, 0.16f)), Make("AwningGreen", Color(0.16f, 0.52f, 0.3f)),
              Make("AwningBlue", Color(0.18f, 0.32f, 0.68f))},
      leaves{Make("Leaves", Color(0.2f, 0.5f, 0.2f)), Make("LeavesLight", Color(0.36f, 0.6f, 0.22f))} {}

// `local` is measured from the block's centre and moved by `origin` into the merged mesh's space.
// `heading` turns the box about its own middle, not about the block, so a part of a turned group
// needs its offset turned by the caller, as Bench does.
void Site::Box(const MaterialRef& m, Vector3 local, Vector3 size, float heading) const {
    standing.Box(m, origin + local, size, Quaternion::Euler(0, heading, 0));
}

void Site::Block(const MaterialRef& m, Vector3 local, Vector3 size, float heading) const {
    standing.Block(m, origin + local, size, heading);
}

// Width lies along x and depth along z before the turn. The caller must choose a height that
// differs from any flat surface it overlaps.
void Site::Patch(const MaterialRef& m, Vector3 local, float width, float depth, float heading) const {
    flat.Add(m, UnitPlane(), Matrix4x4::TRS(origin + local, Quaternion::Euler(0, heading, 0), Vector3(width, 1, depth)));
}

// The footprint is taken as square: only size.x is read for the width. Each building draws its
// facade and awning from `decor`, and a tall one draws two more numbers for the roof plant, so a
// height crossing 16 shifts the decoration of everything built later.
void DressBuilding(const Site& site, Vector3 centre, Vector3 size, int lotX, int lotZ) {
    const Palette& p = site.paint;
    float w = size.x, h = size.y, top = centre.y + h / 2;
    site.Block(p.facades[site.decor.Pick(5)], centre, size);
    // Shop fronts all round at street level, awnings over the two that face the streets.
    site.Block(p.shopGlass, Vector3(centre.x, 1.7f, centre.z), Vector3(w + 0.1f, 2.6f, w + 0.1f));
    // The glass band spans heights 0.4 to 3.0 and stands 0.05 proud of the walls, so it hides the
    // facade there; the awnings hang just above it at 3.3.
    const MaterialRef& awning = p.awnings[site.decor.Pick(3)];
    // An awning 1 deep, centred half a unit outside the wall, has its inner edge exactly on the
    // wall.
    site.Box(awning, Vector3(centre.x + lotX * (w / 2 + 0.5f), 3.3f, centre.z), Vector3(1.0f, 0.14f, w * 0.8f));
    site.Box(awning, Vector3(centre.x, 3.3f, centre.z + lotZ * (w / 2 + 0.5f)), Vector3(w * 0.8f, 0.14f, 1.0f));
    if (h < 16) {
        // A low house: a pitched roof of tiles.
        std::vector<Vector2> gable = {{-w / 2 - 0.4f, top}, {w / 2 + 0.4f, top}, {0, top + w * 0.3f}};
        // The gable's points already carry the absolute height `top`, so the move is only
        // sideways; adding centre.y would lift the roof off the house. For a width of 15 the ridge
        // is 4.5 above the walls.
        site.standing.Add(p.tiles, *content::Prism(gable, w + 0.6f, 0),
                          Matrix4x4::Translate(site.origin + Vector3(centre.x, 0, centre.z)));
        return;
    }
    // A flat roof under a cornice, with plant on top.
    site.Block(p.roof, Vector3(centre.x, top + 0.25f, centre.z), Vector3(w + 0.3f, 0.5f, w + 0.3f));
    // The plant is shifted by at most 0.2 of the width and reaches 0.14 further, so 0.34 in all
    // stays within the roof's half width. Its foot at top + 0.25 is sunk into the slab, which ends
    // at top + 0.5.
    site.Block(p.roof, Vector3(centre.x + site.decor.Range(-w, w) * 0.2f, top + 1.2f, centre.z + site.decor.Range(-w, w) * 0.2f),
               Vector3(w * 0.28f, 1.9f, w * 0.22f));
}

// `toRoad` must be a unit vector along x or z, because the arm is an unturned box sized from its
// components. With (1, 0, 0) the arm is 1.1 long and runs from the pole to the head.
void Lamp(const Site& site, Vector3 local, Vector3 toRoad) {
    const Palette& p = site.paint;
    site.Block(p.metal, local + Vector3(0, 2.6f, 0), Vector3(0.16f, 5.2f, 0.16f));
    Vector3 head = local + toRoad * 1.1f + Vector3(0, 5.15f, 0);
    site.Block(p.metal, local + toRoad * 0.55f + Vector3(0, 5.2f, 0), Vector3(std::fabs(toRoad.x) + 0.1f, 0.1f, std::fabs(toRoad.z) + 0.1f));
    site.Box(p.lampHead, head, Vector3(0.45f, 0.14f, 0.45f));
    // The light needs an object of its own, as a merged mesh cannot carry one. It is a child of
    // the block, so `head` is used without `origin`; adding it would count the block's position
    // twice.
    engine::Ref<engine::GameObject> lamp = content::Child("StreetLamp", site.block, head - Vector3(0, 0.4f, 0));
    engine::Ref<engine::Light> light = lamp->AddComponent<engine::Light>(engine::LightType::Point, Color(1.0f, 0.78f, 0.45f), 2.6f);
    light->range = 14;
    // Goes with the lamp head's material, whose glow is black by day.
    light->onlyAtNight = true;
}

namespace {

void Bench(const Site& site, Vector3 local, float heading) {
    const Palette& p = site.paint;
    // `turn` swings each part's offset round the bench's foot and `heading` turns the part itself.
    // Both must use the same angle or the back and seat come apart.
    Quaternion turn = Quaternion::Euler(0, heading, 0);
    site.Box(p.wood, local + turn * Vector3(0, 0.45f, 0), Vector3(1.6f, 0.08f, 0.45f), heading);
    site.Box(p.wood, local + turn * Vector3(0, 0.78f, -0.2f), Vector3(1.6f, 0.36f, 0.06f), heading);
    site.Block(p.metal, local + turn * Vector3(0, 0.21f, 0), Vector3(1.3f, 0.42f, 0.3f), heading);
}

// Round the edge of a block: kerbs, and on each side lamps, a bench and street trees.
void DressEdges(const Site& site, float inner, bool trees) {
    const Palette& p = site.paint;
    // Lamps stand 0.9 inside the edge. Their arms reach 1.1 outwards, so each head hangs 0.2
    // beyond the kerb, over the road.
    const float edge = inner / 2, kerb = 0.35f, in = edge - 0.9f;
    for (int side = 0; side < 4; ++side) {
        Vector3 out = side == 0 ? Vector3(1, 0, 0) : side == 1 ? Vector3(-1, 0, 0) : side == 2 ? Vector3(0, 0, 1) : Vector3(0, 0, -1);
        // Swapping x and z gives a direction along the side, which works because `out` lies on an
        // axis: (1, 0, 0) becomes (0, 0, 1).
        Vector3 along(out.z, 0, out.x);
        // The kerb's outer face is flush with the block's edge, and its top at 0.2 stands 0.05
        // above the pavement or grass at 0.15.
        site.Block(p.kerb, out * (edge - kerb / 2) + Vector3(0, 0.1f, 0), Vector3(std::fabs(along.x) * inner + kerb * std::fabs(out.x), 0.2f,
                                                                           std::fabs(along.z) * inner + kerb * std::fabs(out.z)));
        for (float t : {-0.55f, 0.55f}) Lamp(site, out * in + along * (t * in), out);
        // A bench on two sides, a street tree between the lamps on each.
        float heading = std::atan2(out.x, out.z) * 180.0f / 3.14159265f;
        // Even sides are +x and +z, with headings 90 and 0. The shift of 0.2 along the side keeps
        // the bench clear of the street tree at its middle.
        if (side % 2 == 0) Bench(site, out * (in - 0.2f) + along * (0.2f * in), heading);
        // Parks stop here because AddPark plants their trees. Skipping Crown also means that the
        // edges of a park draw nothing from `decor`.
        if (!trees) continue;
        Vector3 at = out * (in + 0.1f);
        // Drawn only: street trees, like the lamps and benches, have no collider. The trunk ends
        // at 2.4, a little inside the crown that starts near 2.2.
        site.Block(p.trunk, at + Vector3(0, 1.2f, 0), Vector3(0.25f, 2.4f, 0.25f));
        Crown(site, at, 2.2f);
    }
}

}  // namespace

void DressPavement(const Site& site, float inner) { DressEdges(site, inner, true); }

// `height` is the trunk's, and it scales the crown too: a radius of 1.3 to 1.9 at height 3, about
// 0.95 to 1.39 at 2.2. Each call takes two numbers from `decor`.
void Crown(const Site& site, Vector3 local, float height) {
    // Low-poly foliage: two boxes a quarter turn apart read as a round crown from every side.
    float r = site.decor.Range(1.3f, 1.9f) * height / 3.0f;
    const MaterialRef& leaves = site.paint.leaves[site.decor.Pick(2)];
    // The lower box is 1.4 r tall and centred 0.6 r above `height`, so it starts 0.1 r below the
    // trunk's top and no gap shows.
    Vector3 at = local + Vector3(0, height + r * 0.6f, 0);
    site.Box(leaves, at, Vector3(r * 1.8f, r * 1.4f, r * 1.8f), 0);
    site.Box(leaves, at + Vector3(0, r * 0.3f, 0), Vector3(r * 1.5f, r * 1.4f, r * 1.5f), 45);
}

// A sign turning over a corner of the park, above the hedge and below the trees' crowns, where the streets round the park
// meet and a driver turning there sees it. It spins about the vertical: its spinner's z axis
// points up.
void TurningSign(const Site& site, Vector3 corner) {
    site.Block(site.paint.metal, corner + Vector3(0, 1.7f, 0), Vector3(0.25f, 3.4f, 0.25f));
    // The sign moves, so it is made of objects of its own under the block; merged into the city's
    // mesh it could not turn. The pole stays still and is merged.
    engine::Ref<engine::GameObject> spin = content::Child("TurningSign", site.block, corner + Vector3(0, 4.2f, 0));
    spin->transform()->SetLocalRotation(Quaternion::Euler(-90, 0, 0));
    spin->AddComponent<Rotator>();
    // Local x is the board's width, y its thickness and z its height.
    content::DrawnBox("SignBoard", spin->transform(), Vector3(), Vector3(4.2f, 0.3f, 1.8f), Color(1.0f, 0.8f, 0.1f));
    // Slightly wider and thicker than the board, so the band shows on both faces instead of
    // sharing a plane with them.
    content::DrawnBox("SignBand", spin->transform(), Vector3(), Vector3(4.3f, 0.34f, 0.5f), Color(0.1f, 0.1f, 0.12f));
}

void DressPark(const Site& site, float inner) {
    const Palette& p = site.paint;
    DressEdges(site, inner, false);
    const float corner = inner / 2 - 4.0f;
    // One value of `sign` serves both axes, which gives two opposite corners rather than four.
    for (float sign : {-1.0f, 1.0f}) TurningSign(site, Vector3(sign * corner, 0, sign * corner));
    // The three patches overlap in the middle of the park, so each lies 0.001 above the one
    // before, and all lie above the grass at 0.15. Equal heights would flicker.
    site.Patch(p.path, Vector3(0, 0.16f, 0), 3.0f, inner - 1.0f);
    site.Patch(p.path, Vector3(0, 0.161f, 0), inner - 1.0f, 3.0f);
    site.Patch(p.path, Vector3(0, 0.162f, 0), 9.0f, 9.0f, 45);
    // Hedges along the edges, open where the paths come in.
    const float edge = inner / 2 - 1.6f, gap = 2.5f, run = edge - gap;
    for (int side = 0; side < 4; ++side)
        for (float sign : {-1.0f, 1.0f}) {
            // Each hedge runs from the gap to the corner. For a block of 40, edge is 18.4 and run
            // 15.9, so the middle is at 10.45 and the hedge spans 2.5 to 18.4, leaving an opening
            // 5 wide for a path of 3.
            float mid = sign * (gap + run / 2);
            bool alongX = side < 2;
            float fixed = (side % 2 ? 1.0f : -1.0f) * edge;
            Vector3 at = alongX ? Vector3(mid, 0.55f, fixed) : Vector3(fixed, 0.55f, mid);
            site.Block(p.hedge, at, alongX ? Vector3(run, 0.8f, 0.7f) : Vector3(0.7f, 0.8f, run));
        }
    for (int k = 0; k < 4; ++k) {
        // Quarter turns about the centre repeat one layout: a flower bed in each quarter and a
        // bench beside each arm of the paths.
        Quaternion turn = Quaternion::Euler(0, 90.0f * static_cast<float>(k), 0);
        site.Block(p.flowers, turn * Vector3(6.5f, 0.3f, 6.5f), Vector3(3.0f, 0.3f, 3.0f));
        // Turned a further 90 degrees so that the bench's long side follows the path it stands by.
        Bench(site, turn * Vector3(0, 0, 9.0f) + turn * Vector3(2.4f, 0, 0), 90.0f * static_cast<float>(k) + 90.0f);
    }
}

void DressWater(const Site& site, float inner) {
    const Palette& p = site.paint;
    for (int side = 0; side < 4; ++side) {
        bool alongX = side < 2;
        float offset = (side % 2 ? 0.5f : -0.5f) * inner;
        // Pulls the strip inwards whichever sign the offset has. Being 1.6 wide, the quay covers
        // 0.1 to 1.7 inside the edge, just behind the railing.
        float in = offset + (offset > 0 ? -0.9f : 0.9f);
        site.Block(p.quay, alongX ? Vector3(0, 0.12f, in) : Vector3(in, 0.12f, 0), alongX ? Vector3(inner, 0.24f, 1.6f) : Vector3(1.6f, 0.24f, inner));
    }
    // Two moored boats.
    for (float z : {-12.0f, 10.0f}) {
        // The boats' places are fixed distances, not fractions of `inner`: a hull can reach about
        // 16 from the centre, so the water must extend beyond that.
        float x = site.decor.Range(-15, 15);
        std::vector<Vector2> hull = {{-3.2f, 0.3f}, {2.6f, 0.3f}, {3.6f, 1.0f}, {-3.4f, 1.0f}};
        site.standing.Add(p.rail, *content::Prism(hull, 2.2f, 0.3f), Matrix4x4::TRS(site.origin + Vector3(x, 0, z), Quaternion::Euler(0, 90, 0), Vector3::one()));
        // The cabin spans heights 1.0 to 1.9 and so rests on the hull, whose profile ends at 1.0.
        site.Box(p.awnings[site.decor.Pick(3)], Vector3(x, 1.45f, z - 0.5f), Vector3(1.5f, 0.9f, 2.0f), 0);
    }
}

void DressIntersections(const CityLayout& city, content::MeshSet& standing, content::MeshSet& flat, const Palette& p) {
    // Stripes are 0.6 wide and repeat every 1.2, with a unit of road left over. A road of 10 gives
    // floor(7.5) = 7 stripes at offsets -3.6 to 3.6.
    const float half = city.roadWidth / 2, stripes = std::floor((city.roadWidth - 1.0f) / 1.2f);
    for (int i = 0; i <= city.columns; ++i)
        for (int j = 0; j <= city.rows; ++j) {
            Vector3 c = city.Intersection(i, j);
            // Zebra crossings on every road that leaves the intersection.
            const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& s : steps) {
                int ni = i + s[0], nj = j + s[1];
                // No road leaves the grid, so edge intersections get three crossings and corner
                // ones two.
                if (ni < 0 || nj < 0 || ni > city.columns || nj > city.rows) continue;
                Vector3 out(static_cast<float>(s[0]), 0, static_cast<float>(s[1])), across(out.z, 0, out.x);
                for (int k = 0; k < static_cast<int>(stripes); ++k) {
                    float offset = (static_cast<float>(k) - (stripes - 1) / 2) * 1.2f;
                    // The stripes are 3 long and cover half + 0.7 to half + 3.7 from the centre. A
                    // change here must be matched by the clearance in AddMarkings.
                    Vector3 at = c + out * (half + 2.2f) + across * offset + Vector3(0, 0.012f, 0);
                    Vector3 size = Vector3(std::fabs(out.x) * 3.0f + std::fabs(across.x) * 0.6f, 1, std::fabs(out.z) * 3.0f + std::fabs(across.z) * 0.6f);
                    flat.Add(p.marking, UnitPlane(), Matrix4x4::TRS(at, Quaternion::identity(), size));
                }
            }
            // Traffic lights on two opposite corners of the inner intersections: red one way,
            // green the other.
            bool inner = i > 0 && j > 0 && i < city.columns && j < city.rows;
            for (int corner : {-1, 1}) {
                if (!inner) break;
                // Puts the pole 0.6 inside the corner of the block on each axis, off the road.
                Vector3 at = c + Vector3(corner * (half + 0.6f), 0, corner * (half + 0.6f));
                standing.Block(p.metal, at + Vector3(0, 1.7f, 0), Vector3(0.14f, 3.4f, 0.14f));
                standing.Box(p.signalBox, at + Vector3(0, 3.75f, 0), Vector3(0.36f, 0.95f, 0.36f));
                // The negative corner shows red above a dark lamp, the positive one a dark lamp
                // above green. Nothing here switches them later.
                const MaterialRef& top = corner < 0 ? p.red : p.unlit;
                const MaterialRef& bottom = corner < 0 ? p.unlit : p.green;
                // The lamps stand proud of the box on every side, so that each road sees them.
                Vector3 lamp(0.42f, 0.2f, 0.42f);
                // Lamps 0.2 tall at a spacing of 0.28 leave 0.08 of the box visible between them.
                standing.Box(top, at + Vector3(0, 4.05f, 0), lamp);
                standing.Box(p.amber, at + Vector3(0, 3.77f, 0), lamp);
                standing.Box(bottom, at + Vector3(0, 3.49f, 0), lamp);
            }
        }
}

}  // namespace citybuild
