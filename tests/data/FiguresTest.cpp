// Figures as the player reads them.
#include "data/Figures.h"

#include <gtest/gtest.h>

#include <climits>

// Formats a table of integers with Figure and compares the text, including the step from 999 to
// 1000 and LLONG_MIN, whose magnitude does not fit in a long long.
TEST(FiguresTest, ThousandsAreSeparatedByCommasOnBothSidesOfZero) {
    const std::pair<long long, const char*> cases[] = {
        {0, "0"},           {7, "7"},           {999, "999"},         {1000, "1,000"},
        {1500, "1,500"},    {-200, "-200"},     {-1000, "-1,000"},    {123456, "123,456"},
        {1234567, "1,234,567"}, {INT_MAX, "2,147,483,647"}, {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(Figure(value), text) << value;
}
