// What the city's builders share: its materials, its own random numbers, and the site a block
// is built on. The city's look is gathered into a few merged meshes (one per material); only
// what a car can hit keeps an object of its own, with its collider.
#pragma once

#include <cstdint>

#include "content/City.h"
#include "content/Shapes.h"
#include "platform/render/Material.h"

namespace citybuild {

// A small generator of our own so that the city never shifts the game's random sequence.
class CityRandom {
public:
    explicit CityRandom(unsigned seed) : state(seed * 2654435761u + 1) {}
    float Range(float low, float high) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        float unit = static_cast<float>(state >> 40) / static_cast<float>(1 << 24);
        return low + (high - low) * unit;
    }
    int Pick(int count) { return std::min(count - 1, static_cast<int>(Range(0, static_cast<float>(count)))); }

private:
    std::uint64_t state;
};

struct Palette {
    Palette();
    engine::MaterialRef asphalt, marking, pavement, kerb, roof, tiles, shopGlass, metal, lampHead, wood;
    engine::MaterialRef signalBox, red, amber, green, unlit, grass, path, hedge, trunk, flowers, water, quay, rail;
    engine::MaterialRef facades[5], awnings[3], leaves[2];
};

// Where a block's parts go: merged meshes in the city's space, `origin` being the block's centre.
struct Site {
    content::MeshSet& standing;  // casts shadows
    content::MeshSet& flat;      // lies on the ground: markings, paths
    const Palette& paint;
    CityRandom& decor;  // never the generator the colliders' sizes come from
    engine::Vector3 origin;
    engine::Transform* block;  // lamps (lights) live under it

    void Box(const engine::MaterialRef& m, engine::Vector3 local, engine::Vector3 size, float heading = 0) const;
    // A box standing on the ground or on another: no underside.
    void Block(const engine::MaterialRef& m, engine::Vector3 local, engine::Vector3 size, float heading = 0) const;
    // A flat rectangle `width` x `depth` lying at `local`, turned by `heading`.
    void Patch(const engine::MaterialRef& m, engine::Vector3 local, float width, float depth, float heading = 0) const;
};

// Building blocks: fronts, roofs, kerbs, lamps, benches and street trees around the colliders.
void DressBuilding(const Site& site, engine::Vector3 centre, engine::Vector3 size, int lotX, int lotZ);
void DressPavement(const Site& site, float inner);
void DressPark(const Site& site, float inner);
void DressWater(const Site& site, float inner);
// A tree's crown over a trunk standing at `local`.
void Crown(const Site& site, engine::Vector3 local, float height);
// Crossings and traffic lights at every intersection.
void DressIntersections(const CityLayout& city, content::MeshSet& standing, content::MeshSet& flat, const Palette& paint);
// A street lamp on the pavement at `local`, its arm reaching towards `toRoad`.
void Lamp(const Site& site, engine::Vector3 local, engine::Vector3 toRoad);

}  // namespace citybuild
