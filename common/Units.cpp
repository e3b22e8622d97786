#include "common/Units.h"

#include <cmath>
#include <limits>

namespace {

// The divisor the stored layouts were made with, not the true 0.02835 points per hundredth of
// a millimetre.
constexpr double PointsPerHiMetric = 0.0285;

int32_t saturate(int64_t value)
{
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value < low ? low : value > high ? high : value);
}

} // namespace

int32_t HiMetricToTwips(int32_t x)
{
    return static_cast<int32_t>(int64_t{x} * 72 / 127);
}

int32_t TwipsToHiMetric(int32_t x)
{
    return saturate(int64_t{x} * 127 / 72);
}

int32_t PointsToHiMetric(double points)
{
    const double hiMetric = points / PointsPerHiMetric;
    if (std::isnan(hiMetric))
        return 0;
    if (hiMetric <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (hiMetric >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int32_t>(std::nearbyint(hiMetric));
}
