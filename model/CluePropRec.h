#pragma once

#include "model/GridTypes.h"

#include <cstdint>
#include <string>

/// The clue-list properties of one puzzle.
struct TCluePropRec
{
    int32_t NumberGap = 0; // thousandths of a centimetre between number and clue
    int32_t ClueGap = 0;   // thousandths of a centimetre between clues
    bool BoldNumbers = false;
    uint8_t NumberAlign = 0; // 0 normal, 1 numbers right-aligned, 2 clues aligned left, 3 hidden
    bool NumberPeriod = false;
    uint8_t HeadingStyle = 0; // bits 1 bold, 2 italic, 4 underlined
    bool HeadingCentred = false;
    uint8_t ShowLengths = 0; // 0 no, 1 yes, 2 only when the format is not all digits
    std::string AcrossHeading;
    std::string DownHeading;
    TClueOrder ClueOrder = coNormal;
    char AcrossLetter = 0;
    char DownLetter = 0;
    std::string LinkText; // pattern of linked-clue reference texts
};
