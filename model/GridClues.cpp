// Clues as a whole: importing them from text, deleting them, keeping them in step with the
// grid, and the reference texts of linked entries.
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/RtfReader.h"
#include "common/RtfWriter.h"
#include "common/TextUtils.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/LinkChain.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cctype>
#include <deque>

namespace {

// Handles the clues of a whole grid: importing them from text lines, deleting them, matching them
// to the words now in the squares and wording the references of linked entries. The import
// normalises its lines, verifies that there are enough of them and only then replaces clues in the
// order of the word starts. SyncCluesWithAnswers is the central step: clues whose answer no longer
// fits move to SpareClues or are reported as lost, and spares return when their word reappears.
// CluesLeftOutOfSave builds on it to report texts that have no place in the grid.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

void dropEmptyLinesAtTop(std::deque<std::string> &lines)
{
    while (!lines.empty() && lines.front().empty())
        lines.pop_front();
}

// Drops the first line when it is the heading word (in any case) with no digit before it.
void dropHeading(std::deque<std::string> &lines, const std::string &heading)
{
    dropEmptyLinesAtTop(lines);
    if (lines.empty())
        return;
    std::string upper = lines.front();
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The line was upper-cased, so the heading must be passed in capitals. "Across" and "<ACROSS>"
    // are dropped, while "1 Across the river" stays because a digit comes before the match.
    const size_t at = upper.find(heading);
    if (at != std::string::npos && std::none_of(upper.begin(), upper.begin() + at, isDigit))
        lines.pop_front();
    dropEmptyLinesAtTop(lines);
}

// The text of a clue line: its number and the separators after it go, and so does everything
// from a backslash on.
std::string clueLineText(const std::string &line, bool numbered)
{
    size_t i = 0;
    if (numbered) {
        while (i < line.size() && isDigit(line[i]))
            ++i;
        // An ellipsis ends the skipping because it belongs to the clue: "5. ...and then" gives
        // "...and then", whereas "12. Big cat" gives "Big cat".
        while (i < line.size() && std::string_view(" \t./\\").find(line[i]) != std::string::npos &&
               line.compare(i, 3, "...") != 0)
            ++i;
    }
    std::string text = line.substr(i);
    // The search starts at the second character, so a backslash at the very front does not wipe
    // out the whole text.
    const size_t backslash = text.find('\\', 1);
    if (backslash != std::string::npos)
        text.erase(backslash);
    return text;
}

// Every word start gets a clue line, suppressed clues included.
int wordStartCount(const TGrid &grid)
{
    int starts = 0;
    for (int i = 0; i < grid.SquareCount(); ++i)
        starts +=
            grid.SquareAtIndex(i).StartsWord(wdAcross) + grid.SquareAtIndex(i).StartsWord(wdDown);
    return starts;
}

// Walks the lines as the import takes them: a clue line for every word start, across first, with
// the down heading dropped once the across entries have their clues.
bool enoughClueLines(std::deque<std::string> pending, int acrossCount, int wordStarts,
                     const std::string &downHeading)
{
    // Works on its own copy of the lines, so the caller's queue stays intact for the real import.
    // With two across words and one down word, the lines "1 a", "2 b", "", "DOWN", "1 c" pass: the
    // blank line and the heading go after the second clue. A blank line anywhere else among the
    // needed clues fails the check.
    for (int taken = 0; taken < wordStarts; ++taken) {
        if (pending.empty() || pending.front().empty())
            return false;
        pending.pop_front();
        if (taken + 1 == acrossCount)
            dropHeading(pending, downHeading);
    }
    return true;
}

const char *const ClueImportCaption = "Open Puzzle";
constexpr unsigned ClueImportErrorStyle = MB_OK | MB_ICONERROR | MB_TASKMODAL;

} // namespace

