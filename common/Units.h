#pragma once

#include <cstdint>

// Conversions between the units of metafiles (hundredths of a millimetre), rich text (twips)
// and fonts (points). The integer ones truncate toward zero.

/// x x 72 / 127: hundredths of a millimetre to twips.
int32_t HiMetricToTwips(int32_t x);
/// x x 127 / 72: twips to hundredths of a millimetre; results past the 32-bit range saturate.
int32_t TwipsToHiMetric(int32_t x);
/// points / 0.0285, rounded to the nearest integer with halves to even; saturates, and gives 0
/// for a value that is not a number.
int32_t PointsToHiMetric(double points);
