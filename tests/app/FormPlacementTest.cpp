/*
 * Checks the registry value names under which window bounds are kept, the round trip of a
 * rectangle through such a value, and how flags replace a stored size.
 */
#include "app/FormPlacement.h"

#include "platform/Registry.h"
#include "tests/support/AppTestFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(FormPlacementTest, ValueNames)
{
    // The index defaults to 0; 1 doubles the P without a digit, and the digit appears from 2 on.
    EXPECT_EQ(PlacementValueName("EditDi"), "P EditDi");
    EXPECT_EQ(PlacementValueName("EditDi", 1), "PP EditDi");
    EXPECT_EQ(PlacementValueName("EditDi", 2), "PP2 EditDi");
}

TEST(FormPlacementTest, KeptBoundsAndTheirFlags)
{
    app_test::TempHome home;
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane\\8", true));
    WritePlacement(reg, "P Review", {10, 20, 310, 220});
    EXPECT_EQ(reg.ReadBinaryData("P Review").size(), 16u);
    const auto stored = ReadPlacement(reg, "P Review");
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (TRect{10, 20, 310, 220}));
    // W takes the new width from the stored left edge, 10 + 500 = 510; H does the same from the
    // top, 20 + 90 = 110.
    EXPECT_EQ(ApplyPlacementFlags(*stored, {500, 90}, "W"), (TRect{10, 20, 510, 220}));
    EXPECT_EQ(ApplyPlacementFlags(*stored, {500, 90}, "HW"), (TRect{10, 20, 510, 110}));
    // Twelve bytes are fewer than the 16 of a rectangle, and an integer is no binary value; both
    // read as no placement, like a missing name.
    reg.WriteBinaryData("P Short", std::string(12, '\0'));
    reg.WriteInteger("P Number", 4);
    EXPECT_FALSE(ReadPlacement(reg, "P Short"));
    EXPECT_FALSE(ReadPlacement(reg, "P Number"));
    EXPECT_FALSE(ReadPlacement(reg, "P Missing"));
}

} // namespace