TReadReport TGrid::ImportClues(std::vector<std::string> lines)
{
    try {
        std::deque<std::string> pending;
        for (const std::string &line : lines)
            pending.emplace_back(TrimBlanksAndControls(line));
        dropEmptyLinesAtTop(pending);
        std::string first = pending.empty() ? std::string() : pending.front();
        for (char &c : first)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // When the across heading is in angle brackets, the down heading must be too. An
        // unnumbered down clue such as "Down under" is then not mistaken for the heading.
        const bool angled = first.find("<ACROSS>") != std::string::npos;
        dropHeading(pending, "ACROSS");

        const int acrossCount = CountWords(wdAcross, false);
        bool numbered = true;
        // With more than three across words, a single line among the first acrossCount that starts
        // with something other than a digit marks the list as unnumbered, and digits at the start
        // of a clue are then kept. Shorter lists give too little evidence and are taken as
        // numbered.
        if (acrossCount > 3)
            for (int i = 0; i < acrossCount && i < static_cast<int>(pending.size()); ++i)
                if (!pending[i].empty() && !isDigit(pending[i][0]))
                    numbered = false;

        const std::string downHeading = angled ? "<DOWN>" : "DOWN";
        // Without across entries the down heading follows the across heading at once.
        if (acrossCount == 0)
            dropHeading(pending, downHeading);
        // Checked before anything changes: an import that stopped half way would have freed the
        // old clues it had reached, and an aborted import leaves the puzzle as it was.
        if (!enoughClueLines(pending, acrossCount, wordStartCount(*this), downHeading))
            throw ECaptionedError("Bad format: text file does not have enough clues",
                                  ClueImportCaption, ClueImportErrorStyle);

        // Old spares are emptied before the sync, since the sync may itself add spares or hand
        // them back to entries.
        SpareClues.clear();
        SyncCluesWithAnswers(false);
        for (int i = 0; i < SquareCount(); ++i)
            if (SquareAtIndex(i).IsEmptyLetterSquare())
                SquareAtIndex(i).Letter = '?';
        int assigned = 0;
        for (const TWordDirection d : {wdAcross, wdDown}) {
            // When clues are ordered by position, down words are visited column by column, as the
            // lines are expected to be. With a height of 5, c = 7 means column 2, row 3; the
            // ordinary walk with a width of 5 makes it column 3, row 2.
            const bool byColumn = d == wdDown && ClueSettings.ClueProps.ClueOrder == coByPosition;
            for (int c = 0; c < SquareCount(); ++c) {
                const TPoint p = byColumn ? TPoint{c / height_ + 1, c % height_ + 1}
                                          : TPoint{c % width_ + 1, c / width_ + 1};
                TSquare &square = *SquareAt(p);
                if (!square.StartsWord(d))
                    continue;
                UnlinkChain(*this, square, d);
                const std::string word = GetWord(p, d, false);
                std::unique_ptr<TClue> &slot = square.ClueSlot(d);
                // The old display form is read before the slot is emptied, and only if the old
                // clue was for this same word.
                std::string displayed;
                if (slot && slot->Answer == word)
                    displayed = GetDisplayAnswer(p, d);
                slot.reset();
                auto clue = std::make_unique<TClue>();
                clue->SetTextSplitFormat(clueLineText(pending.front(), numbered));
                clue->Answer = word;
                // A line that brought no format of its own takes one from the old display form, or
                // failing that the plain letter count, such as "8" for ICECREAM.
                if (clue->Format.empty()) {
                    if (!displayed.empty()) {
                        clue->Format = MakeWordFormat(displayed);
                        clue->DisplayAnswer = displayed;
                    } else {
                        clue->Format = std::to_string(clue->Answer.size());
                    }
                }
                // Cleared only after the fallback format has used the answer's length, so a partly
                // filled entry still gets its count.
                if (HasUnknownLetters(clue->Answer))
                    clue->Answer.clear();
                slot = std::move(clue);
                pending.pop_front();
                // The counter advances for across words only, and the heading is dropped at the
                // same point as in enoughClueLines; the two must stay in step or front() could
                // meet an empty queue.
                if (d == wdAcross && ++assigned == acrossCount)
                    dropHeading(pending, downHeading);
            }
        }
        SetModified(true);
        host_.InvalidateGrid();
        // Leftover lines count only if they are longer than one character and contain a letter or
        // digit, so a rule such as "---" raises no warning. The clues are already in place by now,
        // hence a report and not an exception.
        const bool tooMany = std::any_of(pending.begin(), pending.end(), [](const std::string &l) {
            return l.size() > 1 && std::any_of(l.begin(), l.end(), [](char c) {
                       return std::isalnum(static_cast<unsigned char>(c)) != 0;
                   });
        });
        TReadReport report;
        if (tooMany)
            report.Add(
                {"Warning: text file seems to have too many clue lines - import may not be correct",
                 ClueImportCaption, MB_OK | MB_ICONINFORMATION | MB_TASKMODAL});
        return report;
    } catch (const ECaptionedError &) {
        throw;
    } catch (const std::exception &) {
        throw ECaptionedError("Invalid text file format.", ClueImportCaption, ClueImportErrorStyle);
    }
}

