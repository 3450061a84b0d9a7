// Layout arithmetic: from anchors, pivot and size to rectangles on the canvas and the screen.
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UI.h"

namespace engine {

// Turns anchors, pivots and sizes into rectangles by walking from an object up to its canvas and
// composing placements on the way back down. A Placement holds a rectangle around the object's
// pivot in its own units, the pivot's position on the canvas, and the scale gathered so far.
// Nothing is cached, so each query repeats the walk and sees the current fields. Canvas y runs up
// and screen y down; CanvasToScreen makes the switch. Rectangles compare equal within 0.001 per
// field, which absorbs rounding from this arithmetic.
bool operator==(const Rect& a, const Rect& b) {
    auto near = [](float p, float q) { return std::fabs(p - q) < 1e-3f; };
    return near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height);
}

namespace ui_detail {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// The fields of a RectTransform, or those of one filling its parent.
struct Layout {
    Vector2 anchorMin{0.0f, 0.0f};
    Vector2 anchorMax{1.0f, 1.0f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta;
    Vector2 anchoredPosition;
};

// An object without a RectTransform gets the defaults, so a plain object between two widgets
// passes its parent's rectangle on.
Layout LayoutOf(const GameObject& object) {
    Layout layout;
    if (Ref<RectTransform> rt = object.GetComponent<RectTransform>()) {
        layout = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->sizeDelta, rt->anchoredPosition};
    }
    return layout;
}

}  // namespace

Rect Placement::CanvasRect() const {
    Vector2 a = origin + Mul(scale, local.min());
    Vector2 b = origin + Mul(scale, local.max());
    // A negative scale swaps the corners, so the lower one is picked afresh and the size made
    // positive.
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Placement RootPlacement(Vector2 size) {
    Placement root;
    // Centred on its pivot: a size of 800 by 600 gives a corner at (-400, -300) and an origin of
    // (400, 300).
    root.local = Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
    root.origin = size * 0.5f;
    return root;
}

Placement ChildPlacement(const GameObject& object, const Placement& parent) {
    const Layout l = LayoutOf(object);
    const Rect& p = parent.local;
    const Vector2 anchorLow = p.min() + Mul(l.anchorMin, p.size());
    const Vector2 anchorSpan = Mul(l.anchorMax - l.anchorMin, p.size());
    // sizeDelta adds to the span between the anchors. In a parent 200 wide, anchors 0 and 1 with a
    // sizeDelta of -20 give 180; equal anchors leave sizeDelta as the whole size.
    const Vector2 size = anchorSpan + l.sizeDelta;
    // In the parent's units, relative to the parent's pivot.
    const Vector2 pivotAt = anchorLow + Mul(anchorSpan, l.pivot) + l.anchoredPosition;
    const Vector3 s = object.transform()->localScale();

    Placement child;
    child.local = Rect(-l.pivot.x * size.x, -l.pivot.y * size.y, size.x, size.y);
    // Uses the parent's scale alone: an object's own scale grows it about its pivot without moving
    // the pivot.
    child.origin = parent.origin + Mul(parent.scale, pivotAt);
    child.scale = Mul(parent.scale, {s.x, s.y});
    return child;
}

Placement PlacementOf(const GameObject& object) {
    // The walk stops at the nearest canvas, whose size comes from the canvas and not from its own
    // anchors.
    if (Ref<Canvas> canvas = object.GetComponent<Canvas>()) return RootPlacement(canvas->size());
    Transform* parent = object.transform()->parent();
    // With no canvas above, the topmost object is laid out against the whole screen.
    if (!parent) return ChildPlacement(object, RootPlacement(UI::screenSize()));
    return ChildPlacement(object, PlacementOf(*parent->gameObject()));
}

Rect CanvasToScreen(const Rect& r, float scaleFactor) {
    // The upper edge in canvas terms becomes the top: on a screen 600 high with a factor of 2, a
    // yMax of 100 gives 600 - 200 = 400.
    const float top = UI::screenSize().y - r.yMax() * scaleFactor;
    return {r.x * scaleFactor, top, r.width * scaleFactor, r.height * scaleFactor};
}

}  // namespace ui_detail

void RectTransform::StretchToParent() {
    anchorMin = Vector2::zero();
    anchorMax = Vector2::one();
    sizeDelta = Vector2::zero();
    anchoredPosition = Vector2::zero();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Transform* parent = transform()->parent();
    const Vector2 parentSize = parent ? ui_detail::PlacementOf(*parent->gameObject()).local.size()
                                      : UI::screenSize();
    if (axis == Axis::Horizontal) {
        // Solves size = span + sizeDelta for sizeDelta. In a parent 400 wide with anchors 0.25 and
        // 0.75 the span is 200, so a size of 150 needs -50. The result holds for the parent's
        // present size; with the anchors apart, a later resize of the parent changes it.
        sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    } else {
        sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
    }
}

// Unscaled and relative to the pivot, so x and y are 0 or below for a pivot within the rectangle.
Rect RectTransform::rect() const { return ui_detail::PlacementOf(*gameObject()).local; }

Rect RectTransform::CanvasRect() const {
    return ui_detail::PlacementOf(*gameObject()).CanvasRect();
}

Rect RectTransform::ScreenRect() const {
    Ref<Canvas> canvas = GetComponentInParent<Canvas>(true);
    // Without a canvas, layout is already in screen units, so the factor is 1.
    const float factor = canvas ? canvas->scaleFactor() : 1.0f;
    return ui_detail::CanvasToScreen(CanvasRect(), factor);
}

}  // namespace engine
