/*
 * Checks two helpers with tables of inputs and expected results: one places a file name in the
 * theme folder, the other multiplies, divides and rounds to a 32-bit result.
 */
#include "fill/MulDiv.h"
#include "fill/ThemeListPath.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(ThemeListPath, ANameFromAFileStaysInTheThemeFolder)
{
    // Both slash and backslash separate folders and only the last part counts; "sub/.." leaves
    // "..", which gives an empty path.
    struct Case
    {
        const char *name;
        const char *path;
    } cases[] = {
        {"Animals.txt", "/themes/Animals.txt"},
        {"../../etc/passwd", "/themes/passwd"},
        {"..\\..\\secret.txt", "/themes/secret.txt"},
        {"/etc/shadow", "/themes/shadow"},
        {"C:\\Lists\\Birds.txt", "/themes/Birds.txt"},
        {"..", ""},
        {"sub/..", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThemeListPath("/themes", c.name), c.path) << c.name;
}

TEST(MulDiv, RealScoreTotalsNeitherOverflowNorWrap)
{
    const int64_t int32Max = std::numeric_limits<int32_t>::max();
    // 12110 x 97 / 100 is 11746.7, hence 11747. In the Maximum row the product, 8.4e19, exceeds 64
    // bits and the quotient exceeds 32, so the largest int32_t is expected; a zero divisor gives
    // -1.
    struct Case
    {
        int64_t a, b, c;
        int32_t expected;
    } cases[] = {
        {7, 3, 2, 11}, // 10.5 rounds away from zero
        {-7, 3, 2, -11},
        {300 * 40 + 90 + 20, 97, 100, 11747},
        // The Maximum mode: (105 - r) x the least total of squared scores, times their sum.
        {105LL * 400000000, 2000000000, 1000000, static_cast<int32_t>(int32Max)},
        {105LL * 1000, 50000, 1000000, 5250},
        {1, 1, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

} // namespace
