// The screen check over the live UI.
#include "platform/window/ScreenCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/IconAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/window/RendererImpl.h"
#include "platform/window/TextLayout.h"

namespace engine {
namespace {

// Laid-out text may stand this many pixels past its rectangle (glyph bearings, rounding).
constexpr float kSlack = 2;

// The widget is a borrowed pointer: the Ref that found it is gone once Controls returns, so a list
// is to be used at once and not kept across frames.
struct Control {
    const Selectable* widget;
    Rect rect;
};

// Both rectangles are needed: the label's own is the room the text was given, and the extent is
// what it really takes up, which may be larger.
struct LaidOut {
    const Text* label;
    Rect rect;    // the label's rectangle
    Rect extent;  // where its glyphs land
};

std::string Name(const Component& c) { return "\"" + c.gameObject()->name() + "\""; }

// Rounds to the nearest whole number for the messages, so 43.6 reads as "44".
std::string Pixels(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// The room between two rectangles (0 when they touch or overlap).
float Gap(const Rect& a, const Rect& b) {
    // Each axis gives the empty space between the nearer edges, or 0 where the spans meet. The
    // larger one counts: 10 across and 4 down is a gap of 10.
    const float dx = std::max({0.0f, b.x - a.xMax(), a.x - b.xMax()});
    const float dy = std::max({0.0f, b.y - a.yMax(), a.y - b.yMax()});
    return std::max(dx, dy);
}

// Shared edges are allowed, so a rectangle lies inside itself and two equal ones count as nested.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.xMax() <= outer.xMax() && inner.yMax() <= outer.yMax();
}

// Whether the rectangle lies wholly on the screen, give or take the slack.
bool OnScreen(const Rect& r) {
    const Vector2 screen = UI::screenSize();
    // The screen grows by the slack on every side: at 800 wide, x may run from -2 to 802.
    return Inside(r, Rect(-kSlack, -kSlack, screen.x + 2 * kSlack, screen.y + 2 * kSlack));
}

bool CoversTheScreen(const DrawItem& item) {
    const Vector2 screen = UI::screenSize();
    const Rect& r = item.screenRect;
    auto* image = dynamic_cast<const Image*>(item.graphic);
    // Colour and inherited alpha are multiplied, and half opacity is enough to count as hiding
    // what is below. The edges may miss the screen's by one pixel.
    return image && image->color.a * image->GetAlpha() >= 0.5f && r.x <= 1 && r.y <= 1 &&
           r.xMax() >= screen.x - 1 && r.yMax() >= screen.y - 1;
}

// The graphics a player sees: those drawn from the topmost full-screen panel on (a panel over
// the whole screen hides what lies under it, as a menu's dialog hides the menu).
std::vector<DrawItem> Visible() {
    std::vector<DrawItem> items = UI::DrawList();
    // The walk goes from the last item drawn to the first, so the first match is the topmost
    // panel. The panel itself stays in the result. Testing before the decrement ends the loop at 0
    // without wrapping the unsigned index.
    for (std::size_t i = items.size(); i-- > 0;) {
        if (CoversTheScreen(items[i])) return std::vector<DrawItem>(items.begin() + static_cast<std::ptrdiff_t>(i), items.end());
    }
    return items;
}

// Every control a player could operate now: interactable, on an active canvas, with a graphic
// of its own that is seen.
std::vector<Control> Controls(const std::vector<DrawItem>& seen) {
    std::vector<Control> out;
    for (const Ref<Selectable>& s : FindObjectsOfType<Selectable>()) {
        if (!s->IsInteractable()) continue;
        Ref<Canvas> canvas = s->GetComponentInParent<Canvas>();
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        // The graphic must sit on the control's own object; one on a child does not make the
        // control seen.
        const GameObject* object = s->gameObject();
        const bool shown = std::any_of(seen.begin(), seen.end(), [object](const DrawItem& item) {
            return item.graphic->gameObject() == object;
        });
        if (shown) out.push_back({s.Get(), s->GetComponent<RectTransform>()->ScreenRect()});
    }
    return out;
}

void CheckControls(const std::vector<DrawItem>& seen, const ScreenCheckRules& rules, std::vector<std::string>& faults) {
    const std::vector<Control> controls = Controls(seen);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& a = controls[i];
        // An empty answer means that a finger reaches the control. The checks are independent, so
        // one control can be reported for several faults.
        const std::string miss = UI::WhyAFingerMisses(*a.widget);
        if (!miss.empty()) faults.push_back("control " + Name(*a.widget) + ": " + miss);
        if (!OnScreen(a.rect)) faults.push_back("control " + Name(*a.widget) + " lies partly off the screen");
        // Half a pixel is forgiven: with a minimum of 44, a side of 43.5 passes and 43.4 does not.
        if (a.rect.width + 0.5f < rules.minTarget || a.rect.height + 0.5f < rules.minTarget)
            faults.push_back("control " + Name(*a.widget) + " is " + Pixels(a.rect.width) + " x " +
                             Pixels(a.rect.height) + ", under " + Pixels(rules.minTarget) + " each way");
        // Starting after i takes each pair once, so no two controls are reported twice for the
        // same gap.
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Control& b = controls[j];
            // A control wholly within another, such as a button on a clickable row, is nested and
            // not a neighbour, and has no gap to measure.
            if (Inside(a.rect, b.rect) || Inside(b.rect, a.rect)) continue;
            // Partly overlapping controls have a gap of 0 and so fail whenever the minimum is
            // above half a pixel.
            const float gap = Gap(a.rect, b.rect);
            if (gap + 0.5f < rules.minGap)
                faults.push_back("controls " + Name(*a.widget) + " and " + Name(*b.widget) + " are " + Pixels(gap) +
                                 " apart, under " + Pixels(rules.minGap));
        }
    }
}

