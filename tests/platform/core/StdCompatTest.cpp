// FromChars reads floats exactly as std::from_chars does, on every standard library we build with.
#include "platform/core/StdCompat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// One input with the outcome expected of it. For invalid input the used count is 0 and the end
// pointer is checked against the start of the text instead.
struct FloatCase {
    std::string text;
    std::errc error;
    size_t used;  // characters read
    float value;  // checked when error is none
};

TEST(StdCompatTest, FloatsParseAsFromCharsDoes) {
    const float inf = std::numeric_limits<float>::infinity();
    // A hex prefix is not read: "0x10" stops after its 0 and "-0x1p3" after "-0", which gives
    // negative zero. 1e-40 is still a float, though a subnormal one, while 1e40 and 1e-50 are out
    // of range yet have all their characters consumed. A leading plus or white space is refused.
    const FloatCase cases[] = {
        {"1.5", std::errc(), 3, 1.5f},
        {"-2", std::errc(), 2, -2.0f},
        {".25", std::errc(), 3, 0.25f},
        {"3e2", std::errc(), 3, 300.0f},
        {"1.5abc", std::errc(), 3, 1.5f},
        {"0x10", std::errc(), 1, 0.0f},
        {"-0x1p3", std::errc(), 2, -0.0f},
        {"inf", std::errc(), 3, inf},
        {"-infinity", std::errc(), 9, -inf},
        {"1e-40", std::errc(), 5, 1e-40f},
        {"1e40", std::errc::result_out_of_range, 4, 0.0f},
        {"1e-50", std::errc::result_out_of_range, 5, 0.0f},
        {"+1", std::errc::invalid_argument, 0, 0.0f},
        {" 1", std::errc::invalid_argument, 0, 0.0f},
        {"\t1", std::errc::invalid_argument, 0, 0.0f},
        {"", std::errc::invalid_argument, 0, 0.0f},
        {"-", std::errc::invalid_argument, 0, 0.0f},
        {"abc", std::errc::invalid_argument, 0, 0.0f},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        // No case expects 7, so a failed parse that wrote a result would show.
        float out = 7.0f;
        auto [ptr, ec] = engine::FromChars(c.text.data(), c.text.data() + c.text.size(), out);
        EXPECT_EQ(ec, c.error);
        if (c.error == std::errc::invalid_argument) EXPECT_EQ(ptr, c.text.data());
        else EXPECT_EQ(static_cast<size_t>(ptr - c.text.data()), c.used);
        if (c.error == std::errc()) {
            // Compares bits because == treats 0.0 and -0.0 as equal and would miss a lost sign.
            EXPECT_EQ(engine::BitCast<std::uint32_t>(out), engine::BitCast<std::uint32_t>(c.value));
        } else {
            EXPECT_EQ(out, 7.0f) << "a failed parse leaves the value alone";
        }
    }
}

TEST(StdCompatTest, NanAndDoublesParse) {
    float f = 0.0f;
    std::string nan = "nan";
    EXPECT_EQ(engine::FromChars(nan.data(), nan.data() + nan.size(), f).ec, std::errc());
    // A NaN is not equal to itself, so it cannot be compared with an expected value.
    EXPECT_TRUE(std::isnan(f));
    double d = 0.0;
    std::string text = "0.1";
    EXPECT_EQ(engine::FromChars(text.data(), text.data() + text.size(), d).ec, std::errc());
    // Exact equality catches a double that was parsed as a float first, which would give about
    // 0.1000000015.
    EXPECT_EQ(d, 0.1);
    int i = 0;
    std::string number = "-42x";
    auto [ptr, ec] = engine::FromChars(number.data(), number.data() + number.size(), i);
    EXPECT_EQ(ec, std::errc());
    EXPECT_EQ(i, -42);
    // Three characters are read, and the pointer stops at the x.
    EXPECT_EQ(ptr, number.data() + 3);
}

}  // namespace
