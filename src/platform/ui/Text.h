// Text labels. With rich text on (the default) the text may carry colour and style tags:
//   <#RRGGBB> or <#RRGGBBAA>  colour until the next colour tag or </color>
//   <color=#RRGGBB>, <color=red> (or a quoted name/value), closed by </color>
//   <b>...</b>, <i>...</i>
// Colour tags nest: </color> returns to the colour before the last colour tag (the label's own
// colour outside every tag). Anything else between < and >, an unclosed <, and a closing tag
// with nothing open to close is shown as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// A stretch of text drawn in one style.
struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    bool italic = false;
};

// Splits `text` into runs by its tags; text outside colour tags takes `baseColor`. Adjacent
// runs of one style are merged and empty runs left out.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor);

class Text final : public Graphic {
public:
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    // A rim around the letters, `outline` canvas units wide (0 for none), so that text reads over
    // a busy or pale background: in `outlineColor` around light letters, and in a pale tint of
    // the same strength around dark ones, so that the rim always stands against its letters.
    float outline = 0;
    Color outlineColor{0.05f, 0.05f, 0.1f, 0.85f};

    const std::string& text() const { return content; }
    // Copied into the label's own string, whose memory is kept: a label that changes often
    // (a speed, a distance) is updated without allocating.
    void SetText(std::string_view value) { content.assign(value.data(), value.size()); }

    // The styled runs to draw (one run of the whole text in the label's colour without rich
    // text).
    std::vector<TextRun> Runs() const;
    // The text as shown, tags removed.
    std::string PlainText() const;

private:
    std::string content;
};

}  // namespace engine