LaidOut Lay(const Text& label, const Rect& rect, gl::TextCache& font) {
    Ref<Canvas> canvas = label.canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // The size is rounded after scaling and kept to at least 4 pixels: a font size of 14 at a
    // scale of 1.5 gives 21. Without a canvas the scale is 1.
    const int pixels = std::max(4, static_cast<int>(std::lround(static_cast<float>(label.fontSize) * scale)));
    const float line = static_cast<float>(font.LineHeight(pixels));
    // A label that yields no pieces keeps this empty extent at its centre.
    LaidOut out{&label, rect, Rect(rect.center().x, rect.center().y, 0, 0)};
    bool first = true;
    for (const gl::TextPiece& piece : gl::LayoutText(label.Runs(), label.alignment, rect, pixels, font)) {
        const Rect r(piece.x, piece.y, static_cast<float>(font.Width(piece.text, pixels, piece.bold)), line);
        // The first piece replaces the starting point; merging with it would stretch the extent to
        // the centre even for text set along one edge.
        if (first) out.extent = r;
        // Each further piece widens the extent to the smallest rectangle around both.
        const float x0 = std::min(out.extent.x, r.x), y0 = std::min(out.extent.y, r.y);
        out.extent = Rect(x0, y0, std::max(out.extent.xMax(), r.xMax()) - x0, std::max(out.extent.yMax(), r.yMax()) - y0);
        first = false;
    }
    return out;
}

// The renderer's font, opened once for the program's life: closing it could shut the font
// library under a renderer that shares it.
gl::TextCache* Font(std::string& error) {
    static gl::TextCache* font = nullptr;
    static std::string failure;
    // A recorded failure is kept like the font itself: later calls return null with the same
    // message and do not try to open it again.
    if (!font && failure.empty()) {
        auto* made = new gl::TextCache;
        if (made->Init(failure)) font = made;
        else delete made;
    }
    error = failure;
    return font;
}

// The seen labels with text, laid out; empty with `error` set when the font cannot be opened.
std::vector<LaidOut> LaidOutLabels(const std::vector<DrawItem>& items, std::string& error) {
    std::vector<LaidOut> labels;
    gl::TextCache* font = Font(error);
    if (!font) return labels;
    for (const DrawItem& item : items) {
        auto* label = dynamic_cast<const Text*>(item.graphic);
        // Empty or fully transparent labels show nothing, so they could neither spill over nor
        // collide.
        if (label && !label->PlainText().empty() && label->GetAlpha() > 0) labels.push_back(Lay(*label, item.screenRect, *font));
    }
    return labels;
}

