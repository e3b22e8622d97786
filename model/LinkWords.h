#pragma once

#include "model/GridTypes.h"

#include <string>
#include <vector>

class TGrid;

/// One entry offered for linking, as the "Link Clues" dialog lists it: its letters with "?" for
/// unfilled squares, then its number and direction letter, e.g. SEA?ION (12A).
struct TLinkWordItem
{
    std::string Text;
    int Number = 0;
    TWordDirection Direction = wdAcross;
    TPoint Position;
};

/// What the "Link Clues" dialog works on: the entries that are not linked yet, the entries to
/// link in their order, and the joined answer, format and number text of the group they make.
/// The dialog shows these lists and hands the user's choices to it.
class TLinkWords
{
public:
    explicit TLinkWords(TGrid &grid);

    std::vector<TLinkWordItem> Available; // sorted by text
    std::vector<TLinkWordItem> ToLink;    // in link order
    std::string JoinedLetters;
    std::string Format;     // the word format of the whole answer, e.g. 5,3
    std::string NumberText; // the group's clue-number text, e.g. 12/5
    std::string Preview;    // the joined letters with the format applied
    bool LinksSet = false;  // a group was linked since the dialog opened

    /// Fills the available entries: per numbered square its across entry, then its down entry,
    /// when the entry starts there and its clue is not linked; the words to link are emptied.
    void FillWordList();
    /// Moves the available entries at the indexes to the words to link (the last selected first)
    /// and returns the index to select afterwards in the available list.
    int Include(std::vector<int> selected);
    /// Moves words to link back to the available entries; returns the index to select in the
    /// words to link.
    int Exclude(std::vector<int> selected);
    /// Exchanges the word to link at index with its neighbour (-1 up, +1 down); returns the new
    /// index of the word.
    int ChangeOrder(int index, int step);
    /// Recomputes the joined letters, format, number text and preview from the words to link.
    void UpdatePreview();
    /// The preview for a format the user typed.
    void UpdateFormatting(const std::string &format);
    /// "&Set links and select new set" is enabled: at least two words to link.
    bool CanSetLinks() const { return ToLink.size() >= 2; }
    /// Links the words to link with the number text and format as typed; does nothing with fewer
    /// than two.
    void SetLinks(const std::string &numberText, const std::string &format);

private:
    TGrid &grid_;
};
