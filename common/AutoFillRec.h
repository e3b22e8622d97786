#pragma once

#include <cstdint>
#include <string>

/// The optimisation modes of an automatic fill, in the order of the fill dialog's choices.
enum TFillOptimization : uint8_t
{
    foWeak = 0,
    foStronger = 1,
    foMaximum = 2,
    foThemeWords = 3,
    foFillReliability = 4,
    foNone = 5
};

/// A grid's saved fill settings, stored with the grid. The fill dialog writes flag 1 and
/// flag 4, never flag 2.
struct TAutoFillRec
{
    /// Bits of `Flags`.
    static constexpr uint8_t PangramFill = 1;
    /// The filler paints its tentative letters at every step, not only when its depth changes.
    static constexpr uint8_t PaintEveryStep = 2;
    /// `ThemeList` names a list of the theme-list folder rather than a word list.
    static constexpr uint8_t ThemeFromFolder = 4;

    /// Minimum word score, 0 to 99.
    int32_t MinScore = 0;
    TFillOptimization Optimization = foWeak;
    /// 0 mild, 1 normal, 2 maximum.
    uint8_t ThemeLevel = 0;
    uint8_t Flags = 0;
    /// The base word list, by file name without extension.
    std::string BaseList;
    /// The theme list; empty unless `Optimization` is foThemeWords.
    std::string ThemeList;

    bool operator==(const TAutoFillRec &other) const = default;
};
