// Sprites: the 2D pictures that UI images show. A sprite is immutable picture data (a name, a
// size in pixels and how to paint it) shared by handle; the registry maps names to sprites so
// that content code can set them on scene objects by name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"

namespace engine {

// How the renderer paints a sprite's pixels.
enum class SpriteFill {
    Solid,      // every pixel in `color`
    Gradient,   // `color` at the top blending to `bottomColor` at the bottom
    Procedural  // the UI icon named by `proceduralId` (IconAtlas.h), tinted by `color`
};

struct Sprite {
    std::string name;
    int width = 1;   // pixels; SetNativeSize uses these
    int height = 1;
    SpriteFill fill = SpriteFill::Solid;
    Color color = Color::white();
    Color bottomColor = Color::white();
    std::string proceduralId;
    Vector2 pivot{0.5f, 0.5f};  // 0..1 within the picture
    // A sliced image keeps corners this size (canvas units) and stretches the rest.
    float border = 0;

    Vector2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }

    // A solid sprite; sizes below 1 pixel are raised to 1.
    static Sprite Solid(std::string name, int width, int height, Color color);
    static Sprite Gradient(std::string name, int width, int height, Color top, Color bottom);
    static Sprite Procedural(std::string name, int width, int height, std::string proceduralId,
                             Color tint = Color::white());
};

// A shared, read-only sprite; empty means "no sprite".
using SpriteRef = std::shared_ptr<const Sprite>;

// The process-wide sprite registry (outlives engines, like scene builders).
class Sprites {
public:
    // Adds or replaces the sprite under its name and returns the shared handle. A sprite with an
    // empty name is refused with a log line and an empty handle.
    static SpriteRef Register(Sprite sprite);
    // The sprite of that name; an unknown name writes a log line naming it and returns empty.
    static SpriteRef Get(std::string_view name);
    // As Get, without the log line.
    static SpriteRef Find(std::string_view name);
    static std::vector<std::string> Names();
    // Drops every sprite (handles already given out stay valid).
    static void Clear();
};

}  // namespace engine
