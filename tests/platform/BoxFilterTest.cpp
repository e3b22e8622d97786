#include "platform/BoxFilter.h"

#include "platform/RasterImage.h"

#include <gtest/gtest.h>

namespace {

uint32_t grey(uint8_t value)
{
    return 0xFF000000u | value << 16 | value << 8 | value;
}

// A picture whose pixel (x, y) has the colour bytes red x, green y, blue x + y: every box
// average can be told from the block it came from.
TRasterImage ramp(int width, int height)
{
    TRasterImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, 0xFF000000u | x << 16 | y << 8 | (x + y));
    return image;
}

} // namespace

TEST(BoxFilter, HalvingRoundsTheAverageOfEachTwoByTwoBlock)
{
    TRasterImage source(3, 3, grey(200));
    source.SetPixel(0, 0, grey(1));
    source.SetPixel(1, 0, grey(2));
    source.SetPixel(0, 1, grey(2));
    source.SetPixel(1, 1, grey(2));
    TRasterImage target;
    HalveBitmap(target, source);
    ASSERT_EQ(target.Width(), 1);
    ASSERT_EQ(target.Height(), 1);
    // (1 + 2 + 2 + 2 + 2) / 4, truncated; the odd last row and column take no part.
    EXPECT_EQ(target.Pixel(0, 0), grey(2));
}

TEST(BoxFilter, EachColourByteAveragesOnItsOwn)
{
    const TRasterImage source = ramp(6, 4);
    TRasterImage half;
    HalveBitmap(half, source);
    ASSERT_EQ(half.Width(), 3);
    ASSERT_EQ(half.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // red 2x and 2x + 1 twice each: (8x + 2 + 2) / 4 = 2x + 1; green likewise;
            // blue (2x + 2y) + (2x + 2y + 1) * 2 + (2x + 2y + 2), plus 2, over 4.
            const uint32_t expected =
                0xFF000000u | (2 * x + 1) << 16 | (2 * y + 1) << 8 | (8 * x + 8 * y + 4 + 2) / 4;
            EXPECT_EQ(half.Pixel(x, y), expected) << x << "," << y;
        }
    TRasterImage third;
    ThirdBitmap(third, ramp(7, 6));
    ASSERT_EQ(third.Width(), 2);
    ASSERT_EQ(third.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            // Over 3x, 3x + 1, 3x + 2 the sum is 9x + 9 in thirds: the middle value.
            const uint32_t expected =
                0xFF000000u | (3 * x + 1) << 16 | (3 * y + 1) << 8 | (3 * x + 3 * y + 2);
            EXPECT_EQ(third.Pixel(x, y), expected) << x << "," << y;
        }
}

TEST(BoxFilter, ThirdingTruncates)
{
    TRasterImage source(3, 3, grey(0));
    source.SetPixel(2, 2, grey(8));
    TRasterImage target;
    ThirdBitmap(target, source);
    EXPECT_EQ(target.Pixel(0, 0), grey(0));
    source.SetPixel(1, 1, grey(1));
    ThirdBitmap(target, source);
    EXPECT_EQ(target.Pixel(0, 0), grey(1));
}

TEST(BoxFilter, SizesOfTheResult)
{
    struct Case
    {
        int width, height;
        int halfWidth, halfHeight;
        int thirdWidth, thirdHeight;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0}, {0, 5, 0, 2, 0, 1}, {1, 1, 1, 1, 1, 1},        {2, 1, 1, 1, 1, 1},
        {1, 7, 1, 3, 1, 2}, {5, 5, 2, 2, 1, 1}, {100, 80, 50, 40, 33, 26},
    };
    for (const Case &c : cases) {
        const TRasterImage source(c.width, c.height, grey(9));
        TRasterImage half, third;
        HalveBitmap(half, source);
        ThirdBitmap(third, source);
        EXPECT_EQ(half.Width(), c.halfWidth) << c.width << "x" << c.height;
        EXPECT_EQ(half.Height(), c.halfHeight) << c.width << "x" << c.height;
        EXPECT_EQ(third.Width(), c.thirdWidth) << c.width << "x" << c.height;
        EXPECT_EQ(third.Height(), c.thirdHeight) << c.width << "x" << c.height;
    }
}

TEST(BoxFilter, APicturesOfOnePixelKeepsItsColour)
{
    const TRasterImage dot(1, 1, 0xFF123456);
    TRasterImage target;
    HalveBitmap(target, dot);
    EXPECT_EQ(target.Pixel(0, 0), 0xFF123456u);
    ThirdBitmap(target, dot);
    EXPECT_EQ(target.Pixel(0, 0), 0xFF123456u);
}

TEST(BoxFilter, TheTargetMayBeTheSource)
{
    TRasterImage image = ramp(4, 4);
    HalveBitmap(image, image);
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.Pixel(1, 1), 0xFF000000u | 3 << 16 | 3 << 8 | (8 + 8 + 4 + 2) / 4);
}
