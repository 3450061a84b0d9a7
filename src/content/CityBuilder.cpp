// The city's scene objects. Everything here is static: colliders without rigid bodies, fixed in
// place.
#include "content/CityBuilder.h"

#include <cstdint>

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

namespace {

// A small generator of our own so that the city never shifts the game's random sequence.
class CityRandom {
public:
    explicit CityRandom(unsigned seed) : state(seed * 2654435761u + 1) {}
    float Range(float low, float high) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        float unit = static_cast<float>(state >> 40) / static_cast<float>(1 << 24);
        return low + (high - low) * unit;
    }

private:
    std::uint64_t state;
};

struct Palette {
    engine::MaterialRef asphalt = engine::Material::Create("Asphalt", Color(0.22f, 0.22f, 0.24f), "asphalt");
    engine::MaterialRef marking = engine::Material::Create("Marking", Color(0.95f, 0.95f, 0.9f));
    engine::MaterialRef pavement = engine::Material::Create("Pavement", Color(0.6f, 0.6f, 0.58f));
    engine::MaterialRef building = engine::Material::Create("Building", Color(0.75f, 0.72f, 0.68f), "windows");
    engine::MaterialRef grass = engine::Material::Create("Grass", Color(0.3f, 0.6f, 0.25f), "grass");
    engine::MaterialRef trunk = engine::Material::Create("Trunk", Color(0.4f, 0.27f, 0.15f));
    engine::MaterialRef leaves = engine::Material::Create("Leaves", Color(0.2f, 0.5f, 0.2f));
    engine::MaterialRef water = engine::Material::Create("Water", Color(0.2f, 0.45f, 0.7f), "water");
    engine::MaterialRef rail = engine::Material::Create("Rail", Color(0.8f, 0.8f, 0.8f));
};

// A drawn box; with `solid` also a box collider of the same size.
Ref<GameObject> Box(const std::string& name, Transform* parent, Vector3 centre, Vector3 size,
                    const engine::MaterialRef& material, bool solid) {
    Ref<GameObject> box = GameObject::Create(name, parent);
    box->transform()->SetLocalPosition(centre);
    box->AddComponent<engine::MeshFilter>(engine::Mesh::Box(size));
    box->AddComponent<engine::MeshRenderer>(material);
    if (solid) {
        Ref<engine::BoxCollider> collider = box->AddComponent<engine::BoxCollider>();
        collider->SetSize(size);
        collider->SetFixedInPlace(true);  // the city never moves: no per-step pose checks
    }
    return box;
}

void AddGround(const CityLayout& city, Transform* root, const Palette& palette) {
    const float margin = city.roadWidth;
    Vector3 extent = city.Extent();
    Vector3 size(extent.x + 2 * margin, 1, extent.z + 2 * margin);
    Ref<GameObject> ground = Box("Ground", root, Vector3(extent.x / 2, -0.5f, extent.z / 2), size,
                                 palette.asphalt, true);
    ground->SetTag("Ground");
    // Walls on the four edges keep every car on the map.
    const float h = 3, t = 1;
    Vector3 mid(extent.x / 2, h / 2, extent.z / 2);
    Box("Wall", root, Vector3(mid.x, mid.y, -margin), Vector3(size.x, h, t), palette.rail, true);
    Box("Wall", root, Vector3(mid.x, mid.y, extent.z + margin), Vector3(size.x, h, t), palette.rail, true);
    Box("Wall", root, Vector3(-margin, mid.y, mid.z), Vector3(t, h, size.z), palette.rail, true);
    Box("Wall", root, Vector3(extent.x + margin, mid.y, mid.z), Vector3(t, h, size.z), palette.rail, true);
}

