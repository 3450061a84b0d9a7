// The UI's own pictures: coins, controls, faces, map pins and turn arrows, painted by code into
// one atlas so that the interface draws them all from a single texture. Each icon is a square
// cell of kCell pixels, straight (not premultiplied) RGBA, top row first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

namespace engine {

struct IconCell {
    std::string name;
    int x = 0, y = 0;  // the cell's top-left pixel in the atlas
};

class IconAtlas {
public:
    static constexpr int kCell = 96;
    // Room around each cell, so that filtering never reads a neighbour's pixels.
    static constexpr int kGutter = 4;
    // The rounded panel every button is drawn with: nine-sliced at a third of the cell each way.
    static constexpr const char* kRound = "round";
    // A cell of plain white for untextured rectangles, so that they share the atlas texture.
    static constexpr const char* kWhite = "white";

    // The atlas, painted on first use and kept for the life of the process.
    static const IconAtlas& Get();

    int width() const { return atlasWidth; }
    int height() const { return atlasHeight; }
    const std::vector<unsigned char>& rgba() const { return pixels; }
    const std::vector<IconCell>& cells() const { return entries; }
    // The cell of that name, or null.
    const IconCell* Find(std::string_view name) const;
    // The pixel (x, y) of a cell, 0 <= x, y < kCell, top-left origin.
    Color At(const IconCell& cell, int x, int y) const;

private:
    IconAtlas();
    void Place(const std::string& name, const std::vector<Color>& picture);

    int atlasWidth = 0, atlasHeight = 0;
    std::vector<unsigned char> pixels;
    std::vector<IconCell> entries;
};

}  // namespace engine
