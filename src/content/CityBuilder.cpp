// The city's scene objects. Everything here is static: colliders without rigid bodies, fixed in
// place, and the city's look merged into one mesh per material.
#include "content/CityBuilder.h"

#include <cmath>

#include "content/CityParts.h"

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "scene/WaterFlow.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

using citybuild::CityRandom;
using citybuild::Palette;
using citybuild::Site;

namespace {

// An object that a car can hit: its box collider, and its look drawn into the merged `look`
// (none when `look` is null) at `world` in the city's space.
Ref<GameObject> Solid(const std::string& name, Transform* parent, Vector3 centre, Vector3 size,
                      content::MeshSet* look, const engine::MaterialRef& material, Vector3 world) {
    Ref<GameObject> box = GameObject::Create(name, parent);
    // `centre` is relative to `parent`, while `world` is the same point in the space the merged
    // meshes use. A caller that changes one must change the other, or cars hit something other
    // than what is drawn.
    box->transform()->SetLocalPosition(centre);
    Ref<engine::BoxCollider> collider = box->AddComponent<engine::BoxCollider>();
    collider->SetSize(size);
    collider->SetFixedInPlace(true);  // the city never moves: no per-step pose checks
    // A null `look` leaves a collider with nothing drawn; AddBuildings relies on this because
    // DressBuilding draws the walls itself.
    if (look) look->Block(material, world, size);
    return box;
}

void AddGround(const CityLayout& city, Transform* root, content::MeshSet& flat, content::MeshSet& standing,
               const Palette& palette) {
    // The extent runs between the centre lines of the outer roads, so half of this margin is the
    // outer half of an edge road and the rest is spare ground. With a road width of 10 the road
    // ends at -5 and the ground at -10.
    const float margin = city.roadWidth;
    Vector3 extent = city.Extent();
    Vector3 size(extent.x + 2 * margin, 1, extent.z + 2 * margin);
    // A slab 1 thick centred at -0.5 has its top at y = 0, the level that the roads, markings and
    // blocks are measured from.
    Vector3 centre(extent.x / 2, -0.5f, extent.z / 2);
    Solid("Ground", root, centre, size, &flat, palette.asphalt, centre)->SetTag("Ground");
    // Walls on the four edges keep every car on the map.
    const float h = 3, t = 1;
    Vector3 mid(extent.x / 2, h / 2, extent.z / 2);
    // Each wall is centred on an edge of the ground and as long as the ground with its margins, so
    // the four meet at the corners and leave no gap.
    const Vector3 walls[4][2] = {{Vector3(mid.x, mid.y, -margin), Vector3(size.x, h, t)},
                                 {Vector3(mid.x, mid.y, extent.z + margin), Vector3(size.x, h, t)},
                                 {Vector3(-margin, mid.y, mid.z), Vector3(t, h, size.z)},
                                 {Vector3(extent.x + margin, mid.y, mid.z), Vector3(t, h, size.z)}};
    for (const auto& wall : walls) Solid("Wall", root, wall[0], wall[1], &standing, palette.rail, wall[0]);
}

// True when `v` lies within an intersection (or its crossings) of lines `pitch` apart.
bool NearCrossing(float v, float pitch, float reach) {
    // Grid lines sit at whole multiples of the pitch, so rounding finds the nearest one. With
    // pitch 50 and v = 110, k is 2 and the distance 10, which counts as near only if `reach` is
    // above 10.
    float k = std::round(v / pitch);
    return std::fabs(v - k * pitch) < reach;
}

void Dash(content::MeshSet& flat, const Palette& palette, Vector3 at, Vector3 size) {
    // One unit plane serves every dash; `size` stretches it to length and width, and its y of 1
    // leaves the flat mesh unchanged.
    static const engine::MeshRef plane = engine::Mesh::Plane(1, 1);
    flat.Add(palette.marking, *plane, engine::Matrix4x4::TRS(at, engine::Quaternion::identity(), size));
}

// Dashed centre lines along every road between intersections.
void AddMarkings(const CityLayout& city, content::MeshSet& flat, const Palette& palette) {
    // The zebra stripes of DressIntersections end at half + 3.7. A dash is tested at its middle
    // and reaches 1.5 either way, so a clearance of half + 5.5 keeps its near end at half + 4 or
    // more, 0.3 clear of the stripes.
    const float dash = 3, gap = 3, half = city.roadWidth / 2, clear = half + 5.5f;
    for (int line = 0; line <= city.rows; ++line)
        for (float x = half + gap; x + dash < city.Extent().x - half; x += dash + gap) {
            if (NearCrossing(x + dash / 2, city.pitch(), clear)) continue;
            float z = city.Intersection(0, line).z;
            // Raised 0.01 so that the dash does not share a plane with the ground and flicker.
            Dash(flat, palette, Vector3(x + dash / 2, 0.01f, z), Vector3(dash, 1, 0.2f));
        }
    for (int line = 0; line <= city.columns; ++line)
        for (float z = half + gap; z + dash < city.Extent().z - half; z += dash + gap) {
            if (NearCrossing(z + dash / 2, city.pitch(), clear)) continue;
            float x = city.Intersection(line, 0).x;
            Dash(flat, palette, Vector3(x, 0.01f, z + dash / 2), Vector3(0.2f, 1, dash));
        }
}

// Four buildings on a pavement slab, each its own collider.
void AddBuildings(const CityLayout& city, const Site& site, CityRandom& random) {
    const float inner = city.blockSize, lot = inner / 2, height = 0.15f;
    Solid("Pavement", site.block, Vector3(0, height / 2, 0), Vector3(inner, height, inner), &site.flat,
          site.paint.pavement, site.origin + Vector3(0, height / 2, 0));
    citybuild::DressPavement(site, inner);
    for (int i = 0; i < 4; ++i) {
        // The remainder and the whole-number quotient of i pick the quarter of the block. With a
        // block of 40, lot is 20 and the centres lie at -10 or 10 on each axis.
        float x = (i % 2 - 0.5f) * lot, z = (i / 2 - 0.5f) * lot;
        // Height and width come from `random`, not from the site's `decor`, so a change to the
        // decoration cannot alter the colliders. Adding, dropping or reordering draws here changes
        // every building and park tree that follows.
        float h = random.Range(city.minBuildingHeight, city.maxBuildingHeight);
        // At most 0.85 of the lot, so neighbours stay apart: on a lot of 20 the widest building is
        // 17, leaving at least 3 between two of them.
        float w = lot * random.Range(0.7f, 0.85f);
        Solid("Building", site.block, Vector3(x, h / 2, z), Vector3(w, h, w), nullptr, nullptr, Vector3());
        // The two signs point from the block's middle towards this quarter's outer sides, where
        // the streets are and the awnings belong.
        citybuild::DressBuilding(site, Vector3(x, h / 2, z), Vector3(w, h, w), i % 2 ? 1 : -1, i / 2 ? 1 : -1);
    }
}

void AddPark(const CityLayout& city, const Site& site, CityRandom& random) {
    const float inner = city.blockSize, height = 0.15f;
    Solid("Grass", site.block, Vector3(0, height / 2, 0), Vector3(inner, height, inner), &site.flat, site.paint.grass,
          site.origin + Vector3(0, height / 2, 0));
    citybuild::DressPark(site, inner);
    for (int i = 0; i < 8; ++i) {
        // Staying within 0.4 of the block's size from its centre keeps the trunks off the outer
        // tenth on each side, where the hedges and lamps stand.
        float x = random.Range(-inner * 0.4f, inner * 0.4f), z = random.Range(-inner * 0.4f, inner * 0.4f);
        Solid("Tree", site.block, Vector3(x, 1.5f, z), Vector3(0.5f, 3, 0.5f), &site.standing, site.paint.trunk,
              site.origin + Vector3(x, 1.5f, z));
        // The height equals the trunk's 3, so the foliage begins at the trunk's top. The crown is
        // drawn only; the trunk alone has a collider.
        citybuild::Crown(site, Vector3(x, 0, z), 3.0f);
    }
}

void AddWater(const CityLayout& city, const Site& site, bool first) {
    const float inner = city.blockSize, h = 1.0f;
    Ref<GameObject> water = GameObject::Create("Water", site.block);
    // Half the sheet's thickness of 0.1, which puts its underside on the ground and its surface at
    // 0.1, below the quay's top at 0.24.
    water->transform()->SetLocalPosition(Vector3(0, 0.05f, 0));
    water->AddComponent<engine::MeshFilter>(engine::Mesh::Box(Vector3(inner, 0.1f, inner)));
    water->AddComponent<engine::MeshRenderer>(site.paint.water)->castShadows = false;
    // A scene keeps one flowing water (it removes the others), so only the first block flows.
    if (first) water->AddComponent<WaterFlow>();
    for (int side = 0; side < 4; ++side) {
        // Sides 0 and 1 run along x at the two z edges, sides 2 and 3 along z at the two x edges;
        // the remainder picks the negative or positive edge. These railings are the block's only
        // colliders, as the water itself has none.
        bool alongX = side < 2;
        float offset = (side % 2 ? 0.5f : -0.5f) * inner;
        Vector3 centre = alongX ? Vector3(0, h / 2, offset) : Vector3(offset, h / 2, 0);
        Vector3 size = alongX ? Vector3(inner, h, 0.3f) : Vector3(0.3f, h, inner);
        Solid("Railing", site.block, centre, size, &site.standing, site.paint.rail, site.origin + centre);
    }
    citybuild::DressWater(site, inner);
}

}  // namespace

