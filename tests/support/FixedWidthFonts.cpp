/*
 * Sizes text without a real font: a width is the byte count times ten, so "abc" measures 30, and
 * picture numbers stay in a set until dropped.
 */
#include "support/FixedWidthFonts.h"

#include <gtest/gtest.h>

namespace testsupport {

int FixedWidthFonts::Width(const std::string& text, int, bool) {
    ++measured;
    return static_cast<int>(text.size()) * kCharWidth;
}

engine::gl::TextPicture FixedWidthFonts::Make(const std::string& text, int pixels, bool) {
    ++made;
    live.insert(next);
    return {next++, static_cast<int>(text.size()) * kCharWidth, pixels};
}

void FixedWidthFonts::Drop(const engine::gl::TextPicture& picture) {
    // erase returns 0 for a number not in the set.
    EXPECT_EQ(live.erase(picture.texture), 1u) << "picture " << picture.texture << " dropped twice or never made";
}

}  // namespace testsupport
