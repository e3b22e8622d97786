// Picking the squares of a key word one by one with Ctrl held.
#include "model/Grid.h"
#include "model/GridHost.h"

#include <algorithm>

void TGrid::ToggleKeyWordSquare(TPoint p)
{
    TKeyWord &picking = CurrentKeyWord;
    const auto listed = picking.Squares.begin() + picking.SquareCount;
    const auto found = std::find(picking.Squares.begin(), listed, p);
    if (found != listed) {
        std::copy(found + 1, listed, found);
        --picking.SquareCount;
    } else if (picking.SquareCount < TKeyWord::MaxSquares) {
        picking.Squares[picking.SquareCount++] = p;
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
        KeyWordsInPuzzle = true;
        KeyWordsInSolution = false;
    }
    SetModified(true);
    KeyWords.push_back(std::move(keyWord));
    CurrentKeyWord.SquareCount = 0;
    host_.InvalidateGrid();
    return KeyWords.back().get();
}