Ref<GameObject> BuildCity(const CityLayout& city, Transform* parent) {
    Palette palette;
    // Two separate sequences: `random` sizes and places what has a collider, `decor` chooses
    // looks. Both follow from the layout's seed, which is what makes a rebuilt city identical.
    CityRandom random(city.seed), decor(city.seed + 1000);
    Ref<GameObject> root = GameObject::Create("City", parent);
    content::MeshSet standing, flat;
    AddGround(city, root->transform(), flat, standing, palette);
    AddMarkings(city, flat, palette);
    citybuild::DressIntersections(city, standing, flat, palette);
    bool firstWater = true;
    // The visiting order is part of the result, since all blocks draw from the same two generators
    // in turn. Changing one block's kind can therefore change the blocks after it.
    for (int r = 0; r < city.rows; ++r)
        for (int c = 0; c < city.columns; ++c) {
            Ref<GameObject> block = GameObject::Create("Block", root->transform());
            block->transform()->SetLocalPosition(city.BlockCentre(c, r));
            // The site holds references to the sets, palette and generator of this function, so it
            // must not outlive the call. `origin` and the block's own position have to be the same
            // point, as merged parts use the first and child objects the second.
            Site site{standing, flat, palette, decor, city.BlockCentre(c, r), block->transform()};
            switch (city.Block(c, r)) {
                case BlockKind::Buildings: AddBuildings(city, site, random); break;
                case BlockKind::Park: AddPark(city, site, random); break;
                case BlockKind::Water:
                    AddWater(city, site, firstWater);
                    firstWater = false;
                    break;
            }
        }
    // Emitted only once every block has added its parts; anything added to a set after this would
    // not be in the emitted mesh.
    standing.Emit("CityLook", root->transform(), true);
    flat.Emit("CityGround", root->transform(), false);
    return root;
}

namespace {

// Names a layout fully, so that a city is taken back only by a scene with the same layout.
std::string KeepKey(const CityLayout& city) {
    // The separators keep neighbouring numbers from running together, as 1 and 23 would with 12
    // and 3. Each block adds one digit, so a 2x1 city of buildings and then water ends in "02".
    std::string key = "City " + std::to_string(city.columns) + "x" + std::to_string(city.rows);
    for (float f : {city.blockSize, city.roadWidth, city.minBuildingHeight, city.maxBuildingHeight}) {
        key += " " + std::to_string(f);
    }
    key += " " + std::to_string(city.seed) + " ";
    for (BlockKind kind : city.blocks) key += static_cast<char>('0' + static_cast<int>(kind));
    return key;
}

}  // namespace

Ref<GameObject> KeptCity(const CityLayout& city) {
    const std::string key = KeepKey(city);
    // Taking and keeping use the same key, so a scene with another layout does not get this city.
    Ref<GameObject> root = engine::SceneManager::TakeKept(key);
    if (!root) root = BuildCity(city);
    engine::SceneManager::KeepOnUnload(*root, key);
    return root;
}
