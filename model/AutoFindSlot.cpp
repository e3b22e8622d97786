/*
 * Links the grid with the word searches. One part reads the slot at the cursor with its crossings
 * and turns its letters into search patterns of several kinds. The other part takes a word chosen
 * from a list and previews it or writes it into the grid, in a selected run or in the entry at the
 * cursor. Preview and paste share the search for a place in a run, and both fall back to the other
 * direction when the cursor has no entry in the current one.
 */
#include "model/AutoFindSlot.h"

#include "common/Charsets.h"
#include "common/WordFormat.h"
#include "model/Grid.h"
#include "words/WordListLetters.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

constexpr size_t LongestSlot = 50;
constexpr char Blank = UnfilledLetterCode;

TWordDirection other(TWordDirection d)
{
    return d == wdAcross ? wdDown : wdAcross;
}

// In a pattern "@" stands for a vowel and "#" for any other letter, as MatchesSlotPattern reads
// them.
bool holdsMarks(const std::string &pattern)
{
    return pattern.find_first_of("#@") != std::string::npos;
}

// Characters that mean something in a search pattern or a regular expression.
bool isSyntax(uint8_t c)
{
    // Bytes from 0x80 up are letters of the grid's charset and never syntax; the blank is left out
    // because the callers turn it into a wildcard themselves.
    return c < 0x80 && !std::isalnum(c) && c != static_cast<uint8_t>(Blank);
}

// A letter as an expression takes it: itself, escaped when it is syntax.
std::string escaped(char c)
{
    if (c == Blank)
        return ".";
    // The two marks count as syntax in isSyntax, so they must be passed on before that test to
    // stay unescaped.
    if (c == '#' || c == '@')
        return std::string(1, c);
    return isSyntax(static_cast<uint8_t>(c)) ? std::string{'\\', c} : std::string(1, c);
}

// The word running through the square in direction d, with the square's place in it counted from
// 1. Where fewer than two squares run that way, Letters stays empty, which callers take as no
// crossing.
TSlotCrossing crossingAt(const TGrid &grid, TPoint square, TWordDirection d)
{
    TSlotCrossing crossing;
    const std::string letters = grid.GetWord(square, d, false);
    if (letters.size() < 2)
        return crossing;
    const TPoint start = grid.FindWordStart(square, d);
    crossing.Letters = letters;
    crossing.Position = d == wdAcross ? square.X - start.X + 1 : square.Y - start.Y + 1;
    return crossing;
}

} // namespace

// Reads the entry at the cursor, in direction d or, if that has fewer than two squares, in the
// other one; slot.Direction tells which was used. The slot is written only after the length
// checks, so on TooShort and TooLong the caller's slot is unchanged.
TAutoFindSlotResult ReadAutoFindSlot(const TGrid &grid, TWordDirection d, int mode,
                                     bool findAlternatives, TAutoFindSlot &slot)
{
    std::string word = grid.GetWord(grid.Cursor, d, false);
    if (word.size() < 2) {
        d = other(d);
        word = grid.GetWord(grid.Cursor, d, false);
    }
    if (word.size() < 2)
        return TAutoFindSlotResult::TooShort;
    if (word.size() > LongestSlot)
        return TAutoFindSlotResult::TooLong;
    slot = {};
    slot.Direction = d;
    slot.Start = grid.FindWordStart(grid.Cursor, d);
    slot.Complete = word.find(Blank) == std::string::npos;
    // Alternatives make sense for a full entry, since an open one already has squares to search
    // for. Outside mode 0 an entry holding marks keeps them.
    const bool alternatives = findAlternatives && slot.Complete && (mode == 0 || !holdsMarks(word));
    for (size_t i = 0; i < word.size(); ++i) {
        const TPoint square = StepPoint(slot.Start, d, static_cast<int>(i));
        TSlotCrossing crossing = crossingAt(grid, square, other(d));
        // Only letters that complete crossing words fix stay.
        if (alternatives && (crossing.Letters.empty() || HasUnknownLetters(crossing.Letters)))
            word[i] = Blank;
        // The crossing was read from the grid, where the old letter still stands. It is opened
        // here as well, otherwise the crossing would look settled at this square and
        // FindFillableSlotWords would not test it.
        if (alternatives && word[i] == Blank && !crossing.Letters.empty())
            crossing.Letters[crossing.Position - 1] = Blank;
        // Pushed for squares without a crossing too, so that Crossings and Pattern share their
        // indexes.
        slot.Crossings.push_back(std::move(crossing));
    }
    slot.Pattern = word;
    return TAutoFindSlotResult::Found;
}

