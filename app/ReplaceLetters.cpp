#include "app/ReplaceLetters.h"

#include "common/Charsets.h"
#include "common/WordFormat.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/UndoGroup.h"

#include <functional>

namespace {

constexpr char EmptySquareCode = static_cast<char>(UnfilledLetterCode);

/// Calls visit for every entry of the grid except the later members of linked groups, with
/// its start square, direction and letters.
void forEachEntry(TGrid &grid,
                  const std::function<void(TSquare &, TWordDirection, const std::string &)> &visit)
{
    for (int i = 0; i < grid.SquareCount(); ++i) {
        TSquare &square = grid.SquareAtIndex(i);
        if (!square.IsLetterSquare())
            continue;
        for (const TWordDirection d : {wdAcross, wdDown}) {
            const TClue *clue = square.Clue(d);
            if (!square.StartsWord(d) || (clue && clue->IsLaterMember()))
                continue;
            visit(square, d, grid.GetWord(square.Position(), d, false));
        }
    }
}

/// The clue of a complete entry, made with the answer clue lists show when it has none.
TClue &clueWithDisplayAnswer(TGrid &grid, TSquare &square, TWordDirection d)
{
    std::unique_ptr<TClue> &slot = square.ClueSlot(d);
    if (!slot) {
        slot = std::make_unique<TClue>();
        slot->DisplayAnswer = grid.GetDisplayAnswer(square.Position(), d);
        slot->Format = MakeWordFormat(slot->DisplayAnswer);
    } else if (slot->DisplayAnswer.empty()) {
        slot->DisplayAnswer = grid.GetDisplayAnswer(square.Position(), d);
    }
    return *slot;
}

/// Every complete entry's clue records the answer it is written for, as the grid reads now.
void recordAnswers(TGrid &grid)
{
    forEachEntry(grid, [&grid](TSquare &square, TWordDirection d, const std::string &word) {
        if (!HasUnknownLetters(word))
            clueWithDisplayAnswer(grid, square, d).Answer = word;
    });
}

/// The squares whose text is the old one take the new one, each change undoable.
bool replaceInSquares(TGrid &grid, const std::string &oldText, const std::string &newText)
{
    bool changed = false;
    const TUndoGroup group(grid.History());
    for (int i = 0; i < grid.SquareCount(); ++i) {
        TSquare &square = grid.SquareAtIndex(i);
        if (!square.IsLetterSquare() || square.GetEntryText() != oldText)
            continue;
        grid.SetLetter(newText.front(), square);
        if (newText.size() > 1)
            square.SetEntryText(newText);
        changed = true;
    }
    return changed;
}

/// The clues follow their answers' new letters.
void followNewAnswers(TGrid &grid)
{
    forEachEntry(grid, [](TSquare &square, TWordDirection d, const std::string &word) {
        if (TClue *clue = square.Clue(d); clue && !HasUnknownLetters(word))
            clue->Answer = word;
    });
}

bool replaceInAnswers(TGrid &grid, const TLetterReplacement &replacement)
{
    bool changed = false;
    const auto rewrite = [&](std::string &text) {
        const std::string rewritten =
            ReplaceInAnswer(text, replacement.Old, replacement.New, grid.Charset());
        changed = changed || rewritten != text;
        text = rewritten;
    };
    forEachEntry(grid, [&](TSquare &square, TWordDirection d, const std::string &word) {
        if (!HasUnknownLetters(word))
            rewrite(clueWithDisplayAnswer(grid, square, d).DisplayAnswer);
    });
    for (const auto &keyWord : grid.KeyWords) {
        std::string text = grid.GetKeyWordText(*keyWord, false);
        rewrite(text);
        keyWord->DisplayText = text;
        // The display text holds while the squares keep these letters.
        keyWord->DisplayLetters = grid.GetKeyWordText(*keyWord, true);
    }
    return changed;
}

bool isLowerCase(char c, int charset)
{
    const std::string letter(1, c);
    return MapStringForCharset(letter, charset, LCMAP_UPPERCASE) != letter;
}

bool isUpperCase(char c, int charset)
{
    const std::string letter(1, c);
    return LowerCaseForCharset(letter, charset) != letter;
}

} // namespace

bool CanReplaceLetters(const TLetterReplacement &replacement)
{
    return (replacement.InGrid || replacement.InAnswers) && replacement.Old != replacement.New;
}

std::string ReplaceInAnswer(const std::string &text, const std::string &oldText,
                            const std::string &newText, int charset)
{
    if (oldText.empty())
        return text;
    const std::string oldLower = LowerCaseForCharset(oldText, charset);
    const std::string newLower = LowerCaseForCharset(newText, charset);
    const std::string newUpper = MapStringForCharset(newText, charset, LCMAP_UPPERCASE);
    const bool oneCapital = text.size() == 1 && isUpperCase(text[0], charset);
    std::string result = text;
    for (size_t at = LowerCaseForCharset(result, charset).find(oldLower); at != std::string::npos;
         at = LowerCaseForCharset(result, charset).find(oldLower, at)) {
        std::string replacement = newLower;
        if (!replacement.empty() && !isLowerCase(result[at], charset))
            replacement.replace(0, 1, newUpper.substr(0, 1));
        // Only a capital after the match's first letter makes the whole replacement capitals: a
        // blank, a hyphen or the text's end after it says nothing of the answer's case.
        const bool capitalAfter = at + 1 < result.size() && isUpperCase(result[at + 1], charset);
        if (replacement.size() > 1 && (capitalAfter || oneCapital))
            replacement = newUpper;
        result.replace(at, oldLower.size(), replacement);
        at += replacement.size();
    }
    return result;
}

bool ReplaceLetters(TGrid &grid, const TLetterReplacement &replacement)
{
    if (!CanReplaceLetters(replacement))
        return false;
    grid.SyncCluesWithAnswers(false);
    recordAnswers(grid);
    bool changed = false;
    if (replacement.InGrid) {
        const std::string oldText = replacement.Old == " " ? std::string() : replacement.Old;
        const std::string newText =
            replacement.New.empty() ? std::string(1, EmptySquareCode) : replacement.New;
        changed = replaceInSquares(grid, oldText, newText);
        followNewAnswers(grid);
    }
    if (replacement.InAnswers && !replacement.Old.empty())
        changed = replaceInAnswers(grid, replacement) || changed;
    if (changed) {
        grid.Renumber();
        grid.Host().InvalidateGrid();
        grid.SetModified(true);
    }
    return changed;
}
