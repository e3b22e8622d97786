// The word breaks of multi-word answers, which the exported grids show as bars.
#include "common/WordFormat.h"
#include "model/Grid.h"

namespace {

bool CountsAsLetter(char c)
{
    return c != ' ' && !StripWordPunctuation(std::string(1, c)).empty();
}

// Marks the break before every blank of the formatted answer. The blank's place is counted in
// letters only, so that hyphens, apostrophes and other marks the format adds shift nothing.
void MarkBreaks(const std::string &formatted, const std::vector<TSquare *> &squares)
{
    size_t letters = 0;
    for (const char c : formatted) {
        if (CountsAsLetter(c)) {
            ++letters;
            continue;
        }
        if (c != ' ' || letters == 0 || letters >= squares.size())
            continue;
        const TSquare &before = *squares[letters - 1];
        TSquare &after = *squares[letters];
        if (after.Col() == before.Col() && after.Row() == before.Row() + 1)
            after.BreakAbove = 1;
        else if (after.Row() == before.Row() && after.Col() == before.Col() + 1)
            after.BreakLeft = 1;
    }
}

} // namespace

void TGrid::MarkEnumerationBreaks()
{
    for (int i = 0; i < SquareCount(); ++i) {
        SquareAtIndex(i).BreakAbove = 0;
        SquareAtIndex(i).BreakLeft = 0;
    }
    if (HasBars())
        return;
    for (const TWordDirection d : {wdDown, wdAcross}) {
        for (int i = 0; i < SquareCount(); ++i) {
            const TSquare &square = SquareAtIndex(i);
            const TClue *clue = square.Clue(d);
            if (!square.StartsWord(d) || !clue || clue->Format.find(',') == std::string::npos ||
                clue->IsLaterMember())
                continue;
            std::vector<TSquare *> squares;
            CollectWordSquares(square.Position(), d, squares, true);
            const std::string letters = GetWord(square.Position(), d, true);
            const std::string formatted = ApplyWordFormat(letters, clue->Format, false).Text;
            if (formatted == letters || StripWordPunctuation(formatted).size() != letters.size())
                continue;
            MarkBreaks(formatted, squares);
        }
    }
}
