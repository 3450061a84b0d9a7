// The UI pass: every graphic of the active canvases in drawing order, in screen pixels; plain
// rectangles, icons and the rounded button faces share the icon atlas so that runs of them go out
// in one call. A button held down sinks onto its shadow, with everything on it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "platform/ads/AdScreen.h"
#include "platform/ads/BannerLayout.h"
#include "platform/ads/PrimaryAds.h"
#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/IconAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/window/RendererImpl.h"
#include "platform/window/TextLayout.h"
#include "platform/window/UiArt.h"

namespace engine::gl {
namespace {

constexpr float kPi = 3.14159265f;

Color Times(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

// The widget each target graphic shows the state of.
std::unordered_map<const Graphic*, const Selectable*> Targets() {
    std::unordered_map<const Graphic*, const Selectable*> targets;
    Selectable::Live().ForEach([&](const Selectable& s) {
        Ref<Graphic> target = s.targetGraphic ? s.targetGraphic : Ref<Graphic>(s.image());
        if (target) targets[target.Get()] = &s;
    });
    return targets;
}

// Whether the graphic lies on a widget that a finger holds down.
bool OnPressedWidget(const Graphic& graphic) {
    for (Transform* t = graphic.transform(); t; t = t->parent()) {
        for (Component* c : t->gameObject()->components()) {
            auto* s = dynamic_cast<Selectable*>(c);
            if (s && s->isActiveAndEnabled() && s->state() == SelectionState::Pressed) return true;
        }
        if (t->gameObject()->GetComponent<Canvas>()) break;
    }
    return false;
}

// The rim's colour against letters drawn in `ink`: the label's own for light letters, a pale one
// for dark letters, each faded with the letters.
Color RimColour(const Text& label, const Color& ink) {
    const bool darkInk = 0.3f * ink.r + 0.59f * ink.g + 0.11f * ink.b < 0.5f;
    const Color rim = darkInk ? Color(1, 0.97f, 0.85f, label.outlineColor.a * 0.7f) : label.outlineColor;
    return rim * Color(1, 1, 1, ink.a);
}

float ScaleOf(const Graphic& graphic) {
    Ref<Canvas> canvas = graphic.canvas();
    return canvas ? canvas->scaleFactor() : 1.0f;
}

// The part of `r` a horizontal or vertical fill shows.
Rect FilledPart(const Image& image, Rect r) {
    float f = image.fillAmount();
    if (image.fillMethod == Image::FillMethod::Horizontal) {
        if (image.fillOrigin == 1) r.x += r.width * (1 - f);
        r.width *= f;
    } else {
        if (image.fillOrigin == 1) r.height *= f;  // from the top down
        else r.y += r.height * (1 - f), r.height *= f;
    }
    return r;
}

}  // namespace

std::unordered_map<const Graphic*, Color> StateTints() {
    std::unordered_map<const Graphic*, Color> tints;
    Selectable::Live().ForEach([&](const Selectable& s) {
        Ref<Graphic> target = s.targetGraphic ? s.targetGraphic : Ref<Graphic>(s.image());
        if (target) tints[target.Get()] = s.stateColor();
    });
    return tints;
}

bool UiPass::Init(std::string& error, ProgramCache* cache) {
    program = BuildProgram(kColorVertex, kColorFragment, error, cache);
    if (!program) return false;
    buffer.Create(false);
    const IconAtlas& icons = IconAtlas::Get();
    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, icons.width(), icons.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 icons.rgba().data());
    const std::vector<MipLevel>& levels = IconAtlasLevels();
    for (std::size_t i = 0; i < levels.size(); ++i)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), GL_RGBA, levels[i].width, levels[i].height, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, levels[i].rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const IconCell& plain = *icons.Find(IconAtlas::kWhite);
    whiteUv = Vector2((static_cast<float>(plain.x) + IconAtlas::kCell / 2.0f) / static_cast<float>(icons.width()),
                      (static_cast<float>(plain.y) + IconAtlas::kCell / 2.0f) / static_cast<float>(icons.height()));
    return text.Init(error);
}

void UiPass::Destroy() {
    labels.Clear();
    text.Destroy();
    buffer.Destroy();
    if (atlas) glDeleteTextures(1, &atlas);
    if (program) glDeleteProgram(program);
    atlas = program = 0;
}

void UiPass::Plain(float x0, float y0, float x1, float y1, const Color& top, const Color& bottom) {
    Quad(x0, y0, x1, y1, top, bottom, whiteUv.x, whiteUv.y, whiteUv.x, whiteUv.y);
}

