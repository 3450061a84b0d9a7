// The UI pass: every graphic of the active canvases in drawing order, in screen pixels; plain
// rectangles and sprites share a white texture so that runs of them go out in one call.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "platform/ads/AdScreen.h"
#include "platform/ads/BannerLayout.h"
#include "platform/ads/PrimaryAds.h"
#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/window/RendererImpl.h"
#include "platform/window/TextLayout.h"

namespace engine::gl {
namespace {

constexpr float kPi = 3.14159265f;

Color Times(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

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

bool UiPass::Init(std::string& error) {
    program = BuildProgram(kColorVertex, kColorFragment, error);
    if (!program) return false;
    buffer.Create(false);
    const unsigned char pixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return text.Init(error);
}

void UiPass::Destroy() {
    labels.Clear();
    text.Destroy();
    buffer.Destroy();
    if (white) glDeleteTextures(1, &white);
    if (program) glDeleteProgram(program);
    white = program = 0;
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

void UiPass::Draw(int width, int height, RenderStats& stats) {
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
    std::unordered_map<const Graphic*, Color> tints = StateTints();
    current = white;
    for (const DrawItem& item : UI::DrawList()) {
        auto tint = tints.find(item.graphic);
        if (auto* image = dynamic_cast<const Image*>(item.graphic))
            DrawImage(*image, item.screenRect, tint == tints.end() ? Color::white() : tint->second, stats);
        else if (auto* label = dynamic_cast<const Text*>(item.graphic))
            DrawText(*label, item.screenRect, stats);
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

void UiPass::DrawImage(const Image& image, const Rect& rect, Color tint, RenderStats& stats) {
    Color top = Times(image.displayedColor(), tint), bottom = top;
    if (const SpriteRef& sprite = image.sprite()) {
        top = Times(top, sprite->color);
        bottom = sprite->fill == SpriteFill::Gradient ? Times(bottom, sprite->bottomColor) : top;
    }
    if (top.a <= 0 && bottom.a <= 0) return;
    Use(white, stats);
    if (image.type == Image::Type::Filled && image.fillMethod == Image::FillMethod::Radial360) {
        DrawRadial(image, rect, top);
        return;
    }
    Rect r = image.type == Image::Type::Filled ? FilledPart(image, rect) : rect;
    Quad(r.x, r.y, r.xMax(), r.yMax(), top, bottom);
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
        return ColorVertex{c.x + std::cos(a) * r.width * 0.5f, c.y + std::sin(a) * r.height * 0.5f, 0, 0.5f,
                           0.5f, color.r, color.g, color.b, color.a};
    };
    ColorVertex centre{c.x, c.y, 0, 0.5f, 0.5f, color.r, color.g, color.b, color.a};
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
    for (const LabelCache::Piece& piece : layout.pieces) {
        if (!piece.picture.texture) continue;
        Color c = piece.piece.color;
        c.a *= label.GetAlpha();
        Use(piece.picture.texture, stats);
        Quad(piece.piece.x, piece.piece.y, piece.piece.x + static_cast<float>(piece.picture.width),
             piece.piece.y + static_cast<float>(piece.picture.height), c, c);
    }
    DrawCaret(label, layout, rect, pixels, stats);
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
    Use(white, stats);
    Color c = label.displayedColor();
    Quad(x, y, x + 2, y + static_cast<float>(text.LineHeight(pixels)), c, c);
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
        Use(white, stats);
        Quad(r.x, r.y, r.x + r.width, r.y + r.height, Color(0.1f, 0.1f, 0.12f, 1), Color(0.1f, 0.1f, 0.12f, 1));
        Quad(r.x + frame, r.y + frame, r.x + r.width - frame, r.y + r.height - frame, Color(0.93f, 0.95f, 1.0f, 1),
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
    Use(white, stats);
    Quad(0, 0, width, height, Color(0.05f, 0.05f, 0.08f, 0.96f), Color(0.12f, 0.1f, 0.2f, 0.96f));
    Quad(width * 0.2f, height * 0.25f, width * 0.8f, height * 0.75f, Color(0.95f, 0.75f, 0.1f, 1), Color(0.9f, 0.5f, 0.1f, 1));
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