bool UsesAutoFindDialog(const TAutoFindSlot &slot, int mode)
{
    return mode == 0 && !holdsMarks(slot.Pattern);
}

std::string SlotPatternText(const std::string &pattern)
{
    std::string text = pattern;
    std::replace(text.begin(), text.end(), Blank, '?');
    return text;
}

// The simple form with "?" is used when neither a letter nor what the list maps it to is syntax.
// Otherwise an expression for the whole word is built: A, blank, apostrophe, blank becomes
// \^A.\'.$ with the apostrophe escaped.
std::string SlotSearchPattern(const std::string &pattern, const std::array<uint8_t, 256> &letterMap)
{
    const bool plain = std::none_of(pattern.begin(), pattern.end(), [&](char c) {
        const auto code = static_cast<uint8_t>(c);
        return isSyntax(code) || isSyntax(letterMap[code]);
    });
    if (plain)
        return SlotPatternText(pattern);
    // Letters the list maps to syntax are escaped by the search when it maps the expression.
    std::string expression = "\\^";
    for (const char c : pattern)
        expression += c == Blank                          ? std::string(".")
                      : isSyntax(static_cast<uint8_t>(c)) ? std::string{'\\', c}
                                                          : std::string(1, c);
    return expression + "$";
}

// Trailing blanks become one "*", so that words of other lengths are found too: A, blank, B and
// two blanks give "A?B*". A pattern of blanks alone, or one that ends in a letter, keeps its fixed
// length.
std::string OpenEndedPattern(const std::string &pattern)
{
    const size_t last = pattern.find_last_not_of(Blank);
    if (last == std::string::npos || last + 1 == pattern.size())
        return SlotPatternText(pattern);
    return SlotPatternText(pattern.substr(0, last + 1)) + "*";
}

// Builds an expression for words that may stop inside a gap of the pattern. A word must either end
// before the square that touches the next letter or run through the gap and take that letter. CAT,
// two blanks and S give \^CAT(.?$|..S): CAT, CAT with one more letter, or CAT, two letters and S.
std::string AnyLengthExpression(const std::string &pattern, bool runUsed)
{
    const size_t n = pattern.size();
    const auto at = [&](size_t p) { return pattern[p - 1]; }; // 1-based
    std::string expression = "\\^";
    size_t p = 4;
    // For a pattern of blanks alone find gives npos, and the whole length counts as leading.
    const size_t leading = std::min(pattern.find_first_not_of(Blank), n);
    // In a run the word may start later, so leading blanks are optional. Otherwise the first three
    // squares are obligatory, a blank among them as a dot, and the loop starts at the fourth.
    if (runUsed && leading > 0) {
        expression += ".{0," + std::to_string(leading) + "}";
        p = leading + 1;
    } else {
        for (size_t i = 1; i <= std::min<size_t>(3, n); ++i)
            expression += escaped(at(i));
    }
    int groups = 0;
    while (p <= n) {
        while (p <= n && at(p) != Blank)
            expression += escaped(at(p++));
        if (p > n)
            break;
        size_t e = p;
        while (e < n && at(e + 1) == Blank)
            ++e;
        // The gap reaches the pattern's end. In a run the word may fill it at most; otherwise the
        // expression is left open and longer words match as well.
        if (e == n) {
            if (runUsed)
                expression += ".{0," + std::to_string(e - p + 1) + "}$";
            break;
        }
        expression += "(";
        ++groups;
        // The first branch takes one letter fewer than the gap has squares, since a word filling
        // it would touch the next letter. For a gap of one square the word must end right here, so
        // nothing but "$" is written.
        if (e - p + 1 >= 2)
            expression += ".{0," + std::to_string(e - p) + "}";
        expression += "$|.";
        const size_t m = e - p + 1;
        if (m < 4)
            expression += std::string(m - 1, '.');
        else
            expression += "{" + std::to_string(m) + "}";
        p = e + 1;
    }
    // The groups nest, each holding the rest of the pattern in its second branch, so they are
    // closed together at the end.
    expression += std::string(groups, ')');
    for (size_t at = expression.find(".{0,1}"); at != std::string::npos;
         at = expression.find(".{0,1}", at))
        expression.replace(at, 6, ".?");
    return expression;
}

