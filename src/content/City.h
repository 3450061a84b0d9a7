// The one city every level is built on: a grid of roads around square blocks, some of them parks
// or water, read from assets/city.json. Intersection (i, j) for i in 0..columns, j in 0..rows sits
// at x = i * pitch, z = j * pitch on the ground plane; block (c, r) lies between intersections
// (c, r) and (c + 1, r + 1).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Vector.h"

enum class BlockKind { Buildings, Park, Water };

struct CityLayout {
    int columns = 0;
    int rows = 0;
    float blockSize = 0;
    float roadWidth = 0;
    float minBuildingHeight = 0;
    float maxBuildingHeight = 0;
    unsigned seed = 0;
    std::vector<BlockKind> blocks;  // columns * rows, row by row

    float pitch() const { return blockSize + roadWidth; }
    engine::Vector3 Intersection(int i, int j) const;
    engine::Vector3 BlockCentre(int column, int row) const;
    BlockKind Block(int column, int row) const { return blocks[row * columns + column]; }
    // The far corner of the road grid (the near one is the origin).
    engine::Vector3 Extent() const { return Intersection(columns, rows); }
    // True when the point on the ground plane lies on a road (or an intersection).
    bool OnRoad(engine::Vector3 point) const;
};

// Reads the city file; throws AssetError naming the file and field when it is bad.
CityLayout LoadCity(const std::string& path);
// assets/city.json of the game.
std::string CityFile();
