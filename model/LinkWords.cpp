/*
 * Keeps two lists, the entries that can still be linked and those chosen for a new group, and
 * turns the second into linked clues. An item is in one list at a time, and the order of ToLink is
 * the order of the group. Every change to the lists ends in UpdatePreview, which rebuilds the
 * joined letters, format, number text and preview from ToLink. SetLinks comes last and writes the
 * group into the grid.
 */
#include "model/LinkWords.h"

#include "common/LocaleCompare.h"
#include "common/WordFormat.h"
#include "model/Grid.h"
#include "words/WordListLetters.h"

#include <algorithm>

namespace {

// A grid without direction letters gets none, rather than a zero byte in its texts.
std::string directionLetter(const TGrid &grid, TWordDirection d)
{
    const char letter = d == wdAcross ? grid.ClueSettings.ClueProps.AcrossLetter
                                      : grid.ClueSettings.ClueProps.DownLetter;
    return letter ? std::string(1, letter) : std::string();
}

// Moves the selected items, the last selected first, to the end of the other list, and gives
// the index to select in the list they left.
int moveSelected(std::vector<TLinkWordItem> &from, std::vector<TLinkWordItem> &to,
                 std::vector<int> selected)
{
    // Sorted, unique and in range, the indexes can be erased from the back without shifting those
    // still to come. Selecting 3 and 1 in A, B, C, D moves D and then B, leaves A, C and returns
    // 1, where C now stands. An emptied list gives 0.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    selected.erase(std::remove_if(selected.begin(), selected.end(),
                                  [&](int i) { return i < 0 || i >= int(from.size()); }),
                   selected.end());
    if (selected.empty())
        return 0;
    for (auto i = selected.rbegin(); i != selected.rend(); ++i) {
        to.push_back(from[*i]);
        from.erase(from.begin() + *i);
    }
    return std::max(0, std::min(selected.front(), int(from.size()) - 1));
}

void sortByText(std::vector<TLinkWordItem> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        return LocaleCompareText(a.Text, b.Text) < 0;
    });
}

} // namespace

TLinkWords::TLinkWords(TGrid &grid) : grid_(grid)
{
}

void TLinkWords::FillWordList()
{
    // Choices made so far are dropped, since the items are built afresh from the grid.
    Available.clear();
    ToLink.clear();
    int number = 0;
    for (int i = 0; i < grid_.SquareCount(); ++i) {
        const TSquare &square = grid_.SquareAtIndex(i);
        if (!square.IsNumbered())
            continue;
        // Counts each numbered square, also one whose entries are skipped below as already linked,
        // so that the later numbers do not shift.
        ++number;
        for (const TWordDirection d : {wdAcross, wdDown}) {
            const TClue *clue = square.Clue(d);
            if (!square.HasEntry(d) || (clue && clue->Link))
                continue;
            const std::string letters = WildcardsToQuestionMarks(
                grid_.GetWord(square.Position(), d, false), grid_.Charset());
            Available.push_back(
                {letters + " (" + std::to_string(number) + directionLetter(grid_, d) + ")", number,
                 d, square.Position()});
        }
    }
    sortByText(Available);
    UpdatePreview();
}

int TLinkWords::Include(std::vector<int> selected)
{
    const int index = moveSelected(Available, ToLink, std::move(selected));
    UpdatePreview();
    return index;
}

int TLinkWords::Exclude(std::vector<int> selected)
{
    // The index returned belongs to ToLink, so sorting Available afterwards does not upset it.
    const int index = moveSelected(ToLink, Available, std::move(selected));
    sortByText(Available);
    UpdatePreview();
    return index;
}

int TLinkWords::ChangeOrder(int index, int step)
{
    // Returns where the item now stands, so the caller can keep it selected. A step past either
    // end changes nothing and gives the old index back.
    const int other = index + step;
    if (index < 0 || index >= int(ToLink.size()) || other < 0 || other >= int(ToLink.size()))
        return index;
    std::swap(ToLink[index], ToLink[other]);
    UpdatePreview();
    return other;
}

void TLinkWords::UpdatePreview()
{
    JoinedLetters.clear();
    Format.clear();
    NumberText.clear();
    Preview.clear();
    if (ToLink.empty())
        return;
    // A direction letter is needed only when the group has both directions and the square starts
    // both entries. With 3 across first, then 7 down from such a square and D as the down letter,
    // the text is 3/7D. The first number stays bare.
    const bool mixed = std::any_of(ToLink.begin(), ToLink.end(), [&](const auto &item) {
        return item.Direction != ToLink.front().Direction;
    });
    for (size_t i = 0; i < ToLink.size(); ++i) {
        const TLinkWordItem &item = ToLink[i];
        const std::string answer = grid_.GetDisplayAnswer(item.Position, item.Direction);
        JoinedLetters += StripIgnored(answer);
        Format += MakeWordFormat(answer) + ",";
        if (i == 0) {
            NumberText = std::to_string(item.Number);
            continue;
        }
        NumberText += "/" + std::to_string(item.Number);
        const TSquare &square = grid_.GetSquare(item.Position);
        if (mixed && square.HasEntry(wdAcross) && square.HasEntry(wdDown))
            NumberText += directionLetter(grid_, item.Direction);
    }
    // Every answer added a comma after its format. ToLink is not empty here, so there is one at
    // the end to remove.
    Format.pop_back();
    UpdateFormatting(Format);
}

void TLinkWords::UpdateFormatting(const std::string &format)
{
    // Works on the letters UpdatePreview joined last, so a format can be tried without walking the
    // grid again. The Format member keeps its value.
    Preview = ApplyWordFormat(JoinedLetters, format, false).Text;
}

void TLinkWords::SetLinks(const std::string &numberText, const std::string &format)
{
    if (!CanSetLinks())
        return;
    // The head's display answer is taken from Preview below, so it must first be rebuilt with the
    // format given here.
    UpdateFormatting(format);
    grid_.SetModified(true);
    // Both pointers stay valid through the loop: each link is owned by its own clue, and ToLink
    // does not change.
    TLink *previous = nullptr;
    const TLinkWordItem *before = nullptr;
    for (const TLinkWordItem &item : ToLink) {
        TSquare &square = *grid_.SquareAt(item.Position);
        std::unique_ptr<TClue> &clue = square.ClueSlot(item.Direction);
        if (!clue)
            clue = grid_.NewClueForEntry(square, item.Direction);
        clue->Link = std::make_unique<TLink>();
        TLink &link = *clue->Link;
        // Each step fills in both sides of a pair, this link's previous and the earlier link's
        // next, so neighbours name each other as TGrid::CheckLinks demands. For A, B, C the second
        // step ties A to B and the third B to C; nothing is set before A or after C.
        if (before) {
            link.PrevX = before->Position.X;
            link.PrevY = before->Position.Y;
            link.PrevDir = before->Direction;
            previous->NextX = item.Position.X;
            previous->NextY = item.Position.Y;
            previous->NextDir = item.Direction;
        } else {
            // The label, format and display answer of the whole group are stored with its first
            // member only.
            link.GroupLabel = numberText;
            clue->Format = format;
            clue->DisplayAnswer = Preview;
        }
        previous = &link;
        before = &item;
    }
    LinksSet = true;
}
