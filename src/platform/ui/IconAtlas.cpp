// The icon set and its packing into the atlas. Every picture is painted here from shapes, in
// the unit square of IconPaint.h.
#include "platform/ui/IconAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/ui/IconPaint.h"

namespace engine {
namespace {

using namespace icon_paint;
using V = Vector2;

// Paints a fixed set of named icons and packs them into one RGBA texture with room between the
// cells. IconSet pairs each name with a painter; the constructor runs the painters in list order,
// each on a fresh Picture, and hands the result to Place, which converts it to bytes and records
// the cell. Painters layer shapes from back to front, so the order of their calls decides what
// stays visible. Once built, the atlas is just read: Find gives a cell by name and At reads its
// pixels back.
constexpr int kStride = IconAtlas::kCell + 2 * IconAtlas::kGutter;
constexpr int kColumns = 9;
const Color kInk(1, 1, 1, 1);
const Color kDark(0.12f, 0.12f, 0.16f, 1);
const Color kGold(0.98f, 0.74f, 0.12f, 1);
// Dark, so that the windows stay glass whatever colour tints the car.
const Color kGlass(0.16f, 0.2f, 0.3f, 1);

// A distance of -1 everywhere puts each pixel deep inside the shape, so the cell is filled to its
// very edges with no smoothed border.
void White(Picture& p) { p.Fill([](V) { return -1.0f; }, kInk); }

// The corner curve ends 0.01 + 0.32 = 0.33 of the way across, at 31.68 of 96 pixels. That keeps it
// within the 32-pixel corner piece of the nine-slice; a larger radius would run into the stretched
// middle.
void Round(Picture& p) { p.Fill(Box({0.5f, 0.5f}, {0.49f, 0.49f}, 0.32f), kInk); }

void Coin(Picture& p) {
    // The larger dark disc goes first, and the gold one over it leaves 0.05 showing as the coin's
    // edge.
    p.Fill(Disc({0.5f, 0.5f}, 0.47f), Color(0.55f, 0.36f, 0.03f, 1));
    p.Fill(Disc({0.5f, 0.5f}, 0.42f), kGold);
    p.Fill(Ring({0.5f, 0.5f}, 0.33f, 0.025f), Color(0.85f, 0.56f, 0.05f, 1));
    p.Fill(Star({0.5f, 0.52f}, 0.22f, 0.09f), Color(1.0f, 0.9f, 0.4f, 1));
    // With an alpha of 0.7 this glint mixes with the gold beneath, so it has to come last.
    p.Fill(Capsule({0.27f, 0.36f}, {0.36f, 0.24f}, 0.03f), Color(1, 1, 1, 0.7f));
}

void Pause(Picture& p) {
    // Both bars go into one shape so that they share one rim pass. The gap runs from 0.44 to 0.56,
    // and the default rim takes 0.045 from each side, leaving 0.03 clear.
    p.Outlined(Union(Box({0.35f, 0.5f}, {0.09f, 0.3f}, 0.04f), Box({0.65f, 0.5f}, {0.09f, 0.3f}, 0.04f)), kInk);
}

// A seated driver seen from the front; the strap runs across the chest when `strapped`.
void Driver(Picture& p, bool strapped) {
    p.Outlined(Union(Disc({0.5f, 0.22f}, 0.14f), Box({0.5f, 0.7f}, {0.3f, 0.26f}, 0.14f)), Color(0.3f, 0.45f, 0.85f, 1));
    // Smaller than the head's 0.14, so a thin ring of the body colour stays around the face.
    p.Fill(Disc({0.5f, 0.22f}, 0.12f), Color(0.96f, 0.8f, 0.64f, 1));
    if (strapped) {
        p.Outlined(Capsule({0.32f, 0.5f}, {0.7f, 0.9f}, 0.055f), Color(0.2f, 0.9f, 0.35f, 1), 0.025f);
        // The buckle is turned by 45 degrees to follow the strap, which falls 0.4 over a run of
        // 0.38.
        p.Fill(Box({0.6f, 0.79f}, {0.07f, 0.05f}, 0.02f, 45), Color(0.8f, 0.8f, 0.85f, 1));
    } else {
        // Unfastened, the strap hangs almost straight down at one side instead of crossing the
        // chest.
        p.Outlined(Capsule({0.28f, 0.5f}, {0.22f, 0.9f}, 0.05f), Color(0.95f, 0.25f, 0.2f, 1), 0.025f);
    }
}

void Lock(Picture& p, Color body) {
    // The half-plane is negative above y = 0.5, so Both keeps the upper arch of the ring. The
    // body's box starts at 0.68 - 0.22 = 0.46 and covers the cut ends.
    const Shape shackle = Both(Ring({0.5f, 0.4f}, 0.19f, 0.06f), [](V q) { return q.y - 0.5f; });
    p.Outlined(Union(shackle, Box({0.5f, 0.68f}, {0.3f, 0.22f}, 0.07f)), body);
    p.Fill(Union(Disc({0.5f, 0.64f}, 0.06f), Capsule({0.5f, 0.66f}, {0.5f, 0.78f}, 0.03f)), kDark);
}

Shape LeftArrow() {
    // Listed from the tip round the outline. The "next" icon mirrors this same shape, so a change
    // here alters both arrows.
    return Polygon({{0.12f, 0.5f}, {0.48f, 0.16f}, {0.48f, 0.37f}, {0.86f, 0.37f}, {0.86f, 0.63f},
                    {0.48f, 0.63f}, {0.48f, 0.84f}});
}

void Home(Picture& p) {
    const Shape house = Union(Polygon({{0.5f, 0.1f}, {0.92f, 0.5f}, {0.08f, 0.5f}}), Box({0.5f, 0.66f}, {0.3f, 0.22f}, 0.03f));
    // The door reaches down to 0.89, just past the house's bottom edge at 0.88, so the cut leaves
    // it open at the floor rather than closed by a thin sill.
    p.Outlined(Cut(house, Box({0.5f, 0.76f}, {0.08f, 0.13f}, 0.03f)), kInk);
}

void Retry(Picture& p) {
    // Three quarters of a circle, open at the top right, with the head where it ends.
    const Shape arc = Cut(Ring({0.5f, 0.54f}, 0.28f, 0.075f), Polygon({{0.5f, 0.54f}, {0.5f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.4f}}));
    p.Outlined(Union(arc, Polygon({{0.36f, 0.1f}, {0.62f, 0.27f}, {0.36f, 0.44f}})), kInk);
}

void Gear(Picture& p) {
    Shape gear = Disc({0.5f, 0.5f}, 0.28f);
    // Each bar passes through the centre and shows at both ends, so four bars at 0, 45, 90 and 135
    // degrees make eight teeth. They reach 0.42 from the centre, beyond the disc's 0.28.
    for (int i = 0; i < 4; ++i) gear = Union(gear, Box({0.5f, 0.5f}, {0.42f, 0.08f}, 0.03f, 45.0f * static_cast<float>(i)));
    p.Outlined(Cut(gear, Disc({0.5f, 0.5f}, 0.12f)), kInk);
}

// A car from the side.
void Car(Picture& p) {
    const Shape cabin = Polygon({{0.26f, 0.52f}, {0.36f, 0.3f}, {0.66f, 0.3f}, {0.78f, 0.52f}});
    // White, so that a sprite's colour paints the body (the garage shows each car in its own).
    p.Outlined(Union(Box({0.5f, 0.6f}, {0.44f, 0.13f}, 0.08f), cabin), kInk);
    // The windows are filled after the body, without a rim of their own; the gap from 0.49 to 0.53
    // leaves a pillar in the body colour.
    p.Fill(Polygon({{0.33f, 0.5f}, {0.4f, 0.35f}, {0.49f, 0.35f}, {0.49f, 0.5f}}), kGlass);
    p.Fill(Polygon({{0.53f, 0.5f}, {0.53f, 0.35f}, {0.63f, 0.35f}, {0.71f, 0.5f}}), kGlass);
    for (float x : {0.28f, 0.72f}) {
        p.Fill(Disc({x, 0.74f}, 0.11f), kDark);
        p.Fill(Disc({x, 0.74f}, 0.045f), Color(0.75f, 0.75f, 0.8f, 1));
    }
}

// A face on a coloured disc: skin, hair by `style` (0 short, 1 long, 2 cap, 3 curls), eyes, smile.
void Face(Picture& p, Color back, Color skin, Color hair, int style) {
    const Shape disc = Disc({0.5f, 0.5f}, 0.48f);
    p.Fill(disc, back);
    // Shoulders in a half-bright shade of the background. Both clips them to the disc, since the
    // box reaches down to 1.15, outside the picture.
    p.Fill(Both(disc, Box({0.5f, 0.95f}, {0.34f, 0.2f}, 0.15f)), Color(back.r * 0.5f, back.g * 0.5f, back.b * 0.5f, 1));
    // Long hair is painted before the skin so that it falls behind the face; the same style adds
    // its fringe in front further down.
    if (style == 1) p.Fill(Box({0.5f, 0.52f}, {0.27f, 0.3f}, 0.2f), hair);
    p.Fill(Disc({0.5f, 0.46f}, 0.23f), skin);
    // The hair disc is 0.02 wider than the head, and the half-plane keeps the part above y = 0.32,
    // so it sits on the crown as a cap with a slight overhang.
    if (style == 0) p.Fill(Both(Disc({0.5f, 0.42f}, 0.25f), [](V q) { return q.y - 0.32f; }), hair);
    if (style == 1) p.Fill(Both(Disc({0.5f, 0.44f}, 0.25f), [](V q) { return q.y - 0.3f; }), hair);
    // The brim spans 0.38 to 0.82, off centre, so that the cap points to one side.
    if (style == 2) p.Fill(Union(Both(Disc({0.5f, 0.4f}, 0.25f), [](V q) { return q.y - 0.3f; }), Box({0.6f, 0.3f}, {0.22f, 0.03f}, 0.02f)), hair);
    for (float x : {0.34f, 0.5f, 0.66f}) {
        if (style == 3) p.Fill(Disc({x, 0.24f}, 0.1f), hair);
    }
    for (float x : {0.41f, 0.59f}) p.Fill(Disc({x, 0.45f}, 0.03f), kDark);
    // The half-plane is negative below y = 0.53, which leaves the lower arc of the ring as the
    // smile.
    p.Fill(Both(Ring({0.5f, 0.5f}, 0.11f, 0.018f), [](V q) { return 0.53f - q.y; }), Color(0.55f, 0.2f, 0.2f, 1));
}

Shape PinBody() {
    // The triangle's top corners lie on the circle: at 0.15 below its centre a radius of 0.3 has a
    // half-width of about 0.26, giving 0.24 and 0.76. Moving one part without the other leaves a
    // notch.
    return Union(Disc({0.5f, 0.38f}, 0.3f), Polygon({{0.24f, 0.53f}, {0.76f, 0.53f}, {0.5f, 0.95f}}));
}

// A map pin: white, so that its sprite's colour tints it, with a star or a lock in its eye.
void Pin(Picture& p, bool locked) {
    p.Outlined(PinBody(), kInk);
    p.Fill(Disc({0.5f, 0.38f}, 0.18f), Color(0.15f, 0.15f, 0.2f, 1));
    if (!locked) {
        p.Fill(Star({0.5f, 0.39f}, 0.14f, 0.06f), kInk);
        return;
    }
    // The shackle is cut off at y = 0.36, exactly where the lock's body below begins (0.42 -
    // 0.06).
    p.Fill(Both(Ring({0.5f, 0.34f}, 0.06f, 0.02f), [](V q) { return q.y - 0.36f; }), kInk);
    p.Fill(Box({0.5f, 0.42f}, {0.08f, 0.06f}, 0.015f), kInk);
}

// The turn to take: a stem from the bottom bending left into an arrow head.
Shape TurnLeft() {
    // The two bars share their right edge at 0.73, which makes the bend's outer corner flush, and
    // the level bar runs on to 0.27, under the arrow head's base at 0.34.
    const Shape stem = Union(Box({0.64f, 0.66f}, {0.09f, 0.26f}, 0.02f), Box({0.5f, 0.4f}, {0.23f, 0.09f}, 0.02f));
    return Union(stem, Polygon({{0.08f, 0.4f}, {0.34f, 0.16f}, {0.34f, 0.64f}}));
}

Shape Straight() {
    return Union(Box({0.5f, 0.66f}, {0.09f, 0.28f}, 0.02f), Polygon({{0.5f, 0.08f}, {0.78f, 0.4f}, {0.22f, 0.4f}}));
}

Shape UTurn() {
    // The upper half of the ring. Its radius of 0.2 about x = 0.5 puts the arch's ends at 0.3 and
    // 0.7, the centres of the legs, which have the same half-width and start at y = 0.4.
    const Shape bend = Both(Ring({0.5f, 0.4f}, 0.2f, 0.085f), [](V q) { return q.y - 0.4f; });
    const Shape legs = Union(Box({0.3f, 0.62f}, {0.085f, 0.22f}, 0.02f), Box({0.7f, 0.52f}, {0.085f, 0.12f}, 0.02f));
    return Union(Union(bend, legs), Polygon({{0.7f, 0.92f}, {0.94f, 0.62f}, {0.46f, 0.62f}}));
}

const Color kArrow(0.35f, 1.0f, 0.5f, 1);

using Painter = std::function<void(Picture&)>;

// The order here is the order of the cells in the atlas, and the names are the keys Find matches.
// Of two equal names Find would return the first. Shapes that need arguments are wrapped in
// lambdas to fit the Painter signature.
std::vector<std::pair<const char*, Painter>> IconSet() {
    return {
        {IconAtlas::kWhite, White},
        {IconAtlas::kRound, Round},
        {"coin", Coin},
        {"pause", Pause},
        {"belt-on", [](Picture& p) { Driver(p, true); }},
        {"belt-off", [](Picture& p) { Driver(p, false); }},
        {"lock", [](Picture& p) { Lock(p, Color(0.92f, 0.92f, 0.95f, 1)); }},
        {"back", [](Picture& p) { p.Outlined(LeftArrow(), kInk); }},
        {"next", [](Picture& p) { p.Outlined(Mirror(LeftArrow()), kInk); }},
        {"home", Home},
        {"retry", Retry},
        {"settings", Gear},
        {"car", Car},
        {"avatar0", [](Picture& p) { Face(p, Color(0.25f, 0.5f, 0.9f, 1), Color(0.96f, 0.8f, 0.66f, 1), Color(0.35f, 0.2f, 0.1f, 1), 0); }},
        {"avatar1", [](Picture& p) { Face(p, Color(0.85f, 0.35f, 0.55f, 1), Color(0.88f, 0.68f, 0.5f, 1), Color(0.95f, 0.75f, 0.3f, 1), 1); }},
        {"avatar2", [](Picture& p) { Face(p, Color(0.2f, 0.7f, 0.55f, 1), Color(0.55f, 0.38f, 0.25f, 1), Color(0.9f, 0.2f, 0.15f, 1), 2); }},
        {"avatar3", [](Picture& p) { Face(p, Color(0.95f, 0.6f, 0.15f, 1), Color(0.4f, 0.27f, 0.18f, 1), Color(0.1f, 0.08f, 0.08f, 1), 3); }},
        {"avatar4", [](Picture& p) { Face(p, Color(0.55f, 0.4f, 0.9f, 1), Color(0.98f, 0.85f, 0.72f, 1), Color(0.55f, 0.3f, 0.15f, 1), 1); }},
        {"avatar5", [](Picture& p) { Face(p, Color(0.9f, 0.3f, 0.25f, 1), Color(0.7f, 0.5f, 0.35f, 1), Color(0.2f, 0.3f, 0.8f, 1), 2); }},
        {"pin", [](Picture& p) { Pin(p, false); }},
        {"pin-locked", [](Picture& p) { Pin(p, true); }},
        {"dot", [](Picture& p) { p.Outlined(Disc({0.5f, 0.5f}, 0.3f), kInk, 0.1f); }},
        {"arrow-left", [](Picture& p) { p.Outlined(TurnLeft(), kArrow); }},
        {"arrow-right", [](Picture& p) { p.Outlined(Mirror(TurnLeft()), kArrow); }},
        {"arrow-straight", [](Picture& p) { p.Outlined(Straight(), kArrow); }},
        {"arrow-uturn", [](Picture& p) { p.Outlined(UTurn(), kArrow); }},
    };
}

// The smallest power of two not below n, and 1 for n of 1 or less: 936 gives 1024, 312 gives 512.
int PowerOfTwo(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// Clamps before scaling so that the cast cannot wrap, and rounds to the nearest step: 0.12 becomes
// 30.6, stored as 31.
unsigned char Byte(float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// A function-local static is built once, on the first call, even when several threads arrive
// together. That first call pays for painting all the icons.
const IconAtlas& IconAtlas::Get() {
    static const IconAtlas atlas;
    return atlas;
}

IconAtlas::IconAtlas() {
    const auto set = IconSet();
    // Division rounded up: 26 icons in 9 columns give 34 / 9 = 3 rows.
    const int rows = (static_cast<int>(set.size()) + kColumns - 1) / kColumns;
    atlasWidth = PowerOfTwo(kColumns * kStride);
    atlasHeight = PowerOfTwo(rows * kStride);
    // Place writes straight into this buffer, so it must have its full size before the loop. The
    // zeros leave gutters and unused cells transparent.
    pixels.assign(static_cast<size_t>(atlasWidth) * static_cast<size_t>(atlasHeight) * 4, 0);
    for (const auto& [name, paint] : set) {
        Picture picture(kCell);
        paint(picture);
        Place(name, picture.pixels());
    }
}

void IconAtlas::Place(const std::string& name, const std::vector<Color>& picture) {
    // The count of cells placed so far is the next free slot, so each call must add exactly one
    // entry. Index 10 is column 1 of row 1, and its picture starts at 104 + 4 = 108 both ways.
    const int index = static_cast<int>(entries.size());
    IconCell cell{name, (index % kColumns) * kStride + kGutter, (index / kColumns) * kStride + kGutter};
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            // The picture must hold kCell * kCell colours, row by row from the top.
            const Color& c = picture[static_cast<size_t>(y * kCell + x)];
            unsigned char* out = &pixels[(static_cast<size_t>(cell.y + y) * static_cast<size_t>(atlasWidth) + static_cast<size_t>(cell.x + x)) * 4];
            out[0] = Byte(c.r), out[1] = Byte(c.g), out[2] = Byte(c.b), out[3] = Byte(c.a);
        }
    }
    entries.push_back(std::move(cell));
}

// An exact, case-sensitive search from the front. The pointer leads into entries, which grows only
// during construction, so it holds as long as the atlas does.
const IconCell* IconAtlas::Find(std::string_view name) const {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const IconCell& c) { return c.name == name; });
    return it == entries.end() ? nullptr : &*it;
}

Color IconAtlas::At(const IconCell& cell, int x, int y) const {
    // Coordinates outside the cell read its nearest edge pixel, never the gutter or a neighbour.
    x = std::clamp(x, 0, kCell - 1), y = std::clamp(y, 0, kCell - 1);
    const unsigned char* p = &pixels[(static_cast<size_t>(cell.y + y) * static_cast<size_t>(atlasWidth) + static_cast<size_t>(cell.x + x)) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

}  // namespace engine
