// Fonts for layout tests: every character 10 pixels wide, each line as high as the size asked
// for (or a fixed height); counts what it is asked to measure and draw, and checks that each
// picture it made is dropped once.
#pragma once

#include <set>
#include <string>

#include "platform/window/LabelCache.h"

namespace testsupport {

class FixedWidthFonts final : public engine::gl::TextPictures {
public:
    static constexpr int kCharWidth = 10;

    // `lineHeight` 0: lines as high as the size.
    explicit FixedWidthFonts(int lineHeight = 0) : fixedLineHeight(lineHeight) {}
    ~FixedWidthFonts() override = default;

    int Width(const std::string& text, int pixels, bool bold) override;
    int LineHeight(int pixels) override { return fixedLineHeight ? fixedLineHeight : pixels; }
    engine::gl::TextPicture Make(const std::string& text, int pixels, bool bold) override;
    void Drop(const engine::gl::TextPicture& picture) override;

    int measured = 0, made = 0;
    std::set<unsigned> live;  // the pictures made and not yet dropped

private:
    int fixedLineHeight;
    unsigned next = 1;
};

}  // namespace testsupport
