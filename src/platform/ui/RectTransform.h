// The layout rectangle of a UI object: anchors, pivot, size and position relative to the parent
// rectangle, and the rectangles they give on the canvas and on the screen.
//
// Coordinates: canvas units have their origin at the canvas's bottom-left corner with y up;
// screen pixels have their origin at the screen's top-left corner with y down, as the window's
// pointer events and the 2D renderer use them. The object's Transform adds its local scale
// (x and y, about the pivot); rotation and position of the Transform play no part.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {xMax(), yMax()}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so that adjacent widgets leave no gap between them.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
};
bool operator==(const Rect& a, const Rect& b);

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    // Fractions of the parent rectangle; equal min and max anchor the object to a point.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    // The point of this rectangle (as a fraction of its size) that anchoredPosition places.
    Vector2 pivot{0.5f, 0.5f};
    // Size added to the span of the anchors (the plain size when the anchors meet).
    Vector2 sizeDelta{100.0f, 100.0f};
    // The pivot's offset from the anchors' reference point, in parent units.
    Vector2 anchoredPosition;

    // Stretches the rectangle over its whole parent (anchors 0..1, no size or offset).
    void StretchToParent();
    // Sets the size along `axis` to `size` parent units, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // This rectangle relative to its own pivot, in its own units (scale not applied).
    Rect rect() const;
    // The rectangle on its canvas, in canvas units.
    Rect CanvasRect() const;
    // The rectangle on the screen, in pixels.
    Rect ScreenRect() const;
};

namespace ui_detail {
// Where a rectangle lies: `local` is its rect(); canvas point = origin + scale * local point.
struct Placement {
    Rect local;
    Vector2 origin;
    Vector2 scale{1.0f, 1.0f};

    Rect CanvasRect() const;
};
// The placement of the root of a canvas tree of `size` canvas units.
Placement RootPlacement(Vector2 size);
// The placement of `object` under a parent placed at `parent`. An object without a
// RectTransform fills its parent.
Placement ChildPlacement(const GameObject& object, const Placement& parent);
// The placement of `object` found by walking up to its canvas (or to the screen, when it is not
// under a canvas).
Placement PlacementOf(const GameObject& object);
// Converts a canvas rectangle of the canvas with `scaleFactor` to screen pixels.
Rect CanvasToScreen(const Rect& canvasRect, float scaleFactor);
}  // namespace ui_detail

}  // namespace engine
