// The hidden word of a word search: the letters of the squares that no key word covers.
#include "common/Charsets.h"
#include "common/TextUtils.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "words/WordListLetters.h"

#include <algorithm>

namespace {

// Reading and writing the hidden word both use this test and go in index order, so they visit the
// same squares in the same sequence.
bool isFree(const TGrid &grid, const TSquare &square)
{
    return square.IsLetterSquare() &&
           std::none_of(grid.KeyWords.begin(), grid.KeyWords.end(), [&](const auto &keyWord) {
               return keyWord->ContainsSquare(square.Position());
           });
}

} // namespace

std::string TGrid::GetHiddenWord(bool select, bool mark)
{
    if (select)
        ClearSelection();
    if (mark)
        ClearMarks();
    std::string letters;
    for (int i = 0; i < SquareCount(); ++i) {
        TSquare &square = SquareAtIndex(i);
        if (!isFree(*this, square))
            continue;
        if (mark)
            square.PreviewFlags = 1;
        if (select) {
            ToggleSquareSelection(square);
            HasSelection = true;
        }
        letters += square.Letter;
    }
    // SetHiddenWord fills in upper-case letters and keeps the typed text apart. While the free
    // squares still spell exactly those letters, the typed form is returned; after a change to a
    // letter or to the key words breaks the match, the bare letters are.
    return letters == HiddenWordLetters ? HiddenWordText : letters;
}

// The message is part of the puzzle: writing it marks the puzzle as changed.
void TGrid::SetHiddenWord(const std::string &text)
{
    const std::string letters = StripIgnored(MapStringForCharset(text, Charset(), LCMAP_UPPERCASE));
    HiddenWordLetters = letters;
    size_t next = 0;
    bool filled = true;
    for (int i = 0; i < SquareCount(); ++i) {
        TSquare &square = SquareAtIndex(i);
        if (!isFree(*this, square))
            continue;
        // The letters ran out with a free square left: 3 letters for 5 free squares fill the first
        // three and stop at the fourth. The other squares and HiddenWordText stay as they were.
        if (next == letters.size()) {
            filled = false;
            break;
        }
        square.Letter = letters[next++];
        square.EntryText.clear();
    }
    if (filled)
        HiddenWordText = TrimBlanksAndControls(text);
    SetModified(true);
    host_.InvalidateGrid();
}
