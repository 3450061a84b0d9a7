// The sprite registry and the sprite factories.
#include "platform/render/Sprite.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/core/Log.h"

namespace engine {
namespace {

// Building the map on first use lets static initialisers in other files register sprites safely,
// whatever order they run in. Its transparent comparator lets Find search by string_view without
// making a string.
std::map<std::string, SpriteRef, std::less<>>& Registry() {
    static std::map<std::string, SpriteRef, std::less<>> sprites;
    return sprites;
}

// The common start of the three factories: a size of 0 x -5 becomes 1 x 1, and the colours keep
// their defaults until the caller sets them.
Sprite Sized(std::string name, int width, int height, SpriteFill fill) {
    Sprite s;
    s.name = std::move(name);
    s.width = std::max(1, width);
    s.height = std::max(1, height);
    s.fill = fill;
    return s;
}

}  // namespace

Sprite Sprite::Solid(std::string name, int width, int height, Color color) {
    Sprite s = Sized(std::move(name), width, height, SpriteFill::Solid);
    s.color = color;
    return s;
}

Sprite Sprite::Gradient(std::string name, int width, int height, Color top, Color bottom) {
    Sprite s = Sized(std::move(name), width, height, SpriteFill::Gradient);
    s.color = top;
    s.bottomColor = bottom;
    return s;
}

Sprite Sprite::Procedural(std::string name, int width, int height, std::string proceduralId,
                          Color tint) {
    Sprite s = Sized(std::move(name), width, height, SpriteFill::Procedural);
    s.proceduralId = std::move(proceduralId);
    s.color = tint;
    return s;
}

SpriteRef Sprites::Register(Sprite sprite) {
    if (sprite.name.empty()) {
        Log::Write("Sprites: refused a sprite without a name");
        return nullptr;
    }
    // Sprite is an open struct that can be filled without the factories, so the size limits are
    // applied again here.
    sprite.width = std::max(1, sprite.width);
    sprite.height = std::max(1, sprite.height);
    auto handle = std::make_shared<const Sprite>(std::move(sprite));
    // The key comes from the handle because `sprite` has been moved from. Replacing a name swaps
    // only the registry's handle; holders of the earlier one keep the old picture.
    Registry()[handle->name] = handle;
    return handle;
}

SpriteRef Sprites::Get(std::string_view name) {
    SpriteRef found = Find(name);
    if (!found) Log::Write("Sprites: no sprite named '" + std::string(name) + "'");
    return found;
}

SpriteRef Sprites::Find(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

// Names come out sorted, in the map's order, as copies that outlast a later Clear.
std::vector<std::string> Sprites::Names() {
    std::vector<std::string> names;
    for (const auto& entry : Registry()) names.push_back(entry.first);
    return names;
}

void Sprites::Clear() { Registry().clear(); }

}  // namespace engine
