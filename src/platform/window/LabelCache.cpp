// Labels laid out once per change, their pictures kept with them.
#include "platform/window/LabelCache.h"

#include <algorithm>

namespace engine::gl {
namespace {

// Labels not drawn for this many frames are let go with their pictures.
constexpr int kKeepFrames = 120;

// Exact, unlike Rect's own comparison: a shift of a fraction of a pixel can move the rounding.
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

bool LabelCache::Same(const Layout& layout, const Text& label, const Rect& rect, int pixels) {
    return layout.pixels == pixels && layout.richText == label.richText && layout.alignment == label.alignment &&
           SameColor(layout.color, label.color) && SameRect(layout.rect, rect) && layout.content == label.text();
}

const LabelCache::Layout& LabelCache::Get(const Text& label, const Rect& rect, int pixels) {
    auto [it, fresh] = layouts.try_emplace(label.GetInstanceID());
    Layout& layout = it->second;
    if (fresh || !Same(layout, label, rect, pixels)) Make(layout, label, rect, pixels);
    layout.lastUsed = frame;
    return layout;
}

// Lays the label out again; pictures of pieces whose text and weight are unchanged (a new
// colour, a moved rectangle) are kept rather than made again.
void LabelCache::Make(Layout& layout, const Text& label, const Rect& rect, int pixels) {
    std::vector<Piece> old = std::move(layout.pieces);
    if (layout.pixels != pixels) {
        for (const Piece& piece : old) fonts.Drop(piece.picture);
        old.clear();
    }
    layout.pieces.clear();
    for (TextPiece& piece : LayoutText(label.Runs(), label.alignment, rect, pixels, fonts)) {
        TextPicture picture = PictureFor(piece, pixels, old);
        layout.pieces.push_back({std::move(piece), picture});
    }
    for (const Piece& piece : old) fonts.Drop(piece.picture);
    layout.content = label.text();
    layout.richText = label.richText;
    layout.color = label.color;
    layout.alignment = label.alignment;
    layout.pixels = pixels;
    layout.rect = rect;
}

// The picture of `piece`: one of the old ones that shows the same (taken out of `old`), or new.
TextPicture LabelCache::PictureFor(const TextPiece& piece, int pixels, std::vector<Piece>& old) {
    auto same = std::find_if(old.begin(), old.end(), [&](const Piece& p) {
        return p.piece.text == piece.text && p.piece.bold == piece.bold;
    });
    if (same == old.end()) return fonts.Make(piece.text, pixels, piece.bold);
    TextPicture picture = same->picture;
    old.erase(same);
    return picture;
}

void LabelCache::EndFrame() {
    ++frame;
    std::erase_if(layouts, [this](auto& entry) {
        if (frame - entry.second.lastUsed <= kKeepFrames) return false;
        for (const Piece& piece : entry.second.pieces) fonts.Drop(piece.picture);
        return true;
    });
}

void LabelCache::Clear() {
    for (auto& [id, layout] : layouts)
        for (const Piece& piece : layout.pieces) fonts.Drop(piece.picture);
    layouts.clear();
}

}  // namespace engine::gl
