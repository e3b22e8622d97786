/*
 * Chooses which size to reduce after a worksheet trial that did not fit. Each call makes one step,
 * judged by the share of clue characters placed, and the caller lays out again with the result
 * until everything fits or false comes back.
 */
#include "output/WorksheetFit.h"

#include <algorithm>

namespace {

void shrinkGrid(TWorksheetSizes &sizes, bool lessThanHalf)
{
    // 600 becomes 540, or 500 with less than half placed: 450 is raised to the minimum, which also
    // ends grid shrinking.
    sizes.Square = lessThanHalf ? sizes.Square * 3 / 4 : sizes.Square * 9 / 10;
    if (sizes.Square <= MinWorksheetSquare) {
        sizes.Square = MinWorksheetSquare;
        sizes.GridCanShrink = false;
    }
    sizes.Placement = 2;
}

} // namespace

void ShrinkClueFont(TWorksheetSizes &sizes, int startSpacing)
{
    // From 10 points and spacing 50 with a start of 80, this gives 9 points and spacing 100.
    sizes.FontSize = std::max(1, sizes.FontSize - 1);
    if (sizes.Spacing < startSpacing)
        sizes.Spacing = sizes.FontSize < 10 ? std::max(startSpacing, 100) : startSpacing;
}

bool NextFitTrial(TWorksheetSizes &sizes, int startSpacing, bool besideLeftGrid, int64_t placed,
                  int64_t total)
{
    const bool lessThanHalf = placed * 2 < total;
    if (sizes.GridCanShrink && (besideLeftGrid || lessThanHalf || sizes.FontSize <= 8)) {
        shrinkGrid(sizes, lessThanHalf);
    } else if (placed * 3 < total) {
        sizes.Spacing /= 2;
        // A small font is not made larger by a step that shrinks.
        sizes.FontSize = sizes.FontSize < 10 ? std::min(sizes.FontSize, 8) : sizes.FontSize * 4 / 5;
    } else if (sizes.FontSize < 11 || sizes.Spacing > 99) {
        // With over four fifths placed, a small cut in spacing is tried before the font.
        if (placed * 5 > total * 4 && sizes.Spacing > 20)
            sizes.Spacing -= 20;
        else if (sizes.FontSize >= 10)
            ShrinkClueFont(sizes, startSpacing);
        else if (sizes.Spacing >= 21)
            sizes.Spacing /= 2;
        else if (sizes.FontSize < 7)
            return false;
        else
            ShrinkClueFont(sizes, startSpacing);
    } else {
        ShrinkClueFont(sizes, startSpacing);
    }
    return true;
}
