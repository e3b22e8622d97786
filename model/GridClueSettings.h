#pragma once

#include "model/CluePropRec.h"
#include "platform/Graphics.h"

#include <cstdint>
#include <string>

/// How the clue lists are set: the clue font, stored after the letter font, the clue properties,
/// and the headings of a fill-in puzzle's word lists, stored after them.
struct TGridClueSettings
{
    TFont ClueFont;
    TCluePropRec ClueProps;
    /// The seed of the random clue order, stored with the clue properties when that order is
    /// chosen.
    uint32_t RandomSeed = 0;
    /// The heading of a fill-in puzzle's words of one length: %u stands for the length, and
    /// text in parentheses is shown for plurals only.
    std::string FillInText = "%u letter word(s)";
};
