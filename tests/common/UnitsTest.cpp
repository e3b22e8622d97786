/*
 * Checks the conversions between points, twips and hundredths of a millimetre at exact pairs,
 * rounding edges and the limits of 32 bits.
 */
#include "common/Units.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(Units, IntegerConversionsTruncateTowardZero)
{
    const struct
    {
        int32_t hiMetric, twips;
    } exact[] = {{2540, 1440}, {0, 0}, {-2540, -1440}, {127, 72}};
    for (const auto &c : exact) {
        EXPECT_EQ(HiMetricToTwips(c.hiMetric), c.twips);
        EXPECT_EQ(TwipsToHiMetric(c.twips), c.hiMetric);
    }
    EXPECT_EQ(HiMetricToTwips(100), 56);   // 56.69
    EXPECT_EQ(HiMetricToTwips(-100), -56); // toward zero, not down
    EXPECT_EQ(TwipsToHiMetric(100), 176);  // 176.38
    EXPECT_EQ(TwipsToHiMetric(-100), -176);
    // The products overflow 32 bits but not the result.
    EXPECT_EQ(HiMetricToTwips(std::numeric_limits<int32_t>::max()), 1217471043);
    // 2147483647 * 127 / 72 is about 3.79e9, beyond int32_t, so the result stops at the maximum
    // instead of wrapping.
    EXPECT_EQ(TwipsToHiMetric(std::numeric_limits<int32_t>::max()),
              std::numeric_limits<int32_t>::max());
}

TEST(Units, PointsToHiMetricUsesItsOwnDivisorAndBankersRounding)
{
    // The divisor is 0.0285: 12 / 0.0285 = 421.05. Not-a-number gives 0 and a huge value the
    // int32_t maximum.
    EXPECT_EQ(PointsToHiMetric(12), 421);
    EXPECT_EQ(PointsToHiMetric(0.0285 * 2.5), 2); // half to even
    EXPECT_EQ(PointsToHiMetric(0.0285 * 3.5), 4);
    EXPECT_EQ(PointsToHiMetric(-0.0285 * 2.5), -2);
    EXPECT_EQ(PointsToHiMetric(72), 2526); // 2526.3, not the 2540 of a true inch
    EXPECT_EQ(PointsToHiMetric(std::nan("")), 0);
    EXPECT_EQ(PointsToHiMetric(1e300), std::numeric_limits<int32_t>::max());
}