void TGrid::DeleteAllClues()
{
    SpareClues.clear();
    for (int i = 0; i < SquareCount(); ++i) {
        TSquare &square = SquareAtIndex(i);
        if (square.SquareType == stClue) {
            static_cast<TClueSquare &>(square).SetClueTexts({"Clue"});
            RedrawSquare(square);
            SetModified(true);
        }
        for (const TWordDirection d : {wdDown, wdAcross}) {
            std::unique_ptr<TClue> &clue = square.ClueSlot(d);
            if (!clue)
                continue;
            // A clue is emptied in place if it is unlinked, still matches its word and carries a
            // format or display form; otherwise the object is freed.
            const bool keep = square.StartsWord(d) && !clue->Link &&
                              !(clue->Format.empty() && clue->DisplayAnswer.empty()) &&
                              clue->Answer == GetWord(square.Position(), d, false);
            if (keep)
                clue->Clear();
            else
                clue.reset();
            SetModified(true);
        }
    }
}

void TGrid::FillLinkTexts()
{
    if (ClueSettings.ClueProps.ClueOrder != coNormal)
        return;
    for (const TWordDirection d : {wdAcross, wdDown}) {
        bool tracking = false;
        TPoint trackedAt;
        TWordDirection trackedDirection = d;
        for (int i = 0; i < SquareCount(); ++i) {
            const TSquare &square = SquareAtIndex(i);
            if (!square.HasEntry(d))
                continue;
            TClue *clue = square.Clue(d);
            // Tracks the latest entry that is not a later member of a chain. Members that directly
            // follow their own head need no reference: if 5 is the head and 6 and 7 belong to it,
            // both are skipped, but a member at 12 after an unrelated 9 gets a text naming 5.
            if (!clue || !clue->IsLaterMember()) {
                tracking = true;
                trackedAt = square.Position();
                trackedDirection = d;
                continue;
            }
            if ((tracking && IsInLinkChain(*this, trackedDirection, *clue->Link, trackedAt)) ||
                !clue->Link->ReferenceText.empty())
                continue;
            TWordDirection headDirection = d;
            const TPoint head = FindLinkChainStart(*this, *clue->Link, headDirection);
            // Positions count from 1 and indexes from 0: with a width of 15, column 3, row 2 gives
            // 15 + 2 = 17.
            const int headIndex = (head.Y - 1) * width_ + (head.X - 1);
            clue->Link->ReferenceText =
                FormatLinkText(StandardNumberAt(headIndex), headDirection, d);
        }
    }
}

void TGrid::AppendEnumeration(const TClue &clue, std::string &text) const
{
    const uint8_t show = ClueSettings.ClueProps.ShowLengths;
    // 0 shows no lengths and 1 shows them all; other values show only formats that are more than a
    // number, so "3,5" appears and "8" does not.
    if (show != 0 && !clue.Format.empty() && (show == 1 || !IsAllDigits(clue.Format)))
        text += " (" + clue.Format + ")";
}

std::string TGrid::ClueTextLine(const TClue &clue) const
{
    // The raw text is the fallback: if the markup cannot be read, the exception is swallowed
    // before the assignment and this value remains.
    std::u16string text = ClueTextToWide(clue.Text);
    if (!clue.PlainText) {
        try {
            text = RichTextToPlainText(ReadClueMarkup(rtfFontList_, clue.Text));
        } catch (const ERtfError &) {
        }
    }
    text = ReplaceLineBreaks(text, u" ");
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    return WideToUtf8(text);
}

std::vector<std::string> TGrid::CluesOffListedEntries() const
{
    std::vector<std::string> texts;
    for (int i = 0; i < SquareCount(); ++i) {
        const TSquare &square = SquareAtIndex(i);
        for (const TWordDirection d : {wdAcross, wdDown}) {
            const TClue *clue = square.Clue(d);
            if (clue && !clue->Text.empty() && !square.HasOwnClueText(d))
                texts.push_back(ClueTextLine(*clue));
        }
    }
    return texts;
}