// Tests a word laid at the slot's first square. It may be shorter than the slot, but then the
// square after it must be blank: TEA fits T, @, A, blank, yet not T, @, A, M.
bool MatchesSlotPattern(const std::string &word, const std::string &slot, const std::string &vowels)
{
    const size_t k = word.size();
    if (k > slot.size())
        return false;
    // The vowels may come as a bracketed set such as "[AEIOU]"; the brackets must go, or they
    // would count as vowels.
    const std::string letters = vowels.size() >= 2 && vowels.front() == '[' && vowels.back() == ']'
                                    ? vowels.substr(1, vowels.size() - 2)
                                    : vowels;
    for (size_t i = 0; i < k; ++i) {
        const char s = slot[i];
        const char w = word[i];
        const bool vowel = letters.find(w) != std::string::npos;
        if (s == Blank || w == s || (s == '@' && vowel) || (s == '#' && !vowel))
            continue;
        return false;
    }
    return slot.size() == k || slot[k] == Blank;
}

namespace {

bool selectedLetterSquare(const TGrid &grid, TPoint p)
{
    const TSquare &square = grid.GetSquare(p);
    return grid.IsInside(p) && square.IsLetterSquare() && square.Selected != 0;
}

// The selected letter squares through p in direction d, as a run.
TSelectedRun runThrough(const TGrid &grid, TPoint p, TWordDirection d)
{
    // The square p must itself be selected, which GetSelectedRun checks first. The run is traced
    // back to its first square and then read forwards, blanks included, so Letters has one
    // character per square.
    TSelectedRun run;
    run.Direction = d;
    run.Start = p;
    while (selectedLetterSquare(grid, StepPoint(run.Start, d, -1)))
        run.Start = StepPoint(run.Start, d, -1);
    for (TPoint at = run.Start; selectedLetterSquare(grid, at); at = StepPoint(at, d))
        run.Letters += grid.GetSquare(at).Letter;
    return run;
}

bool previewable(const TSquare &square)
{
    return square.IsLetterSquare() &&
           (square.Letter == Blank || square.Letter == '#' || square.Letter == '@');
}

// Shows the word through PreviewLetter and leaves the real letters alone. Squares with a letter of
// their own, and places outside the grid, are passed over without shifting the rest: over a grid
// A, CAT previews just C and T.
void previewAt(TGrid &grid, TPoint start, TWordDirection d, const std::string &word, bool select)
{
    for (size_t i = 0; i < word.size(); ++i) {
        TSquare *square = grid.SquareAt(StepPoint(start, d, static_cast<int>(i)));
        if (!square || !previewable(*square))
            continue;
        square->PreviewLetter = static_cast<uint8_t>(word[i]);
        if (select) {
            square->Selected = 1;
            grid.HasSelection = true;
        }
        grid.RedrawSquare(*square);
    }
}

// The first place in the run where the word fits; a first pass passes over places whose
// squares are all empty, so that the word goes where it meets the run's letters. The preview
// and the insertion both take it, so that a word goes in where it was shown.
std::optional<TPoint> placeInRun(const TSelectedRun &run, const std::string &word,
                                 const std::string &vowels)
{
    if (run.Letters.size() < word.size())
        return std::nullopt;
    for (const bool skipEmpty : {true, false}) {
        for (size_t at = 0; at + word.size() <= run.Letters.size(); ++at) {
            const std::string slot = run.Letters.substr(at);
            // The slot's first letter lies beyond the word, or there is none. For CAT in four
            // blanks, A, blank, the first pass skips places 0 and 1, fails at 2 and fits at 3.
            // Without this pass the word would go to place 0.
            if (skipEmpty && slot.find_first_not_of(Blank) >= word.size())
                continue;
            if (MatchesSlotPattern(word, slot, vowels))
                return StepPoint(run.Start, run.Direction, static_cast<int>(at));
        }
    }
    return std::nullopt;
}

void previewInRun(TGrid &grid, const std::string &word, const std::string &vowels)
{
    TSelectedRun run;
    if (!GetSelectedRun(grid, grid.Cursor, run))
        return;
    // The run is already selected, so previewAt is told not to select anything.
    if (const std::optional<TPoint> at = placeInRun(run, word, vowels))
        previewAt(grid, *at, run.Direction, word, false);
}

// A word that went into the middle of a run ends the entry before it, as a typed word's end
// does: a bar in a barred grid, else the Space key's action, where the square is still free.
void closeBefore(TGrid &grid, TPoint start, TWordDirection d)
{
    TSquare *before = grid.SquareAt(StepPoint(start, d, -1));
    // At the grid's edge, behind a square that takes no letter, or with a symmetry set, nothing is
    // closed.
    if (!before || !before->IsLetterSquare() || grid.Symmetry() != symNone)
        return;
    if (grid.Layout.NoDoubleClickBlocks) {
        // A bar that is there already stays: toggling it would join the entries again.
        TSquare &first = *grid.SquareAt(start);
        if (first.HasBar(d))
            return;
        if (d == wdAcross)
            grid.ToggleLeftBarSymmetric(first);
        else
            grid.ToggleTopBarSymmetric(first);
    } else if (before->IsEmptyLetterSquare()) {
        (grid.*grid.BlockAction())(*before);
    }
}

// A whole word goes where it fits the selected run through the cursor; true when the run
// decided where (also when it had no place for the word: then nothing is written).
bool pasteIntoRun(TGrid &grid, const std::string &text, const std::string &vowels)
{
    TSelectedRun run;
    // Without a run, or in a run that is still blank throughout, the cursor decides instead and
    // the caller pastes there.
    if (!GetSelectedRun(grid, grid.Cursor, run) ||
        run.Letters.find_first_not_of(Blank) == std::string::npos)
        return false;
    // The fit is tested on the letters as the grid holds them; the text as given goes along to
    // PlaceWord.
    const std::string letters =
        MapStringForCharset(StripIgnored(text), grid.Charset(), LCMAP_UPPERCASE);
    // A word longer than the run goes to the cursor, unlike one that is short enough but fits
    // nowhere, which is dropped.
    if (run.Letters.size() < letters.size())
        return false;
    if (const std::optional<TPoint> at = placeInRun(run, letters, vowels)) {
        grid.PlaceWord(*at, run.Direction, false, &letters, true, text);
        closeBefore(grid, *at, run.Direction);
        // Comes after closeBefore, because a new bar or block changes where entries start.
        grid.RenumberAndShowStats();
    }
    return true;
}

} // namespace

