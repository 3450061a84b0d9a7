// Labels with colour tags: the loading tip's prefix and the other tags split into the runs drawn,
// and anything that is not a tag shows as written.
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UIFixture.h"

using engine::Color;
using engine::ParseRichText;
using engine::TextRun;

namespace {

// Text outside a colour tag must come out in this colour, so the 0,0,0 in the expected strings
// below means the base colour was kept or restored.
const Color kBase = Color::black();
const Color kOrange = *Color::FromHex("#FFA313");

// The tolerance is far below one 8-bit step (1/255, about 0.0039), so colours a single level apart
// in a channel, alpha included, count as different.
bool SameColor(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f &&
           std::abs(a.b - b.b) < 1e-4f && std::abs(a.a - b.a) < 1e-4f;
}

// Adding 0.5 before the cast rounds to the nearest level, so a channel stored as 162.9999 prints
// as 163. Alpha is not printed and has to be checked apart.
std::string Show(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) {
        out += "[" + r.text + "|" + std::to_string(static_cast<int>(r.color.r * 255 + 0.5f)) + "," +
               std::to_string(static_cast<int>(r.color.g * 255 + 0.5f)) + "," +
               std::to_string(static_cast<int>(r.color.b * 255 + 0.5f)) + (r.bold ? "|b" : "") +
               (r.italic ? "|i" : "") + "]";
    }
    return out;
}

TEST(RichTextTest, TheTipPrefixGivesAnOrangeTipAndWhiteTextAfterItsLeadingSpace) {
    const std::vector<TextRun> runs =
        ParseRichText(" <#FFA313>Tip: <#FFFFFF>Stop beside a passenger", kBase);
    // Stops the test on a wrong count, since the lines below index three runs.
    ASSERT_EQ(runs.size(), 3u) << Show(runs);
    EXPECT_EQ(runs[0].text, " ");
    EXPECT_TRUE(SameColor(runs[0].color, kBase));
    EXPECT_EQ(runs[1].text, "Tip: ");
    EXPECT_TRUE(SameColor(runs[1].color, kOrange));
    EXPECT_NEAR(kOrange.g, 0xA3 / 255.0f, 1e-4f);
    EXPECT_EQ(runs[2].text, "Stop beside a passenger");
    EXPECT_TRUE(SameColor(runs[2].color, Color::white()));
}

TEST(RichTextTest, TagsAndTextThatOnlyLooksLikeTagsSplitAsDrawn) {
    struct Case {
        const char* text;
        const char* runs;
    };
    // Colours nest: in the r, b, r, k row the first closing tag returns to red and the second to
    // the base. A closing tag with nothing open stays as text, and a tag pair around nothing
    // yields no run.
    const Case cases[] = {
        {"plain", "[plain|0,0,0]"},
        {"<color=red>a</color>b", "[a|255,0,0][b|0,0,0]"},
        {"<color=\"#00FF00\">g</color>", "[g|0,255,0]"},
        {"<#FF0000>r<#0000FF>b</color>r</color>k", "[r|255,0,0][b|0,0,255][r|255,0,0][k|0,0,0]"},
        {"<#FF000080>half", "[half|255,0,0]"},
        {"<b>bold</b> <i>it</i>", "[bold|0,0,0|b][ |0,0,0][it|0,0,0|i]"},
        {"a < b > c", "[a < b > c|0,0,0]"},
        {"</color>x</b>", "[</color>x</b>|0,0,0]"},
        {"<#12345>x", "[<#12345>x|0,0,0]"},
        {"<color=nope>x", "[<color=nope>x|0,0,0]"},
        {"open <", "[open <|0,0,0]"},
        {"<#FFFFFF></color>", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(ParseRichText(c.text, kBase)), c.runs) << c.text;
    }
    EXPECT_FLOAT_EQ(ParseRichText("<#FF000080>half", kBase)[0].color.a, 128 / 255.0f);
}

class TextTest : public UIFixture {};

TEST_F(TextTest, ALabelShowsItsTextWithoutTagsAndWithoutRichTextShowsThemAsWritten) {
    auto label = Widget<engine::Text>("Tip", {0, 0, 400, 40});
    label->color = kBase;
    label->SetText(" <#FFA313>Tip: <#FFFFFF>Mind the police");
    EXPECT_EQ(label->PlainText(), " Tip: Mind the police");
    EXPECT_EQ(label->Runs().size(), 3u);
    // The flag is flipped without another SetText, so both PlainText and Runs must follow its
    // present value.
    label->richText = false;
    EXPECT_EQ(label->PlainText(), label->text());
    ASSERT_EQ(label->Runs().size(), 1u);
    EXPECT_TRUE(SameColor(label->Runs()[0].color, kBase));
}

}  // namespace
