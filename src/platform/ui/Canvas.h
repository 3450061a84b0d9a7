// The root of a UI tree: a screen-covering surface whose units scale with the screen from a
// landscape reference resolution, and whose sorting order stacks it among other canvases.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Vector.h"

namespace engine {

class Canvas final : public Behaviour {
public:
    // The resolution the UI is laid out for.
    Vector2 referenceResolution{1280.0f, 720.0f};
    // 0 scales with the screen's width, 1 with its height, between them a blend in log space
    // (so that halving one and doubling the other cancel out at 0.5).
    float matchWidthOrHeight = 0.5f;
    // Instead of the blend, the smaller of the two ratios: the whole reference resolution fits
    // on every screen shape, and the spare room of a wider or taller screen lies around it.
    bool expand = false;
    // Higher orders draw on top of (and take pointer input before) lower ones.
    int sortingOrder = 0;

    // Screen pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    // The canvas's size in canvas units (the screen size divided by the scale factor).
    Vector2 size() const;

    // Every active and enabled canvas in drawing order: ascending sorting order, and for equal
    // orders the one enabled later on top.
    static std::vector<Canvas*> ActiveCanvases();

protected:
    void OnComponentEnable() override;
    void OnComponentDisable() override;
};

}  // namespace engine
