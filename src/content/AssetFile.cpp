// The asset reader on nlohmann-json: every lookup carries its path so that a bad field is named.
#include "content/AssetFile.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

using nlohmann::json;

// The header only declares this struct, so the library's type stays inside this file. Nodes hold
// raw pointers into `value`, so it must not move or change once a node exists; the document keeps
// it on the heap for that.
struct AssetDocument::Json {
    nlohmann::json value;
};

namespace {

// The header carries JSON values as const void*, and this cast is the way back. The pointer must
// not be null, so optional reads test the result of Field() first.
const json& Value(const void* value) { return *static_cast<const json*>(value); }

// A field's kind in words, for "expected an integer, found a string".
std::string KindOf(const json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return "true or false";
    // is_number() is true for integers too, so the integer test has to come first: 3 is "an
    // integer", 3.0 is "a number".
    if (value.is_number_integer() || value.is_number_unsigned()) return "an integer";
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_array()) return "an array";
    return "an object";
}

}  // namespace

// Under "levels[2]" the key "fare" gives "levels[2].fare" and the key "[0]" gives "levels[2][0]",
// without a dot. An empty key names the node itself.
std::string AssetNode::FieldPath(const std::string& key) const {
    if (where.empty()) return key;
    return key.empty() || key[0] == '[' ? where + key : where + "." + key;
}

// Callers rely on this not returning: the conversions read the value right after their checks,
// with no else branch.
void AssetNode::Fail(const std::string& key, const std::string& problem) const {
    throw AssetError(document->file() + ": " + FieldPath(key) + ": " + problem);
}

// A field that is present but null counts as found. An optional read of it therefore fails on its
// kind instead of taking the fallback.
const void* AssetNode::Field(const std::string& key, bool required) const {
    const json& object = Value(value);
    auto found = object.find(key);
    if (found == object.end()) {
        if (required) Fail(key, "missing");
        return nullptr;
    }
    // A pointer into the document's tree, not a copy, so it is good only while the document lives.
    return &*found;
}

bool AssetNode::Has(const std::string& key) const { return Field(key, false) != nullptr; }

void AssetNode::OnlyKeys(const std::vector<std::string>& known) const {
    // The library's default object is sorted by key, so with several unknown fields the one
    // reported is first by name, not by place in the file.
    for (const auto& item : Value(value).items()) {
        bool listed = false;
        for (const std::string& k : known) listed = listed || k == item.key();
        if (listed) continue;
        std::string names;
        for (const std::string& k : known) names += (names.empty() ? "" : ", ") + k;
        Fail(item.key(), "unknown field (known: " + names + ")");
    }
}

namespace {

// The checks and conversions of each kind, in one place for the required and optional reads.
template <class T>
T Convert(const AssetNode& node, const std::string& key, const json& v);

// Checks the kind before the range. A whole number written as 3.0 is parsed as floating point and
// is refused.
template <>
int Convert<int>(const AssetNode& node, const std::string& key, const json& v) {
    if (!v.is_number_integer() && !v.is_number_unsigned())
        node.Fail(key, "expected an integer, found " + KindOf(v));
    // Unsigned first: a value above the signed 64-bit range must not wrap into the int range.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > INT32_MAX)
        node.Fail(key, "out of range");
    // Any unsigned value left is within the int range, so this read cannot wrap. The test below
    // then catches the low end, such as -3000000000.
    auto n = v.get<std::int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) node.Fail(key, "out of range");
    return static_cast<int>(n);
}

// Reads a double first so that the range is tested before narrowing: 1e39 fits a double but not a
// float, and converting it unchecked would be undefined.
template <>
float Convert<float>(const AssetNode& node, const std::string& key, const json& v) {
    if (!v.is_number()) node.Fail(key, "expected a number, found " + KindOf(v));
    auto n = v.get<double>();
    if (!std::isfinite(n) || std::fabs(n) > std::numeric_limits<float>::max())
        node.Fail(key, "out of range");
    return static_cast<float>(n);
}

// Nothing is coerced: 0, 1 and "true" are refused.
template <>
bool Convert<bool>(const AssetNode& node, const std::string& key, const json& v) {
    if (!v.is_boolean()) node.Fail(key, "expected true or false, found " + KindOf(v));
    return v.get<bool>();
}

template <>
std::string Convert<std::string>(const AssetNode& node, const std::string& key, const json& v) {
    if (!v.is_string()) node.Fail(key, "expected a string, found " + KindOf(v));
    return v.get<std::string>();
}

}  // namespace

// A required Field() throws instead of returning null, so its result can go straight into Value().
int AssetNode::Int(const std::string& key) const { return Convert<int>(*this, key, Value(Field(key, true))); }
float AssetNode::Float(const std::string& key) const {
    return Convert<float>(*this, key, Value(Field(key, true)));
}
bool AssetNode::Bool(const std::string& key) const {
    return Convert<bool>(*this, key, Value(Field(key, true)));
}
std::string AssetNode::String(const std::string& key) const {
    return Convert<std::string>(*this, key, Value(Field(key, true)));
}