// Finds the run of selected letter squares through p, trying across before down, and takes the
// first of at least three squares. The run is left untouched when the answer is false.
bool GetSelectedRun(const TGrid &grid, TPoint p, TSelectedRun &run)
{
    if (!selectedLetterSquare(grid, p))
        return false;
    for (const TWordDirection d : {wdAcross, wdDown}) {
        TSelectedRun found = runThrough(grid, p, d);
        if (found.Letters.size() >= 3) {
            run = std::move(found);
            return true;
        }
    }
    return false;
}

void PreviewListWord(TGrid &grid, const std::string *word, bool inRun, const std::string &vowels)
{
    // The old preview goes before the checks, so a null or empty word just clears it. In a run the
    // selection must survive, as it is what defines the run; otherwise previewAt selects afresh.
    grid.ClearPreviewLetters(inRun);
    if (!inRun)
        grid.ClearSelection();
    if (grid.Locked || !word || word->empty())
        return;
    if (inRun) {
        previewInRun(grid, *word, vowels);
        return;
    }
    TWordDirection d = grid.Direction;
    if (grid.GetWord(grid.Cursor, d, false).size() < 2)
        d = other(d);
    previewAt(grid, grid.FindWordStart(grid.Cursor, d), d, *word, true);
}

void PasteWordsAtCursor(TGrid &grid, std::string text, const std::string &vowels)
{
    if (grid.Locked)
        return;
    const bool whole = text.find('?') == std::string::npos;
    text.erase(text.find_last_not_of('?') + 1);
    if (whole && pasteIntoRun(grid, text, vowels))
        return;
    TWordDirection d = grid.Direction;
    if (grid.GetWord(grid.Cursor, d, false).size() < 2)
        d = other(d);
    // Reached for partial words, and for whole words when the selected run did not decide the
    // place.
    grid.PlaceWordAtCursor(d, text, whole, nullptr, true);
    grid.RenumberAndShowStats();
}
