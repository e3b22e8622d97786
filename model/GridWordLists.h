#pragma once

#include "common/AutoFillRec.h"
#include "model/MainServices.h"

#include <string>
#include <vector>

/// The word lists the puzzle is filled from: the fill settings and the default list, stored
/// after the layout, then the puzzle's own set of lists, stored after the fonts.
struct TGridWordLists
{
    TAutoFillRec FillSettings;
    /// The puzzle's default list; GetDefaultWordList answers the program's while the program
    /// keeps one default list for all puzzles.
    std::string DefaultListName;
    /// The puzzle uses the lists open in the program rather than a set of its own.
    bool UseDefaultLists = false;
    std::vector<TWordListEntry> WordLists;
    /// 1 when the puzzle allows one-letter words (stored as a tagged record), else 2.
    int MinWordLength = 2;
};