void CheckLabels(const std::vector<DrawItem>& items, std::vector<std::string>& faults) {
    std::string error;
    const std::vector<LaidOut> labels = LaidOutLabels(items, error);
    // Without a font there are no measures, so a single fault stands for all the label checks
    // instead of passing them in silence.
    if (!error.empty()) {
        faults.push_back("labels cannot be measured: " + error);
        return;
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const LaidOut& a = labels[i];
        const std::string named = "label " + Name(*a.label) + " (\"" + a.label->PlainText() + "\")";
        // The slack is added on all four sides: a rect 100 wide has room for 104, starting 2 to
        // the left.
        const Rect room(a.rect.x - kSlack, a.rect.y - kSlack, a.rect.width + 2 * kSlack, a.rect.height + 2 * kSlack);
        if (!Inside(a.extent, room))
            faults.push_back(named + " does not fit its " + Pixels(a.rect.width) + " x " + Pixels(a.rect.height) + " rect");
        if (!OnScreen(a.extent)) faults.push_back(named + " lies partly off the screen");
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            // The glyphs' extents are compared, not the label rectangles, so labels with
            // overlapping boxes pass as long as their text stays apart.
            if (Overlap(a.extent, labels[j].extent))
                faults.push_back("labels " + Name(*a.label) + " and " + Name(*labels[j].label) + " overlap");
        }
    }
}

// Looks for two faults: a procedural sprite whose icon the atlas cannot find, and an opaque white
// image without a sprite. A tinted or partly transparent image without a sprite passes as a plain
// panel.
void CheckImages(const std::vector<DrawItem>& items, std::vector<std::string>& faults) {
    for (const DrawItem& item : items) {
        auto* image = dynamic_cast<const Image*>(item.graphic);
        if (!image) continue;
        const SpriteRef& sprite = image->sprite();
        if (sprite && sprite->fill == SpriteFill::Procedural && !IconAtlas::Get().Find(sprite->proceduralId))
            faults.push_back("image " + Name(*image) + " shows icon \"" + sprite->proceduralId + "\", which the atlas lacks");
        if (sprite) continue;
        const Color c = image->color;
        if (c.r >= 0.99f && c.g >= 0.99f && c.b >= 0.99f && c.a * image->GetAlpha() >= 0.99f)
            faults.push_back("image " + Name(*image) + " is a blank white box (no picture)");
    }
}

}  // namespace

std::vector<std::string> ControlsSeen() {
    std::vector<std::string> names;
    for (const Control& c : Controls(Visible())) names.push_back(c.widget->gameObject()->name());
    return names;
}

// Lists the controls first and then the labels, flagged true and false. A label's rectangle is
// where its glyphs land. If the font cannot be opened the labels are simply absent, as the error
// is not passed on.
std::vector<SeenWidget> SeenWidgets() {
    const std::vector<DrawItem> items = Visible();
    std::vector<SeenWidget> seen;
    for (const Control& c : Controls(items)) seen.push_back({c.widget->gameObject()->name(), true, c.rect, UI::WhyAFingerMisses(*c.widget)});
    std::string error;
    for (const LaidOut& l : LaidOutLabels(items, error)) seen.push_back({l.label->gameObject()->name(), false, l.extent, ""});
    return seen;
}

// All three checks work on one list of visible items, so they judge the same state of the screen.
// Faults come in the order controls, labels, images, and an empty result means that none was
// found.
std::vector<std::string> CheckScreen(const ScreenCheckRules& rules) {
    std::vector<std::string> faults;
    const std::vector<DrawItem> items = Visible();
    CheckControls(items, rules, faults);
    CheckLabels(items, faults);
    CheckImages(items, faults);
    return faults;
}

}  // namespace engine
