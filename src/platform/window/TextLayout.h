// Laying a label's styled runs out in its rectangle: words wrap at the rectangle's width, lines
// break at newlines, and the block sits where the label's alignment puts it.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine::gl {

class TextCache;

// A stretch of one style on one line, with its top-left corner in screen pixels.
struct TextPiece {
    std::string text;
    Color color;
    bool bold = false;
    float x = 0, y = 0;
    float width = 0;  // as measured
};

// What the layout needs to know about the font.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual int Width(const std::string& text, int pixels, bool bold) = 0;
    virtual int LineHeight(int pixels) = 0;
};

std::vector<TextPiece> LayoutText(const std::vector<TextRun>& runs, TextAnchor alignment, const Rect& rect,
                                  int pixels, TextMeasure& measure);

}  // namespace engine::gl
