// Asset files: good reads, and every kind of bad file named by file and field.
#include "content/AssetFile.h"

#include <gtest/gtest.h>

#include "content/CarCatalog.h"
#include "support/TempFolder.h"

namespace {

// The message of the AssetError that `read` throws, or "" when it throws none.
template <class F>
std::string ErrorOf(F read) {
    // Only AssetError is caught. Any other exception escapes to gtest and fails the test instead
    // of passing for a message.
    try {
        read();
    } catch (const AssetError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(AssetFileTest, ReadsFieldsWithFallbacksForOptionalOnes) {
    auto doc = AssetDocument::Parse(
        R"({"a": 3, "b": 1.5, "s": "x", "on": true, "p": [1, 2, 3],
            "list": [{"n": 1}, {"n": 2}], "tags": ["u", "v"]})",
        "t.json");
    AssetNode root = doc->root();
    EXPECT_EQ(root.Int("a"), 3);
    // An integer is accepted where a float is asked for. The reverse is refused: 2.5 read as an
    // integer is an error in the next test.
    EXPECT_FLOAT_EQ(root.Float("a"), 3.0f);
    EXPECT_FLOAT_EQ(root.Float("b"), 1.5f);
    EXPECT_EQ(root.String("s"), "x");
    EXPECT_TRUE(root.Bool("on"));
    EXPECT_EQ(root.Vec3("p"), engine::Vector3(1, 2, 3));
    ASSERT_EQ(root.Array("list").size(), 2u);
    EXPECT_EQ(root.Array("list")[1].Int("n"), 2);
    EXPECT_EQ(root.Strings("tags"), (std::vector<std::string>{"u", "v"}));
    // The fallback stands in for an absent field only. A field that is present with the wrong type
    // still throws, even when a fallback is given.
    EXPECT_EQ(root.Int("missing", 7), 7);
    EXPECT_EQ(root.String("missing", "d"), "d");
}

// Each read must throw a message that starts with the file name and the path to the value, with
// list positions counted from 0.
TEST(AssetFileTest, BadFieldsAreNamedWithTheirPath) {
    auto doc = AssetDocument::Parse(
        R"({"a": "3", "items": [{"n": 1}, {"n": 2.5}], "list": [{"n": 1}, 4], "p": [1, "y", 3], "big": 3000000000,
            "huge": 18446744073709551615, "low": -2147483649, "wide": 1e39, "q": [0, 0, -1e300]})",
        "t.json");
    AssetNode root = doc->root();
    // The reads are stored as functions so that each one throws inside ErrorOf and not while the
    // table is built. The range cases sit past the type's limits: 3000000000 is above 2147483647,
    // -2147483649 is one below the lowest 32-bit integer, and 1e39 exceeds the largest float,
    // about 3.4e38. Array("list") itself refuses the entry 4, before any item is indexed.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { root.Int("a"); }, "t.json: a: expected an integer, found a string"},
        {[&] { root.Int("a", 0); }, "t.json: a: expected an integer, found a string"},
        {[&] { root.Int("nothing"); }, "t.json: nothing: missing"},
        {[&] { root.Array("items")[1].Int("n"); }, "t.json: items[1].n: expected an integer"},
        {[&] { root.Array("list"); }, "t.json: list[1]: expected an object"},
        {[&] { root.Vec3("p"); }, "t.json: p[1]: expected a number"},
        {[&] { root.Int("big"); }, "t.json: big: out of range"},
        {[&] { root.Int("huge"); }, "t.json: huge: out of range"},
        {[&] { root.Int("low"); }, "t.json: low: out of range"},
        {[&] { root.Float("wide"); }, "t.json: wide: out of range"},
        {[&] { root.Float("wide", 1); }, "t.json: wide: out of range"},
        {[&] { root.Vec3("q"); }, "t.json: q[2]: out of range"},
        {[&] { root.Object("a"); }, "t.json: a: expected an object"},
    };
    for (const auto& [read, message] : cases) {
        std::string error = ErrorOf(read);
        EXPECT_EQ(error.rfind(message, 0), 0u) << "got: " << error << "\nwanted: " << message;
    }
}

