// Word wrapping and alignment of styled text.
#include "platform/window/TextLayout.h"

#include <cmath>

namespace engine::gl {
namespace {

struct Word {
    std::string text;  // with its trailing blank, if any
    // Points into the caller's runs, which must outlive the words.
    const TextRun* run = nullptr;
    bool newline = false;
};

// "Hi all\nbye" becomes "Hi ", "all", a newline and "bye". The end of a run also ends a word, so a
// line may break where the style changes.
std::vector<Word> SplitWords(const std::vector<TextRun>& runs) {
    std::vector<Word> words;
    for (const TextRun& run : runs) {
        std::string current;
        auto flush = [&] {
            if (!current.empty()) words.push_back({current, &run, false});
            current.clear();
        };
        // Going byte by byte is sound for UTF-8: a blank or newline byte never occurs inside a
        // longer character.
        for (char c : run.text) {
            if (c == '\n') {
                flush();
                words.push_back({"", &run, true});
                continue;
            }
            current += c;
            if (c == ' ') flush();
        }
        flush();
    }
    return words;
}

using Line = std::vector<const Word*>;

// Gives at least one line, even for no words. Lines point into `words`, which must not change
// while they are in use.
std::vector<Line> WrapLines(const std::vector<Word>& words, float width, int pixels, TextMeasure& m) {
    std::vector<Line> lines(1);
    float used = 0;
    for (const Word& word : words) {
        if (word.newline) {
            lines.emplace_back();
            used = 0;
            continue;
        }
        float w = static_cast<float>(m.Width(word.text, pixels, word.run->bold));
        // One pixel of slack: at width 100 with 60 used, a word of 41 stays and one of 42 wraps. A
        // word too wide for an empty line is placed there anyway and sticks out.
        if (used + w > width + 1 && !lines.back().empty()) {
            lines.emplace_back();
            used = 0;
        }
        lines.back().push_back(&word);
        used += w;
    }
    return lines;
}

// The line's words merged into one piece per style, left to right from x = 0.
std::vector<TextPiece> Pieces(const Line& line, int pixels, TextMeasure& m, float& width) {
    std::vector<TextPiece> pieces;
    const TextRun* run = nullptr;
    for (const Word* word : line) {
        // Runs are told apart by address, so neighbouring runs of equal style stay separate
        // pieces. The null start makes the first word open a piece.
        if (word->run != run) pieces.push_back({"", word->run->color, word->run->bold});
        run = word->run;
        pieces.back().text += word->text;
    }
    width = 0;
    for (TextPiece& piece : pieces) {
        piece.x = width;
        // Measured whole, since kerning and rounding can make the sum of the word widths differ.
        piece.width = static_cast<float>(m.Width(piece.text, pixels, piece.bold));
        width += piece.width;
    }
    return pieces;
}

}  // namespace

std::vector<TextPiece> LayoutText(const std::vector<TextRun>& runs, TextAnchor alignment, const Rect& rect,
                                  int pixels, TextMeasure& measure) {
    std::vector<Word> words = SplitWords(runs);
    std::vector<Line> lines = WrapLines(words, rect.width, pixels, measure);
    // The anchor's value counts along rows of three: 5 gives column 2 and row 1, so right and
    // middle.
    int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float lineHeight = static_cast<float>(measure.LineHeight(pixels));
    float total = lineHeight * static_cast<float>(lines.size());
    // Text taller than the rectangle is not cut: three lines of 20 centred in a height of 40 start
    // 10 above its top.
    float y = rect.y + (row == 0 ? 0 : row == 1 ? (rect.height - total) / 2 : rect.height - total);
    std::vector<TextPiece> out;
    for (const Line& line : lines) {
        float width = 0;
        std::vector<TextPiece> pieces = Pieces(line, pixels, measure, width);
        float x = rect.x + (column == 0 ? 0 : column == 1 ? (rect.width - width) / 2 : rect.width - width);
        for (TextPiece& piece : pieces) {
            // Whole pixels keep the glyph pictures sharp; y itself stays unrounded, so rounding
            // does not build up from line to line.
            piece.x = std::round(piece.x + x);
            piece.y = std::round(y);
            out.push_back(std::move(piece));
        }
        y += lineHeight;
    }
    return out;
}

}  // namespace engine::gl
