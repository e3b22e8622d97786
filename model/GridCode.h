#pragma once

#include <string>

/// The code of a coded puzzle, stored after the rich-text font list when the numbering is coded.
struct TGridCode
{
    /// At most 255 letters: code number n is letter n.
    std::string CodeOrder;
    /// Code numbers go to the letters in the order they first appear in the grid.
    bool SequentialCode = false;
    /// The letters given away as hints, stored as a tagged record.
    std::string HintLetters;
};