// The fallback is returned as given, without the checks that a value from the file goes through.
int AssetNode::Int(const std::string& key, int fallback) const {
    const void* v = Field(key, false);
    return v ? Convert<int>(*this, key, Value(v)) : fallback;
}
float AssetNode::Float(const std::string& key, float fallback) const {
    const void* v = Field(key, false);
    return v ? Convert<float>(*this, key, Value(v)) : fallback;
}
bool AssetNode::Bool(const std::string& key, bool fallback) const {
    const void* v = Field(key, false);
    return v ? Convert<bool>(*this, key, Value(v)) : fallback;
}
std::string AssetNode::String(const std::string& key, const std::string& fallback) const {
    const void* v = Field(key, false);
    return v ? Convert<std::string>(*this, key, Value(v)) : fallback;
}

engine::Vector3 AssetNode::Vec3(const std::string& key) const {
    const json& v = Value(Field(key, true));
    if (!v.is_array() || v.size() != 3)
        Fail(key, "expected [x, y, z], found " + KindOf(v));
    float xyz[3];
    for (size_t i = 0; i < 3; ++i) {
        if (!v[i].is_number()) Fail(key + "[" + std::to_string(i) + "]", "expected a number");
        // The index goes into the key, so [0, 1e39, 0] is refused with the path ending in "[1]".
        xyz[i] = Convert<float>(*this, key + "[" + std::to_string(i) + "]", v[i]);
    }
    return {xyz[0], xyz[1], xyz[2]};
}

// The child points into the same tree and carries the longer path, so errors further down still
// name the whole way from the top.
AssetNode AssetNode::Object(const std::string& key) const {
    const json& v = Value(Field(key, true));
    if (!v.is_object()) Fail(key, "expected an object, found " + KindOf(v));
    return AssetNode(document, &v, FieldPath(key));
}

// Checks the array itself but not its items, which each caller checks in its own loop. The length
// is tested before a caller builds anything: 1000 items pass, 1001 do not.
const void* AssetNode::List(const std::string& key, const std::string& what) const {
    const json& v = Value(Field(key, true));
    if (!v.is_array()) Fail(key, "expected " + what + ", found " + KindOf(v));
    if (v.size() > kMaxListLength)
        Fail(key, "holds " + std::to_string(v.size()) + " items; at most " +
                      std::to_string(kMaxListLength) + " are allowed");
    return &v;
}

std::vector<AssetNode> AssetNode::Array(const std::string& key) const {
    const json& v = Value(List(key, "an array"));
    std::vector<AssetNode> items;
    for (size_t i = 0; i < v.size(); ++i) {
        AssetNode item(document, &v[i], FieldPath(key) + "[" + std::to_string(i) + "]");
        // The item's own path already ends in its index, so the empty key makes the message name
        // just the item, as in "levels[3]".
        if (!v[i].is_object()) item.Fail("", "expected an object, found " + KindOf(v[i]));
        items.push_back(item);
    }
    return items;
}

// The first item of the wrong kind throws, so a caller never gets a partial list. The strings are
// copies and may outlive the document.
std::vector<std::string> AssetNode::Strings(const std::string& key) const {
    const json& v = Value(List(key, "an array of strings"));
    std::vector<std::string> items;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_string()) Fail(key + "[" + std::to_string(i) + "]", "expected a string");
        items.push_back(v[i].get<std::string>());
    }
    return items;
}

// Items go through the same kind and range checks as Int(): [1, 2.5] fails at index 1 with "found
// a number".
std::vector<int> AssetNode::Ints(const std::string& key) const {
    const json& v = Value(List(key, "an array of integers"));
    std::vector<int> items;
    for (size_t i = 0; i < v.size(); ++i)
        items.push_back(Convert<int>(*this, key + "[" + std::to_string(i) + "]", v[i]));
    return items;
}

AssetDocument::AssetDocument(std::string path, std::unique_ptr<Json> data)
    : path(std::move(path)), data(std::move(data)) {}
// Defined here because unique_ptr needs the complete Json type to delete it, and the header only
// declares that type.
AssetDocument::~AssetDocument() = default;

// The empty path makes top-level fields appear without a leading dot. The node keeps `this`, so
// the document must outlive it.
AssetNode AssetDocument::root() const { return AssetNode(this, &data->value, ""); }

