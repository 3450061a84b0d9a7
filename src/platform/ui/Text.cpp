// Labels and their rich-text tags.
#include "platform/ui/Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace engine {
namespace {

// Names are in lower case because ColorValue lowers the tag's value before comparing.
struct NamedColor {
    std::string_view name;
    std::string_view hex;
};

constexpr std::array<NamedColor, 22> kNamedColors{{
    {"aqua", "#00FFFF"},   {"black", "#000000"},  {"blue", "#0000FF"},     {"brown", "#A52A2A"},
    {"cyan", "#00FFFF"},   {"darkblue", "#0000A0"}, {"fuchsia", "#FF00FF"}, {"green", "#008000"},
    {"grey", "#808080"},   {"lightblue", "#ADD8E6"}, {"lime", "#00FF00"},   {"magenta", "#FF00FF"},
    {"maroon", "#800000"}, {"navy", "#000080"},   {"olive", "#808000"},    {"orange", "#FFA500"},
    {"purple", "#800080"}, {"red", "#FF0000"},    {"silver", "#C0C0C0"},   {"teal", "#008080"},
    {"white", "#FFFFFF"},  {"yellow", "#FFFF00"},
}};

// The cast to unsigned char matters: std::tolower is undefined for negative values other than EOF,
// and bytes above 127 are negative where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A colour value of a tag: "#RRGGBB", "#RRGGBBAA" or a colour name, optionally quoted.
std::optional<Color> ColorValue(std::string_view value) {
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    if (!value.empty() && value.front() == '#') return Color::FromHex(value);
    const std::string name = Lower(value);
    for (const NamedColor& named : kNamedColors) {
        if (named.name == name) return Color::FromHex(named.hex);
    }
    return std::nullopt;
}

// Bold and italic are depths rather than flags, so in <b><b>x</b>y</b> the y is still bold.
struct Style {
    std::vector<Color> colors;  // the colour tags open, innermost last
    int bold = 0;
    int italic = 0;
};

// False at depth 0 makes ApplyTag refuse the closing tag, and ParseRichText then shows it as
// written.
bool CloseOne(int& depth) {
    if (depth == 0) return false;
    --depth;
    return true;
}

// Applies the tag between < and > to `style`; false (style untouched) if it is not a tag.
bool ApplyTag(std::string_view tag, Style& style) {
    // Tags match in any letter case; the lowered copy serves only for recognising them, and colour
    // values are read from the original.
    const std::string lower = Lower(tag);
    if (lower == "b" || lower == "i") {
        ++(lower == "b" ? style.bold : style.italic);
        return true;
    }
    if (lower == "/b") return CloseOne(style.bold);
    if (lower == "/i") return CloseOne(style.italic);
    if (lower == "/color") {
        // Popping an empty vector is undefined, so a stray </color> is refused here.
        if (style.colors.empty()) return false;
        style.colors.pop_back();
        return true;
    }
    std::optional<Color> color;
    if (!tag.empty() && tag.front() == '#') color = Color::FromHex(tag);
    if (lower.starts_with("color=")) color = ColorValue(tag.substr(6));
    if (!color) return false;
    style.colors.push_back(*color);
    return true;
}

// Adds a piece in the current style, joining it to the last run if the styles match. Plain "a < b"
// arrives as "a ", "<" and " b" and ends up as one run.
void Append(std::vector<TextRun>& runs, std::string_view piece, const Style& style, Color base) {
    if (piece.empty()) return;
    const Color color = style.colors.empty() ? base : style.colors.back();
    const bool bold = style.bold > 0;
    const bool italic = style.italic > 0;
    if (!runs.empty()) {
        TextRun& last = runs.back();
        if (last.color == color && last.bold == bold && last.italic == italic) {
            last.text += piece;
            return;
        }
    }
    runs.push_back(TextRun{std::string(piece), color, bold, italic});
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor) {
    std::vector<TextRun> runs;
    Style style;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('<', i);
        // With no further <, `open` is npos and the count is larger than what remains, so substr
        // takes the rest of the text.
        Append(runs, text.substr(i, open - i), style, baseColor);
        if (open == std::string_view::npos) break;
        // The nearest > may belong to a later tag. In "1 < 2 <b>x</b>" the first try is " 2 <b",
        // which is refused; reading on just after the first < then finds <b> properly.
        const std::size_t close = text.find('>', open + 1);
        if (close != std::string_view::npos && ApplyTag(text.substr(open + 1, close - open - 1), style)) {
            i = close + 1;
        } else {
            Append(runs, "<", style, baseColor);  // not a tag: show it and read on after the <
            i = open + 1;
        }
    }
    return runs;
}

std::vector<TextRun> Text::Runs() const {
    // Empty text gives no runs on this path too, matching ParseRichText, which drops empty pieces.
    if (!richText) return content.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{{content, color}};
    return ParseRichText(content, color);
}

std::string Text::PlainText() const {
    if (!richText) return content;
    std::string plain;
    // Taking the text from the parsed runs keeps refused tags in it, just as they are drawn.
    for (const TextRun& run : ParseRichText(content, color)) plain += run.text;
    return plain;
}

}  // namespace engine
