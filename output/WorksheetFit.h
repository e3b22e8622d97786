#pragma once

#include <cstdint>

/// The sizes a worksheet's page-fit trials change.
struct TWorksheetSizes
{
    /// The grid's square, in hundredths of a millimetre, and whether it may shrink further.
    int Square = 0;
    bool GridCanShrink = false;
    /// 0 left, 1 centred, 2 right.
    uint8_t Placement = 0;
    /// The clue font, in points.
    int FontSize = 0;
    /// The space between clues, in hundredths of a millimetre.
    int Spacing = 0;

    bool operator==(const TWorksheetSizes &) const = default;
};

/// The smallest square a fitted worksheet grid shrinks to, in hundredths of a millimetre.
constexpr int MinWorksheetSquare = 500;

/// After a trial that placed `placed` of `total` characters of the clues on the page, changes
/// one size for the next trial: the grid first (while it may shrink and the clues stand beside
/// a grid on the left, or less than half of them fitted, or the font is already small), then the
/// spacing and the font. startSpacing is the spacing the job started with. False when no change
/// is left to try.
bool NextFitTrial(TWorksheetSizes &sizes, int startSpacing, bool besideLeftGrid, int64_t placed,
                  int64_t total);

/// One point off the clue font; a spacing squeezed below its start comes back (to at least
/// 1 mm once the font is below 10 points).
void ShrinkClueFont(TWorksheetSizes &sizes, int startSpacing);
