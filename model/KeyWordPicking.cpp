// Picking the squares of a key word one by one with Ctrl held.
#include "model/Grid.h"
#include "model/GridHost.h"

#include <algorithm>

void TGrid::ToggleKeyWordSquare(TPoint p)
{
    TKeyWord &picking = CurrentKeyWord;
    // The count may come from a file; never index past the fixed square array.
    const int count = std::clamp(picking.SquareCount, 0, TKeyWord::MaxSquares);
    const auto listed = picking.Squares.begin() + count;
    const auto found = std::find(picking.Squares.begin(), listed, p);
    if (found != listed) {
        std::copy(found + 1, listed, found);
        picking.SquareCount = count - 1;
    } else if (count < TKeyWord::MaxSquares) {
        picking.Squares[count] = p;
        picking.SquareCount = count + 1;
    } else {
        return;
    }
    main_.SetStatusText("Key Word: " + GetKeyWordText(picking, false));
    host_.InvalidateGrid();
}

TKeyWord *TGrid::FinishKeyWordPick()
{
    if (!KeyWordMode || CurrentKeyWord.SquareCount < 1)
        return nullptr;
    auto keyWord = std::make_unique<TKeyWord>();
    keyWord->SquareCount = CurrentKeyWord.SquareCount;
    keyWord->Squares = CurrentKeyWord.Squares;
    if (KeyWords.empty() && !IsWordSearch()) {
        Display.KeyWordsInPuzzle = true;
        Display.KeyWordsInSolution = false;
    }
    SetModified(true);
    KeyWords.push_back(std::move(keyWord));
    CurrentKeyWord.SquareCount = 0;
    host_.InvalidateGrid();
    return KeyWords.back().get();
}
