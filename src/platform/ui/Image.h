// Images: a sprite (or a plain rectangle without one) tinted by the widget's colour, drawn whole,
// nine-sliced, or filled part way for bars and countdown dials.
#pragma once

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace engine {

class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where the fill starts: 0 left (or bottom, or the top of the dial), 1 right (or top...).
    int fillOrigin = 0;
    bool fillClockwise = true;

    const SpriteRef& sprite() const { return picture; }
    void SetSprite(SpriteRef sprite) { picture = std::move(sprite); }

    // How much of a filled image shows, 0..1.
    float fillAmount() const { return fill; }
    // Clamped to 0..1; a value that is not a number leaves the fill as it was.
    void SetFillAmount(float amount);

    // Sizes the rectangle to the sprite's pixel size (anchors drawn together at their minimum, as
    // a fixed-size widget). Without a sprite or a RectTransform it does nothing.
    void SetNativeSize();

private:
    SpriteRef picture;
    float fill = 1.0f;
};

}  // namespace engine