void UiPass::Quad(float x0, float y0, float x1, float y1, const Color& top, const Color& bottom,
                  float u0, float v0, float u1, float v1) {
    ColorVertex a{x0, y0, 0, u0, v0, top.r, top.g, top.b, top.a};
    ColorVertex b{x1, y0, 0, u1, v0, top.r, top.g, top.b, top.a};
    ColorVertex c{x1, y1, 0, u1, v1, bottom.r, bottom.g, bottom.b, bottom.a};
    ColorVertex d{x0, y1, 0, u0, v1, bottom.r, bottom.g, bottom.b, bottom.a};
    vertices.insert(vertices.end(), {a, b, c, a, c, d});
}

void UiPass::Use(GLuint texture, RenderStats& stats) {
    if (texture == current) return;
    Flush(stats);
    current = texture;
}

void UiPass::Flush(RenderStats& stats) {
    if (vertices.empty()) return;
    glBindTexture(GL_TEXTURE_2D, current);
    buffer.Fill(vertices.data(), vertices.size() * sizeof(ColorVertex), false);
    buffer.Bind();
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats.uiDrawCalls;
    stats.triangles += static_cast<int>(vertices.size() / 3);
    vertices.clear();
}

void UiPass::Begin(int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uRound"), 0);
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    SetMatrix(glGetUniformLocation(program, "uProjection"),
              Matrix4x4::Ortho(0, static_cast<float>(width), static_cast<float>(height), 0, -1, 1));
}

// A textured quad rather than a framebuffer blit: the UI's program is ready by then, where a
// software driver builds its blitter's shaders on first use (over 100 ms in the first frame).
// Unblended, as the blit copied: the scene's alpha is not a coverage to show anything through.
// Not counted in the stats, which count what draws the scene and the UI.
void UiPass::DrawScaledScene(GLuint texture, int width, int height) {
    Begin(width, height);
    glDisable(GL_BLEND);
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    // The texture's first row is the picture's bottom.
    Quad(0, 0, w, h, Color::white(), Color::white(), 0, 1, 1, 0);
    RenderStats uncounted;
    current = texture;
    Flush(uncounted);
    glEnable(GL_BLEND);
}

void UiPass::Draw(int width, int height, RenderStats& stats) {
    Begin(width, height);
    const std::unordered_map<const Graphic*, const Selectable*> targets = Targets();
    current = atlas;
    for (const DrawItem& item : UI::DrawList()) {
        Rect r = item.screenRect;
        if (OnPressedWidget(*item.graphic)) r.y += kPressDrop * ScaleOf(*item.graphic);
        auto target = targets.find(item.graphic);
        if (auto* image = dynamic_cast<const Image*>(item.graphic))
            DrawImage(*image, r, target == targets.end() ? nullptr : target->second, stats);
        else if (auto* label = dynamic_cast<const Text*>(item.graphic))
            DrawText(*label, r, stats);
    }
    DrawBanners(static_cast<float>(width), static_cast<float>(height), stats);
    DrawAdvert(static_cast<float>(width), static_cast<float>(height), stats);
    Flush(stats);
    labels.EndFrame();
    text.EndFrame();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void UiPass::DrawImage(const Image& image, const Rect& rect, const Selectable* widget, RenderStats& stats) {
    Color top = Times(image.displayedColor(), widget ? widget->stateColor() : Color::white()), bottom = top;
    const SpriteRef& sprite = image.sprite();
    if (sprite) {
        top = Times(top, sprite->color);
        bottom = sprite->fill == SpriteFill::Gradient ? Times(bottom, sprite->bottomColor) : top;
    }
    if (top.a <= 0 && bottom.a <= 0) return;
    Use(atlas, stats);
    const IconCell* icon = sprite && sprite->fill == SpriteFill::Procedural ? IconAtlas::Get().Find(sprite->proceduralId) : nullptr;
    if (icon && image.type == Image::Type::Sliced) {
        DrawRaised(image, rect, *icon, widget, top);
        return;
    }
    if (image.type == Image::Type::Filled && image.fillMethod == Image::FillMethod::Radial360) {
        DrawRadial(image, rect, top);
        return;
    }
    const Rect r = image.type == Image::Type::Filled ? FilledPart(image, rect) : rect;
    if (!icon) return Plain(r.x, r.y, r.xMax(), r.yMax(), top, bottom);
    // The part of the icon the rectangle shows (all of it but for a part-filled image).
    const Rect uv = CellUv(*icon);
    const float u0 = uv.x + uv.width * (r.x - rect.x) / rect.width, u1 = u0 + uv.width * r.width / rect.width;
    const float v0 = uv.y + uv.height * (r.y - rect.y) / rect.height, v1 = v0 + uv.height * r.height / rect.height;
    Quad(r.x, r.y, r.xMax(), r.yMax(), top, bottom, u0, v0, u1, v1);
}

Rect UiPass::CellUv(const IconCell& cell) const {
    const IconAtlas& icons = IconAtlas::Get();
    const float w = static_cast<float>(icons.width()), h = static_cast<float>(icons.height());
    return Rect(static_cast<float>(cell.x) / w, static_cast<float>(cell.y) / h, IconAtlas::kCell / w, IconAtlas::kCell / h);
}

// A sliced icon (a button's rounded face): a darker copy below it as its edge, which the face
// sinks onto while the widget is held.
void UiPass::DrawRaised(const Image& image, const Rect& rect, const IconCell& icon, const Selectable* widget,
                        const Color& color) {
    const float scale = ScaleOf(image);
    const float corner = std::min({image.sprite()->border * scale, rect.width / 2, rect.height / 2});
    const bool raised = widget != nullptr;
    const bool pressed = raised && widget->state() == SelectionState::Pressed;
    if (raised && !pressed) {
        Rect below = rect;
        below.y += kPressDrop * scale;
        const Color edge(color.r * 0.55f, color.g * 0.55f, color.b * 0.55f, color.a);
        NineSlice(below, corner, icon, edge);
    }
    NineSlice(rect, corner, icon, color);
}

// Nine quads: corners kept at `corner` pixels, edges and middle stretched; the cell is cut at a
// third each way.
void UiPass::NineSlice(const Rect& r, float corner, const IconCell& icon, const Color& color) {
    const Rect uv = CellUv(icon);
    const float xs[4] = {r.x, r.x + corner, r.xMax() - corner, r.xMax()};
    const float ys[4] = {r.y, r.y + corner, r.yMax() - corner, r.yMax()};
    const float us[4] = {uv.x, uv.x + uv.width / 3, uv.x + uv.width * 2 / 3, uv.xMax()};
    const float vs[4] = {uv.y, uv.y + uv.height / 3, uv.y + uv.height * 2 / 3, uv.yMax()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Quad(xs[column], ys[row], xs[column + 1], ys[row + 1], color, color, us[column], vs[row], us[column + 1],
                 vs[row + 1]);
        }
    }
}

