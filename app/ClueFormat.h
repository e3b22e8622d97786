#pragma once

#include "model/GridTypes.h"

#include <cstdint>
#include <string>

class TGrid;
class TRegistry;
struct TSettings;

/// What the "Clue properties" dialog shows of a puzzle's clue-list settings and of the
/// program's printout layout, and what it hands back. Texts are 8-bit, in the grid's character
/// sets.
struct TClueFormatChoice
{
    /// Thousandths of a centimetre between number and clue, and between clues.
    int32_t NumberGap = 0;
    int32_t ClueGap = 0;
    bool BoldNumbers = false;
    bool RightAligned = false;
    bool AlignLeft = false;
    bool Period = false;
    bool HideNumbers = false;
    std::string AcrossHeading;
    std::string DownHeading;
    /// Bits 1 bold, 2 italic, 4 underlined.
    uint8_t HeadingStyle = 0;
    bool HeadingCentred = false;
    bool OneLetterWords = false;
    TClueOrder ClueOrder = coNormal;
    bool SolutionLengths = false;
    bool OnlyIfCompound = false;
    /// The across and down letters of clue references, one character each when valid.
    std::string AcrossLetter;
    std::string DownLetter;
    std::string LinkText;
    std::string Alphabet;
    std::string FillInText;
    /// Percent of the printout width: the gutter and the clue column; the column space.
    int ClueGutter = 5;
    int ClueWidth = 50;
    int ColumnSpace = 6;
    bool SaveAsDefault = false;
};

/// The spacings the dialog takes, in thousandths of a centimetre.
inline constexpr int32_t MaxClueSpacing = 2000;
/// Clue column and gutter together must stay below this percentage of the width.
inline constexpr int MaxClueColumnsPercent = 96;

/// Why the dialog's values cannot be taken.
enum class TClueFormatProblem
{
    None,
    /// "The single letters for Across and Down must be one letter long and different"
    SingleLetters,
    /// "You must leave some space for the answers!"
    NoAnswerSpace
};

TClueFormatChoice LoadClueFormat(const TGrid &grid, const TSettings &settings);
/// The first problem of the single letters and the printout widths (the spacings the dialog
/// checks as it reads them).
TClueFormatProblem CheckClueFormat(const TClueFormatChoice &choice);
/// Takes the values over into the grid, marked modified and renumbered (a changed alphabet gets
/// a new random code), and the printout values into the settings.
void ApplyClueFormat(const TClueFormatChoice &choice, TGrid &grid, TSettings &settings);
/// Writes the printout values as the defaults later starts read.
void WriteClueFormatDefaults(TRegistry &reg, const TSettings &settings);
