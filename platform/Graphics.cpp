#include "platform/Graphics.h"

#include <cstdlib>

namespace {

// Rounds a * b / c to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(static_cast<long long>(c)) / 2;
    return static_cast<int>((product >= 0 ? product + half : product - half) / c);
}

} // namespace

int TFont::Size() const { return -mulDiv(height_, 72, PixelsPerInch); }

void TFont::SetSize(int points) { height_ = -mulDiv(points, PixelsPerInch, 72); }
