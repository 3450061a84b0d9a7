// Laying out labels: wrapping at the rectangle's width, newlines, alignment, and one piece per
// style on a line.
#include "platform/window/TextLayout.h"

#include <gtest/gtest.h>

#include "support/FixedWidthFonts.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::TextAnchor;
using engine::TextRun;
using engine::gl::LayoutText;
using engine::gl::TextPiece;

// Every character 10 pixels wide, lines 20 high.
std::vector<TextPiece> Lay(const std::vector<TextRun>& runs, TextAnchor anchor, Rect rect = {0, 0, 100, 100}) {
    testsupport::FixedWidthFonts measure(20);
    return LayoutText(runs, anchor, rect, 14, measure);
}

TEST(TextLayoutTest, WordsWrapAtTheWidthAndNewlinesBreak) {
    // At 10 pixels a character "one two " is 80 wide and fits in 90, while adding "three" would
    // make 130, so the line breaks before "three". The space at the break stays on the earlier
    // piece.
    auto pieces = Lay({{"one two three\nfour", Color::white()}}, TextAnchor::UpperLeft, {0, 0, 90, 100});
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].text, "one two ");
    EXPECT_EQ(pieces[1].text, "three");
    EXPECT_EQ(pieces[2].text, "four");
    EXPECT_EQ(pieces[1].y, 20);
    EXPECT_EQ(pieces[2].y, 40);
}

TEST(TextLayoutTest, AlignmentPlacesTheBlockInTheRectangle) {
    struct Case {
        TextAnchor anchor;
        float x, y;
    };
    // "abcd" is 40 x 20 in a 100 x 100 rectangle at (10, 10).
    const Case cases[] = {{TextAnchor::UpperLeft, 10, 10},    {TextAnchor::MiddleCenter, 40, 50},
                          {TextAnchor::LowerRight, 70, 90},   {TextAnchor::UpperCenter, 40, 10},
                          {TextAnchor::MiddleLeft, 10, 50}};
    for (const Case& c : cases) {
        // The free room is 100 - 40 = 60 across and 100 - 20 = 80 down. A middle anchor takes half
        // of it and a lower or right one takes it whole: MiddleCenter is at 10 + 30 = 40 and 10 +
        // 40 = 50, LowerRight at 70 and 90.
        auto pieces = Lay({{"abcd", Color::white()}}, c.anchor, {10, 10, 100, 100});
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].x, c.x) << static_cast<int>(c.anchor);
        EXPECT_EQ(pieces[0].y, c.y) << static_cast<int>(c.anchor);
    }
}

TEST(TextLayoutTest, EachStyleOfALineIsOnePieceAfterTheOneBefore) {
    Color red(1, 0, 0), white = Color::white();
    // "coins " is six characters with its space, so the bold piece must start at x = 60.
    auto pieces = Lay({{"coins ", white}, {"250", red, true}}, TextAnchor::UpperLeft);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].text, "250");
    EXPECT_EQ(pieces[1].x, 60);
    EXPECT_TRUE(pieces[1].bold);
    EXPECT_EQ(pieces[1].color.r, 1.0f);
    EXPECT_EQ(pieces[1].color.g, 0.0f);
}

TEST(TextLayoutTest, AWordWiderThanTheRectangleStaysWholeOnItsLine) {
    // "enormous" needs 80 pixels and no line has more than 50, so it overflows a line of its own
    // instead of being split. "a" stays on the line before it and "b" moves to the one after.
    auto pieces = Lay({{"a enormous b", Color::white()}}, TextAnchor::UpperLeft, {0, 0, 50, 100});
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].text, "enormous ");
    EXPECT_EQ(pieces[2].text, "b");
}

}  // namespace