TEST(AssetFileTest, UnreadableAndMalformedFilesAreNamed) {
    EXPECT_EQ(ErrorOf([] { AssetDocument::Load("/nonexistent/x.json"); }),
              "/nonexistent/x.json: cannot be read");
    // A syntax error still carries the path reached so far, here the key whose value is cut off.
    EXPECT_EQ(ErrorOf([] { AssetDocument::Parse("{\"a\": ", "t.json"); }).rfind("t.json: a: not valid JSON", 0), 0u);
    // Bytes are counted from 1. "tru" takes bytes 20 to 22, and the closing brace at byte 23 is
    // where the literal breaks.
    EXPECT_EQ(ErrorOf([] { AssetDocument::Parse(R"({"a": [1, 2, {"b": tru}]})", "t.json"); }),
              "t.json: a[2].b: not valid JSON (byte 23)");
    EXPECT_EQ(ErrorOf([] { AssetDocument::Parse("nope", "t.json"); }), "t.json: not valid JSON (byte 2)");
    // This text is valid JSON; it is refused because the top level has to be an object.
    EXPECT_EQ(ErrorOf([] { AssetDocument::Parse("[1]", "t.json"); }),
              "t.json: expected an object at the top");
}

// Numbers beyond any type, nesting and sizes beyond the bounds: each a named error, never an
// abort or an exhausted memory.
TEST(AssetFileTest, FilesBeyondTheBoundsAreNamedNotFatal) {
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    std::string longList = "{\"l\": [1";  // one item more than allowed
    // The list already holds one item, so adding kMaxListLength more gives 1001 against a limit of
    // 1000.
    for (size_t i = 0; i < kMaxListLength; ++i) longList += ",1";
    longList += "]}";
    // 1e999 is well-formed JSON but too large for a double. The last text is nothing but spaces,
    // so getting the size message shows that length is checked before syntax.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"a": 1e999})", "t.json: a: number overflow parsing '1e999'"},
        {R"({"list": [{"n": 1}, {"n": -1e999}]})", "t.json: list[1].n: number overflow parsing '-1e999'"},
        {R"({"x": )" + deep + "}", "t.json: x[0][0]"},
        {std::string(kMaxAssetBytes + 1, ' '), "t.json: larger than 1048576 bytes, the most an asset file may hold"},
    };
    for (const auto& c : cases) {
        // (A named case rather than a structured binding: clang 14 cannot capture bindings.)
        const std::string& message = c.second;
        std::string error = ErrorOf([&] { AssetDocument::Parse(c.first, "t.json"); });
        EXPECT_EQ(error.rfind(message, 0), 0u) << "got: " << error << "\nwanted: " << message;
    }
    testsupport::TempFolder folder;
    // An ASSERT, because without the file Load would report that it cannot be read and the size
    // check would go untested.
    ASSERT_TRUE(testsupport::WriteFile(folder.File("big.json"), std::string(3 * kMaxAssetBytes, ' ')));
    EXPECT_EQ(ErrorOf([&] { AssetDocument::Load(folder.File("big.json")); }),
              folder.File("big.json") + ": larger than 1048576 bytes, the most an asset file may hold");
    // Parsed outside ErrorOf because the long list is accepted at this stage; its length is
    // refused only when Ints reads it.
    auto doc = AssetDocument::Parse(longList, "t.json");
    EXPECT_EQ(ErrorOf([&] { doc->root().Ints("l"); }), "t.json: l: holds 1001 items; at most 1000 are allowed");
}

TEST(CarCatalogTest, TheGameCarsLoadWithAFreeFirstCarAndFiveInAll) {
    std::vector<CarDefinition> cars = LoadCars(CarsFile());
    // Guards cars[0] below. It sets a minimum, so more than five cars also pass.
    ASSERT_GE(cars.size(), 5u);
    EXPECT_EQ(cars[0].price_Coins, 0);
    for (const CarDefinition& car : cars) {
        EXPECT_FALSE(car.name.empty());
        // Equal bounds are allowed, whereas the mass below must be strictly positive.
        EXPECT_GE(car.maxSpecs, car.minSpecs) << car.name;
        EXPECT_GT(car.tuning.mass, 0) << car.name;
    }
}

TEST(CarCatalogTest, ABrokenCarsFileNamesTheCarAndField) {
    const std::string folder = std::string(TAXI_SOURCE_DIR) + "/tests/content/bad/";
    // Whole messages are compared here, not prefixes. Positions count from 0, so cars[1] is the
    // second car in the file.
    EXPECT_EQ(ErrorOf([&] { LoadCars(folder + "cars_negative_price.json"); }),
              folder + "cars_negative_price.json: cars[1].price_Coins: a price cannot be negative");
    EXPECT_EQ(ErrorOf([&] { LoadCars(folder + "cars_missing_tuning.json"); }),
              folder + "cars_missing_tuning.json: cars[0].tuning: missing");
}
