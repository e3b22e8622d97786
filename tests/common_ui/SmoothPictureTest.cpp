/*
 * Checks that a picture already of the wanted size is copied pixel for pixel and that one of
 * another size is redrawn to fit, opaque throughout.
 */
#include "common/ui/SmoothPicture.h"

#include "platform/RasterImage.h"
#include "tests/platform_qt/QtTestApplication.h"

#include <gtest/gtest.h>

TEST(SmoothPicture, ARasterOfTheRightSizeIsCopied)
{
    QtTestApplication();
    TRasterImage picture(100, 80, 0x80FF0000);
    picture.SetPixel(5, 5, 0xFF00FF00);
    // With -1 and 0 for the size, the bitmap takes the picture's own 100 by 80.
    const auto copy = PictureToBitmap(picture, -1, 0);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->Width(), 100);
    ASSERT_EQ(copy->Height(), 80);
    EXPECT_EQ(copy->Pixel(5, 5), 0xFF00FF00u);
    EXPECT_EQ(copy->Pixel(6, 5), 0x80FF0000u) << "the pixels as they are, alpha too";
}

TEST(SmoothPicture, OtherSizesAreDrawnLargerAndHalved)
{
    QtTestApplication();
    // Left half black, right half white: the half-size picture keeps the edge sharp where it
    // falls between blocks.
    TRasterImage picture(100, 80, 0xFFFFFFFF);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 50; ++x)
            picture.SetPixel(x, y, 0xFF000000);
    const auto half = PictureToBitmap(picture, 50, 40);
    ASSERT_TRUE(half);
    ASSERT_EQ(half->Width(), 50);
    ASSERT_EQ(half->Height(), 40);
    // The edge at column 50 falls at column 25 of the half-size picture; 10 and 40 lie well away
    // from it, so pure black and white are expected.
    EXPECT_EQ(half->Pixel(10, 20), 0xFF000000u);
    EXPECT_EQ(half->Pixel(40, 20), 0xFFFFFFFFu);
    for (int x = 0; x < 50; ++x)
        EXPECT_EQ(half->Pixel(x, 0) >> 24, 0xFFu) << "opaque";

    const auto none = RenderPictureSmooth(picture, 0, 5);
    // A width of 0 gives an empty bitmap and no error, while a width of MaxSide is refused with an
    // exception.
    EXPECT_EQ(none->Width(), 0);
    EXPECT_THROW(RenderPictureSmooth(picture, TRasterImage::MaxSide, 1), std::invalid_argument);
}
