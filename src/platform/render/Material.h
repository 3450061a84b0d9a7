// Materials: how a surface is painted (a colour, a procedural texture with its offset and
// scale, or a two-colour sky gradient). Materials are shared by handle; MeshRenderer::material()
// gives a renderer its own copy.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"

namespace engine {

class Material;
using MaterialRef = std::shared_ptr<Material>;

class Material {
public:
    explicit Material(std::string name = "Material", Color color = Color::white());

    // A plain coloured surface, optionally textured with a procedural texture id.
    static MaterialRef Create(std::string name, Color color = Color::white(),
                              std::string mainTexture = {});
    // A sky (for RenderSettings) blending from `top` at the zenith to `bottom` at the horizon.
    static MaterialRef SkyGradient(std::string name, Color top, Color bottom);
    // A copy named "<name> (Instance)", as a renderer's own instance is named.
    MaterialRef Instance() const;

    std::string name;
    Color color;
    // Procedural texture id (e.g. "water", "asphalt"); empty for none. The texture repeats, so
    // offsets may grow without bound.
    std::string mainTexture;
    Vector2 mainTextureOffset = Vector2::zero();
    Vector2 mainTextureScale = Vector2::one();
    // Light the surface gives off itself, whatever lights it: always, and by night on top (lamps,
    // headlights and signs that are switched on after dark).
    Color emission = Color(0, 0, 0, 1);
    Color nightEmission = Color(0, 0, 0, 1);
    // A sky gradient's lower colour; `color` is its upper one.
    Color gradientBottom;
    bool isSkyGradient = false;
};

}  // namespace engine