// Dashed centre lines along every road between intersections.
void AddMarkings(const CityLayout& city, Transform* root, const Palette& palette) {
    Ref<GameObject> markings = GameObject::Create("Markings", root);
    const float dash = 3, gap = 3, half = city.roadWidth / 2;
    for (int line = 0; line <= city.rows; ++line)
        for (float x = half + gap; x + dash < city.Extent().x - half; x += dash + gap) {
            float z = city.Intersection(0, line).z;
            Box("Dash", markings->transform(), Vector3(x + dash / 2, 0.01f, z), Vector3(dash, 0.02f, 0.2f), palette.marking, false);
        }
    for (int line = 0; line <= city.columns; ++line)
        for (float z = half + gap; z + dash < city.Extent().z - half; z += dash + gap) {
            float x = city.Intersection(line, 0).x;
            Box("Dash", markings->transform(), Vector3(x, 0.01f, z + dash / 2), Vector3(0.2f, 0.02f, dash), palette.marking, false);
        }
}

// Four buildings on a pavement slab, each its own collider.
void AddBuildings(const CityLayout& city, Transform* block, CityRandom& random, const Palette& palette) {
    const float inner = city.blockSize, lot = inner / 2, height = 0.15f;
    Box("Pavement", block, Vector3(0, height / 2, 0), Vector3(inner, height, inner), palette.pavement, true);
    for (int i = 0; i < 4; ++i) {
        float x = (i % 2 - 0.5f) * lot, z = (i / 2 - 0.5f) * lot;
        float h = random.Range(city.minBuildingHeight, city.maxBuildingHeight);
        float w = lot * random.Range(0.7f, 0.85f);
        Box("Building", block, Vector3(x, h / 2, z), Vector3(w, h, w), palette.building, true);
    }
}

void AddPark(const CityLayout& city, Transform* block, CityRandom& random, const Palette& palette) {
    const float inner = city.blockSize, height = 0.15f;
    Box("Grass", block, Vector3(0, height / 2, 0), Vector3(inner, height, inner), palette.grass, true);
    for (int i = 0; i < 8; ++i) {
        float x = random.Range(-inner * 0.4f, inner * 0.4f), z = random.Range(-inner * 0.4f, inner * 0.4f);
        Ref<GameObject> tree = Box("Tree", block, Vector3(x, 1.5f, z), Vector3(0.5f, 3, 0.5f), palette.trunk, true);
        Box("Crown", tree->transform(), Vector3(0, 2.2f, 0), Vector3(3, 2.5f, 3), palette.leaves, false);
    }
}

void AddWater(const CityLayout& city, Transform* block, const Palette& palette, bool first) {
    const float inner = city.blockSize, h = 1.0f;
    Ref<GameObject> water = Box("Water", block, Vector3(0, 0.05f, 0), Vector3(inner, 0.1f, inner), palette.water, false);
    // A scene keeps one flowing water (it removes the others), so only the first block flows.
    if (first) water->AddComponent<WaterFlow>();
    for (int side = 0; side < 4; ++side) {
        bool alongX = side < 2;
        float offset = (side % 2 ? 0.5f : -0.5f) * inner;
        Vector3 centre = alongX ? Vector3(0, h / 2, offset) : Vector3(offset, h / 2, 0);
        Vector3 size = alongX ? Vector3(inner, h, 0.3f) : Vector3(0.3f, h, inner);
        Box("Railing", block, centre, size, palette.rail, true);
    }
}

}  // namespace

Ref<GameObject> BuildCity(const CityLayout& city, Transform* parent) {
    Palette palette;
    CityRandom random(city.seed);
    Ref<GameObject> root = GameObject::Create("City", parent);
    AddGround(city, root->transform(), palette);
    AddMarkings(city, root->transform(), palette);
    bool firstWater = true;
    for (int r = 0; r < city.rows; ++r)
        for (int c = 0; c < city.columns; ++c) {
            Ref<GameObject> block = GameObject::Create("Block", root->transform());
            block->transform()->SetLocalPosition(city.BlockCentre(c, r));
            switch (city.Block(c, r)) {
                case BlockKind::Buildings: AddBuildings(city, block->transform(), random, palette); break;
                case BlockKind::Park: AddPark(city, block->transform(), random, palette); break;
                case BlockKind::Water:
                    AddWater(city, block->transform(), palette, firstWater);
                    firstWater = false;
                    break;
            }
        }
    return root;
}
