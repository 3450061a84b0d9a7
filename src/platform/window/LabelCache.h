// Each label's laid-out text and its pictures, kept from frame to frame: a label is measured and
// its pieces rasterised again only when what its layout depends on changes (its text, colour,
// size, alignment, rich-text switch or rectangle), not every frame it is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/window/TextLayout.h"

namespace engine::gl {

// A white picture of a piece of text on the GPU.
struct TextPicture {
    unsigned texture = 0;
    int width = 0, height = 0;
};

// What lays text out and makes its pictures: the fonts.
class TextPictures : public TextMeasure {
public:
    // The picture of `text`; texture 0 when there is none (empty text, no font).
    virtual TextPicture Make(const std::string& text, int pixels, bool bold) = 0;
    virtual void Drop(const TextPicture& picture) = 0;
};

class LabelCache {
public:
    // A piece of the label's text with its picture.
    struct Piece {
        TextPiece piece;
        TextPicture picture;
    };
    // What the layout was made from, and the pieces it gave.
    struct Layout {
        std::string content;
        bool richText = true;
        Color color;
        TextAnchor alignment = TextAnchor::UpperLeft;
        int pixels = 0;
        Rect rect;
        std::vector<Piece> pieces;
        int lastUsed = 0;
    };

    explicit LabelCache(TextPictures& source) : fonts(source) {}
    ~LabelCache() { Clear(); }
    LabelCache(const LabelCache&) = delete;
    LabelCache& operator=(const LabelCache&) = delete;

    // The layout of `label` drawn at `pixels` in `rect`, made again only if something it
    // depends on differs from the last time.
    const Layout& Get(const Text& label, const Rect& rect, int pixels);
    // Ends a frame: the layouts of labels not drawn for a while (gone, hidden) are let go.
    void EndFrame();
    // Lets every layout and picture go.
    void Clear();

private:
    static bool Same(const Layout& layout, const Text& label, const Rect& rect, int pixels);
    void Make(Layout& layout, const Text& label, const Rect& rect, int pixels);
    TextPicture PictureFor(const TextPiece& piece, int pixels, std::vector<Piece>& old);

    TextPictures& fonts;
    std::unordered_map<std::uint64_t, Layout> layouts;
    int frame = 0;
};

}  // namespace engine::gl