// A dial: a fan from the centre sweeping fillAmount of a turn from the origin's edge (0 top,
// 1 right, 2 bottom, 3 left).
void UiPass::DrawRadial(const Image& image, const Rect& r, Color color) {
    float sweep = image.fillAmount() * 2 * kPi;
    int steps = std::max(1, static_cast<int>(std::ceil(image.fillAmount() * 64)));
    float start = -kPi / 2 + static_cast<float>(image.fillOrigin) * kPi / 2;
    float dir = image.fillClockwise ? 1.0f : -1.0f;
    Vector2 c = r.center();
    auto at = [&](float a) {
        return ColorVertex{c.x + std::cos(a) * r.width * 0.5f, c.y + std::sin(a) * r.height * 0.5f, 0, whiteUv.x,
                           whiteUv.y, color.r, color.g, color.b, color.a};
    };
    ColorVertex centre{c.x, c.y, 0, whiteUv.x, whiteUv.y, color.r, color.g, color.b, color.a};
    for (int i = 0; i < steps; ++i) {
        float a0 = start + dir * sweep * static_cast<float>(i) / static_cast<float>(steps);
        float a1 = start + dir * sweep * static_cast<float>(i + 1) / static_cast<float>(steps);
        vertices.insert(vertices.end(), {centre, at(a0), at(a1)});
    }
}

void UiPass::DrawText(const Text& label, const Rect& rect, RenderStats& stats) {
    Ref<Canvas> canvas = label.canvas();
    float scaleFactor = canvas ? canvas->scaleFactor() : 1.0f;
    int pixels = std::max(4, static_cast<int>(std::lround(static_cast<float>(label.fontSize) * scaleFactor)));
    const LabelCache::Layout& layout = labels.Get(label, rect, pixels);
    const float rim = label.outline > 0 ? std::max(1.0f, std::round(label.outline * scaleFactor)) : 0.0f;
    for (const LabelCache::Piece& piece : layout.pieces) {
        if (!piece.picture.texture) continue;
        Color c = piece.piece.color;
        c.a *= label.GetAlpha();
        Use(piece.picture.texture, stats);
        const float x = piece.piece.x, y = piece.piece.y;
        const float w = static_cast<float>(piece.picture.width), h = static_cast<float>(piece.picture.height);
        if (rim > 0) DrawRim(x, y, w, h, rim, RimColour(label, c));
        Quad(x, y, x + w, y + h, c, c);
    }
    DrawCaret(label, layout, rect, pixels, stats);
}