namespace {

// Where the parser is, kept from its events so that an error inside a value (a number too large
// for any type, nesting too deep) can name the field: "levels[2].fare".
class ParsePlace {
public:
    // Follows one parser event; throws AssetError when the nesting grows too deep.
    void Follow(json::parse_event_t event, const json& parsed, const std::string& path) {
        using Event = json::parse_event_t;
        if (event == Event::key) {
            // A key comes only inside an object, whose start has already pushed a frame, so back()
            // is valid.
            frames.back().key = parsed.get<std::string>();
        } else if (event == Event::object_start || event == Event::array_start) {
            // Tested before the push, so 32 open levels are allowed and the 33rd is refused.
            // AssetError is not a json::exception, so it passes through the handlers in
            // ParseJson() unchanged.
            if (frames.size() >= kMaxAssetDepth)
                throw AssetError(path + ": " + Path() + ": nested more than " +
                                 std::to_string(kMaxAssetDepth) + " levels deep");
            frames.push_back({event == Event::array_start, 0, ""});
        } else if (event == Event::object_end || event == Event::array_end) {
            // The pop comes first so that Done() counts the closed container as an item of its
            // parent, not of itself.
            frames.pop_back();
            Done();
        } else {
            Done();
        }
    }
    // The field being read, or "" at the top.
    std::string Path() const {
        std::string out;
        // Goes from the outermost container inwards. An object at key "levels", an array with 2
        // items done and an object at key "fare" give "levels[2].fare": the number of finished
        // items is the index of the one being read.
        for (const Frame& f : frames) {
            if (f.array) out += "[" + std::to_string(f.done) + "]";
            else if (!f.key.empty()) out += (out.empty() ? "" : ".") + f.key;
        }
        return out;
    }

private:
    struct Frame {
        bool array;
        size_t done;  // items of an array already read
        std::string key;  // the last key of an object
    };
    void Done() {
        // Values in an object are not counted, since the key already names them. No frame is left
        // once the top-level value ends, hence the empty test.
        if (!frames.empty() && frames.back().array) ++frames.back().done;
    }
    std::vector<Frame> frames;
};

// "[json.exception.out_of_range.406] number overflow parsing '1e999'" without the bracket.
std::string Problem(const json::exception& e) {
    std::string text = e.what();
    size_t end = text.find("] ");
    return end == std::string::npos ? text : text.substr(end + 2);
}

// "field: " for the field the parser was in, or nothing at the top.
std::string Field(const ParsePlace& place) {
    std::string field = place.Path();
    return field.empty() ? "" : field + ": ";
}

json ParseJson(const std::string& text, const std::string& path) {
    // Declared outside the try so that the handlers can still ask where the parser stopped.
    ParsePlace place;
    try {
        return json::parse(text, [&](int, json::parse_event_t event, json& parsed) {
            place.Follow(event, parsed, path);
            // Returning true keeps the value; false would drop it from the result.
            return true;
        });
    } catch (const json::parse_error& e) {
        // parse_error derives from json::exception, so its handler must stand before the general
        // one.
        throw AssetError(path + ": " + Field(place) + "not valid JSON (byte " + std::to_string(e.byte) + ")");
    } catch (const json::exception& e) {
        throw AssetError(path + ": " + Field(place) + Problem(e));
    }
}

}  // namespace

std::unique_ptr<AssetDocument> AssetDocument::Parse(const std::string& text,
                                                    const std::string& path) {
    // Refused before any parsing. A text of exactly 1048576 bytes still passes.
    if (text.size() > kMaxAssetBytes)
        throw AssetError(path + ": larger than " + std::to_string(kMaxAssetBytes) +
                         " bytes, the most an asset file may hold");
    auto parsed = std::make_unique<Json>();
    parsed->value = ParseJson(text, path);
    if (!parsed->value.is_object()) throw AssetError(path + ": expected an object at the top");
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<AssetDocument>(new AssetDocument(path, std::move(parsed)));
}

std::unique_ptr<AssetDocument> AssetDocument::Load(const std::string& path) {
    // Binary mode avoids newline translation, so the size and the byte given in errors match the
    // file.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError(path + ": cannot be read");
    // In pieces, so that a huge file is refused after one piece past the limit.
    std::string text;
    char piece[1 << 16];
    // The last read usually comes up short and fails, yet gcount() still tells how many bytes it
    // got, and they are appended. After 16 full pieces the text is exactly at the limit, so a 17th
    // is tried; if it brings anything, Parse() refuses the text.
    while (text.size() <= kMaxAssetBytes && (in.read(piece, sizeof piece) || in.gcount() > 0))
        text.append(piece, static_cast<size_t>(in.gcount()));
    // Reaching the end of the file sets other flags; bad() means that the reading itself failed.
    if (in.bad()) throw AssetError(path + ": cannot be read");
    return Parse(text, path);
}

namespace {
std::string& ChosenFolder() {
    // A local static is built on first use, so the folder is ready even for a caller that runs
    // during static initialization.
    static std::string folder = TAXI_ASSETS_DIR;
    return folder;
}
}  // namespace

// Returns a copy, so a later SetAssetsFolder() affects only later calls.
std::string AssetsFolder() { return ChosenFolder(); }
void SetAssetsFolder(std::string folder) { ChosenFolder() = std::move(folder); }
