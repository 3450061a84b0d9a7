// Painting icons from shapes: signed distances in the unit square (x right, y down, 0..1 across
// the picture; negative inside), filled with edges smoothed over one pixel.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"

namespace engine::icon_paint {

using Shape = std::function<float(Vector2)>;

Shape Disc(Vector2 centre, float radius);
// A box of half-size `half` with corners rounded by `radius`, turned by `degrees` about its centre.
Shape Box(Vector2 centre, Vector2 half, float radius = 0, float degrees = 0);
// A stroke of width 2 * radius from a to b with round ends.
Shape Capsule(Vector2 a, Vector2 b, float radius);
// A closed polygon (any simple polygon, either winding).
Shape Polygon(std::vector<Vector2> points);
// A circle's outline of half-width `half`.
Shape Ring(Vector2 centre, float radius, float half);
Shape Union(Shape a, Shape b);
Shape Cut(Shape from, Shape hole);
Shape Both(Shape a, Shape b);
// Grown outward by `by` (a rim around the shape).
Shape Grow(Shape shape, float by);
// Left and right swapped.
Shape Mirror(Shape shape);
// A five-pointed star, point up.
Shape Star(Vector2 centre, float outer, float inner);

// A square picture painted shape by shape, each over what is there.
class Picture {
public:
    explicit Picture(int size);
    void Fill(const Shape& shape, Color color);
    // The shape with a dark rim around it, so that it reads over any background.
    void Outlined(const Shape& shape, Color color, float rim = 0.045f);
    const std::vector<Color>& pixels() const { return data; }

private:
    static constexpr int kBlock = 8;
    void FillBlock(const Shape& shape, Color color, int x0, int y0);
    void Blend(Color& under, Color over, float coverage);
    int size;
    std::vector<Color> data;
};

}  // namespace engine::icon_paint
