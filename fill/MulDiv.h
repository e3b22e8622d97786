#pragma once

#include <cstdint>
#include <limits>

/// a * b / c rounded half away from zero, computed without overflow and kept within int32;
/// c = 0 gives -1, as the classic routine does.
inline int32_t MulDiv(int64_t a, int64_t b, int64_t c)
{
    if (c == 0)
        return -1;
    const __int128 product = static_cast<__int128>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const __int128 magnitude = product < 0 ? -product : product;
    const __int128 divisor = c < 0 ? -static_cast<__int128>(c) : c;
    __int128 quotient = (magnitude + divisor / 2) / divisor;
    const __int128 limit = std::numeric_limits<int32_t>::max();
    if (quotient > limit)
        quotient = limit;
    return static_cast<int32_t>(negative ? -quotient : quotient);
}
