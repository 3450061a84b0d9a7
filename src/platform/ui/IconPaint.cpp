// The shapes and the picture icons are painted on.
#include "platform/ui/IconPaint.h"

#include <algorithm>
#include <cmath>

namespace engine::icon_paint {
namespace {

// Builds shapes as distance functions and paints them into a square grid of colours. The basic
// shapes return closures that own copies of their parameters, and the combining ones wrap other
// shapes, so a whole drawing is a single function evaluated per point. Picture calls it first at
// the centre of each block, to skip empty ones, and then at each pixel of the rest, where the
// distance becomes coverage for Blend. Both uses need distances in units of the picture's width
// that do not overstate the true distance.
constexpr float kDegrees = 3.14159265f / 180.0f;

Vector2 Minus(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }

// Distance from p to segment a-b.
float ToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = Minus(b, a), ap = Minus(p, a);
    const float length2 = Vector2::Dot(ab, ab);
    // The position of the nearest point along a-b, held to its ends. A segment of no length takes
    // t = 0, which gives the distance to a and avoids dividing by zero.
    const float t = length2 > 0 ? std::clamp(Vector2::Dot(ap, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return Vector2(ap.x - ab.x * t, ap.y - ab.y * t).magnitude();
}

// Whether p lies inside the polygon, by the crossings of a ray to the right.
bool Inside(Vector2 p, const std::vector<Vector2>& v) {
    bool inside = false;
    // j trails i by one and starts at the last point, which closes the outline. With no points the
    // loop does not run.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        // Counting just one end as above makes a vertex shared by two edges count once, and a
        // level edge never spans, so the division below cannot be by zero.
        const bool spans = (v[i].y > p.y) != (v[j].y > p.y);
        if (spans && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) inside = !inside;
    }
    return inside;
}

}  // namespace

Shape Disc(Vector2 centre, float radius) {
    return [=](Vector2 p) { return Minus(p, centre).magnitude() - radius; };
}

Shape Box(Vector2 centre, Vector2 half, float radius, float degrees) {
    const float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
    return [=](Vector2 p) {
        const Vector2 d = Minus(p, centre);
        // Turns the point back into the box's own axes, then folds it into one quadrant, since all
        // four are alike.
        const Vector2 local(std::fabs(c * d.x + s * d.y), std::fabs(-s * d.x + c * d.y));
        // Measured from an inner box shrunk by the radius; subtracting the radius at the end
        // rounds the corners. With half (0.3, 0.2), radius 0.1 and local (0.4, 0), q is (0.2,
        // -0.1) and the result 0.2 - 0.1 = 0.1.
        const Vector2 q(local.x - half.x + radius, local.y - half.y + radius);
        const float outside = Vector2(std::max(q.x, 0.0f), std::max(q.y, 0.0f)).magnitude();
        return outside + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

Shape Capsule(Vector2 a, Vector2 b, float radius) {
    return [=](Vector2 p) { return ToSegment(p, a, b) - radius; };
}

Shape Polygon(std::vector<Vector2> points) {
    return [v = std::move(points)](Vector2 p) {
        float nearest = 1e9f;
        // The nearest edge gives the size of the distance; Inside supplies the sign.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) nearest = std::min(nearest, ToSegment(p, v[j], v[i]));
        return Inside(p, v) ? -nearest : nearest;
    };
}

Shape Ring(Vector2 centre, float radius, float half) {
    return [=](Vector2 p) { return std::fabs(Minus(p, centre).magnitude() - radius) - half; };
}

Shape Union(Shape a, Shape b) {
    return [=](Vector2 p) { return std::min(a(p), b(p)); };
}

// Negating the hole swaps its inside and outside, so the maximum is negative just where a point is
// in `from` and not in the hole.
Shape Cut(Shape from, Shape hole) {
    return [=](Vector2 p) { return std::max(from(p), -hole(p)); };
}

// Near a corner the maximum can be less than the true distance, which FillBlock tolerates. A
// hand-written shape that scales its distance up would lose blocks and sharpen its edges.
Shape Both(Shape a, Shape b) {
    return [=](Vector2 p) { return std::max(a(p), b(p)); };
}

Shape Grow(Shape shape, float by) {
    return [=](Vector2 p) { return shape(p) - by; };
}

Shape Mirror(Shape shape) {
    return [=](Vector2 p) { return shape({1 - p.x, p.y}); };
}

Shape Star(Vector2 centre, float outer, float inner) {
    std::vector<Vector2> points;
    for (int i = 0; i < 10; ++i) {
        // Starts at -90 degrees, which is up because y runs down, and alternates outer and inner
        // points every 36 degrees.
        const float angle = (-90.0f + 36.0f * static_cast<float>(i)) * kDegrees;
        const float r = i % 2 == 0 ? outer : inner;
        points.emplace_back(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle));
    }
    return Polygon(std::move(points));
}

Picture::Picture(int size) : size(size), data(static_cast<size_t>(size) * static_cast<size_t>(size), Color::clear()) {}

void Picture::Fill(const Shape& shape, Color color) {
    for (int y = 0; y < size; y += kBlock)
        for (int x = 0; x < size; x += kBlock) FillBlock(shape, color, x, y);
}

// A block whose centre lies further from the shape than its corners do is left alone: the
// distances are never more than the true ones, so nothing of the shape can be in it.
void Picture::FillBlock(const Shape& shape, Color color, int x0, int y0) {
    const float unit = 1.0f / static_cast<float>(size), pixels = static_cast<float>(size);
    const float half = static_cast<float>(kBlock) / 2;
    const Vector2 centre((static_cast<float>(x0) + half) * unit, (static_cast<float>(y0) + half) * unit);
    // Half the diagonal of an 8-pixel block is about 5.66 pixels; the extra 0.5 is how far a
    // smoothed edge reaches beyond the shape.
    if (shape(centre) * pixels > half * 1.4143f + 0.5f) return;
    for (int y = y0; y < std::min(y0 + kBlock, size); ++y) {
        for (int x = x0; x < std::min(x0 + kBlock, size); ++x) {
            const Vector2 p((static_cast<float>(x) + 0.5f) * unit, (static_cast<float>(y) + 0.5f) * unit);
            // The distance in pixels sets how much of the pixel the shape covers.
            const float coverage = std::clamp(0.5f - shape(p) * pixels, 0.0f, 1.0f);
            if (coverage > 0) Blend(data[static_cast<size_t>(y * size + x)], color, coverage);
        }
    }
}

void Picture::Outlined(const Shape& shape, Color color, float rim) {
    // The rim is the whole grown shape, so it must go first; the fill then covers its middle. The
    // default 0.045 is about 4.3 pixels of 96.
    Fill(Grow(shape, rim), Color(0.08f, 0.08f, 0.12f, 0.75f));
    Fill(shape, color);
}

void Picture::Blend(Color& under, Color over, float coverage) {
    const float a = over.a * coverage;
    const float out = a + under.a * (1 - a);
    // Both colours are fully transparent here, and mix would divide by zero.
    if (out <= 0) return;
    auto mix = [&](float top, float bottom) { return (top * a + bottom * under.a * (1 - a)) / out; };
    under = Color(mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), out);
}

}  // namespace engine::icon_paint