// The text's picture in the rim's colour, eight times around where it stands.
void UiPass::DrawRim(float x, float y, float w, float h, float rim, const Color& color) {
    if (color.a <= 0) return;
    static const float kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (const auto& d : kAround) {
        const float dx = d[0] * rim, dy = d[1] * rim;
        Quad(x + dx, y + dy, x + dx + w, y + dy + h, color, color);
    }
}

// The blinking caret after the text of the focused input field.
void UiPass::DrawCaret(const Text& label, const LabelCache::Layout& layout, const Rect& rect, int pixels,
                       RenderStats& stats) {
    Ref<InputField> field = UI::focusedInputField();
    if (!field || field->textComponent.Get() != &label) return;
    if (static_cast<int>(Time::unscaledTime() * 2) % 2 == 1) return;
    float x = rect.x + 2, y = rect.center().y - static_cast<float>(pixels) / 2;
    if (!layout.pieces.empty()) {
        const TextPiece& last = layout.pieces.back().piece;
        x = last.x + last.width + 1;
        y = last.y;
    }
    Use(atlas, stats);
    Color c = label.displayedColor();
    Plain(x, y, x + 2, y + static_cast<float>(text.LineHeight(pixels)), c, c);
}

}  // namespace engine::gl

namespace engine::gl {

void UiPass::DrawLine(const std::string& line, int pixels, float centreX, float y, RenderStats& stats,
                      Color ink) {
    const TextCache::Entry* entry = text.Get(line, pixels, false);
    if (!entry) return;
    const TextPicture& picture = entry->picture;
    Use(picture.texture, stats);
    float x = std::round(centreX - static_cast<float>(picture.width) / 2);
    Quad(x, y, x + static_cast<float>(picture.width), y + static_cast<float>(picture.height), ink, ink);
}

// The primary network's banners that are on screen, over the game's interface, each plainly a
// test advert: a pale card with a dark frame, "Test Ad" and its size in dp.
void UiPass::DrawBanners(float width, float height, RenderStats& stats) {
    for (const auto& view : PrimaryAds::Banners()) {
        if (!view->isVisible()) continue;
        const BannerRect r = BannerLayout::Place(view->size(), view->position(), width, height);
        const float frame = std::max(1.0f, std::round(BannerLayout::DpScale(width, height)));
        Use(atlas, stats);
        Plain(r.x, r.y, r.x + r.width, r.y + r.height, Color(0.1f, 0.1f, 0.12f, 1), Color(0.1f, 0.1f, 0.12f, 1));
        Plain(r.x + frame, r.y + frame, r.x + r.width - frame, r.y + r.height - frame, Color(0.93f, 0.95f, 1.0f, 1),
             Color(0.8f, 0.85f, 0.95f, 1));
        const int pixels = static_cast<int>(std::clamp(r.height * 0.3f, 10.0f, height / 24));
        char label[64];
        std::snprintf(label, sizeof label, "Test Ad  %dx%d", view->size().width, view->size().height);
        DrawLine(label, pixels, r.x + r.width / 2, r.y + (r.height - static_cast<float>(pixels) * 1.2f) / 2,
                 stats, Color(0.1f, 0.1f, 0.15f, 1));
    }
}

// The simulated networks' full-screen advert: a placeholder card over everything, which a
// press anywhere (or Esc or Enter) closes.
void UiPass::DrawAdvert(float width, float height, RenderStats& stats) {
    const ShownAdvert* advert = AdScreen::Current();
    if (!advert) return;
    Use(atlas, stats);
    Plain(0, 0, width, height, Color(0.05f, 0.05f, 0.08f, 0.96f), Color(0.12f, 0.1f, 0.2f, 0.96f));
    Plain(width * 0.2f, height * 0.25f, width * 0.8f, height * 0.75f, Color(0.95f, 0.75f, 0.1f, 1), Color(0.9f, 0.5f, 0.1f, 1));
    const char* kind = advert->format == AdFormat::Rewarded ? "Rewarded video"
                       : advert->format == AdFormat::AppOpen ? "App-open advert" : "Advert";
    int big = static_cast<int>(height / 12), small = static_cast<int>(height / 30);
    DrawLine(kind, big, width / 2, height * 0.33f, stats);
    DrawLine(advert->network == AdNetwork::Primary ? "primary network" : "secondary network", small, width / 2,
             height * 0.48f, stats);
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.0f / %.0f s", AdScreen::Elapsed(), advert->length);
    DrawLine(seconds, small, width / 2, height * 0.55f, stats);
    DrawLine("Tap anywhere or press Esc to close", small, width / 2, height * 0.65f, stats);
}

}  // namespace engine::gl