// Returns the texts of clues that are dropped for good; those moved to SpareClues are not
// included. The first pass removes clues that no longer match and the second hands spares to
// entries without a clue text. Clues with text stay untouched when the user keeps clues in place,
// and the second pass and Renumber are then skipped.
std::vector<std::string> TGrid::SyncCluesWithAnswers(bool noReattach)
{
    const bool keepTexts = main_.KeepCluesWithText();
    std::vector<std::string> lost;
    for (int i = 0; i < SquareCount(); ++i) {
        TSquare &square = SquareAtIndex(i);
        for (const TWordDirection d : {wdDown, wdAcross}) {
            std::unique_ptr<TClue> &clue = square.ClueSlot(d);
            if (!clue || (keepTexts && !clue->Text.empty()))
                continue;
            if (square.StartsWord(d) && GetWord(square.Position(), d, false) == clue->Answer)
                continue;
            // A later member's text only points at the group, so it is dropped with the group;
            // the head's text is the clue the user wrote and is kept as a spare like any other.
            if (clue->Link) {
                // Read before UnlinkChain, which takes the clue out of the group this question
                // depends on.
                const bool laterMember = clue->IsLaterMember();
                UnlinkChain(*this, square, d);
                if (laterMember && !clue->Text.empty()) {
                    lost.push_back(ClueTextLine(*clue));
                    clue->Text.clear();
                }
            }
            // A spare is found again by its answer, so a text without an answer can only be
            // reported as lost. A clue without text is discarded silently.
            if (!clue->Text.empty() && !clue->Answer.empty()) {
                SpareClues.push_back(std::move(clue));
            } else if (!clue->Text.empty()) {
                lost.push_back(ClueTextLine(*clue));
            }
            clue.reset();
        }
    }
    for (const auto &keyWord : KeyWords)
        if (!keyWord->DisplayText.empty())
            GetKeyWordText(*keyWord, false);
    if (keepTexts)
        return lost;
    if (!SpareClues.empty() && !noReattach)
        for (int i = 0; i < SquareCount(); ++i) {
            TSquare &square = SquareAtIndex(i);
            for (const TWordDirection d : {wdDown, wdAcross}) {
                std::unique_ptr<TClue> &clue = square.ClueSlot(d);
                if (!square.StartsWord(d) || (clue && (!clue->Text.empty() || clue->Link)))
                    continue;
                const std::string word = GetWord(square.Position(), d, false);
                if (HasUnknownLetters(word))
                    continue;
                // Searching from the back makes the most recently added spare win when several
                // share an answer.
                const auto spare = std::find_if(SpareClues.rbegin(), SpareClues.rend(),
                                                [&](const auto &c) { return c->Answer == word; });
                if (spare == SpareClues.rend())
                    continue;
                clue = std::move(*spare);
                // A reverse iterator's base() lies one element further on, so the step with
                // std::next makes it point at the spare itself. The entry must go, because it is
                // null after the move and the next search would dereference it.
                SpareClues.erase(std::next(spare).base());
            }
        }
    Renumber();
    return lost;
}

std::vector<std::string> TGrid::CluesLeftOutOfSave()
{
    std::vector<std::string> texts = SyncCluesWithAnswers(false);
    const std::vector<std::string> spares = SpareClueTexts();
    // Matches are struck off one for one, so duplicates count. If X was named before and the
    // spares are now X, X and Y, one X and Y are reported; a repeat call with the same spares adds
    // none.
    std::vector<std::string> named = spareTextsNamed_;
    for (const std::string &text : spares) {
        const auto told = std::find(named.begin(), named.end(), text);
        if (told != named.end())
            named.erase(told);
        else
            texts.push_back(text);
    }
    spareTextsNamed_ = spares;
    return texts;
}

std::vector<std::string> TGrid::SpareClueTexts() const
{
    std::vector<std::string> texts;
    for (const auto &spare : SpareClues)
        texts.push_back(ClueTextLine(*spare));
    return texts;
}

std::string TGrid::FormatLinkText(const std::string &headNumber, TWordDirection headDirection,
                                  TWordDirection memberDirection) const
{
    std::string pattern = ClueSettings.ClueProps.LinkText;
    const size_t bar = pattern.find('|');
    // The part before the bar is for across heads and the part after it for down heads: "See %s
    // across|See %s down" with a down head numbered 5 gives "See 5 down".
    if (bar != std::string::npos)
        pattern = headDirection == wdAcross ? pattern.substr(0, bar) : pattern.substr(bar + 1);
    // The pattern comes from the puzzle file: only the literal "%s" is replaced, never used as a
    // format string.
    const size_t placeholder = pattern.find("%s");
    if (placeholder != std::string::npos)
        return pattern.replace(placeholder, 2, headNumber);
    // Without a placeholder the number is appended, so "See" becomes "See 5". The heading of the
    // head's direction follows only when the member runs the other way.
    std::string text = pattern + " " + headNumber;
    if (memberDirection != headDirection)
        text += " " + (headDirection == wdAcross ? ClueSettings.ClueProps.AcrossHeading
                                                 : ClueSettings.ClueProps.DownHeading);
    return text;
}

// Builds a clue for the current word with its letter count as format and leaves the grid
// unchanged; the caller owns the result.
std::unique_ptr<TClue> TGrid::NewClueForEntry(const TSquare &square, TWordDirection d) const
{
    auto clue = std::make_unique<TClue>();
    clue->Answer = GetWord(square.Position(), d, false);
    clue->Format = std::to_string(clue->Answer.size());
    return clue;
}
