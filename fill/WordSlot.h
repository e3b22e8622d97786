#pragma once

#include "fill/LetterIndex.h"
#include "fill/ReasonSet.h"
#include "fill/SlotDomain.h"
#include "model/GridTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class TAutoWordList;

/// One incomplete across or down word of the grid being filled: where it lies, what crosses it,
/// and what the search knows of the words it can still take.
class TWordSlot
{
public:
    /// Longest word a slot can take.
    static constexpr int MaxLength = 50;

    /// What the slot knows of one of its squares.
    struct TPosition
    {
        /// The slot crossing it there (only through squares that were blank), or -1.
        int Crossing = -1;
        /// The 0-based position at which this slot lies in the crossing slot.
        int CrossingPos = -1;
        /// Letters refused here for the rest of the slot's visit at its depth, and the squares
        /// those refusals rest on.
        TLetterSet Refused;
        TReasonSet RefusalReasons;
        /// The letters Domain had here when its version was LettersVersion (0: never read).
        TLetterSet Letters;
        uint64_t LettersVersion = 0;
        /// The versions of Domain and of the crossing's domain when every candidate was last
        /// found to agree with the crossing here (0: never).
        uint64_t AgreedVersion = 0;
        uint64_t AgreedCrossingVersion = 0;
    };

    /// Length is the pattern's, or 0 for a word longer than 50 letters.
    TWordSlot(int x, int y, TWordDirection d, std::string pattern, std::vector<int> cells);

    /// The 1-based position in slot at which other crosses it; 0 when they run the same way or
    /// do not meet.
    static int CrossingPosition(const TWordSlot &slot, const TWordSlot &other);

    /// The letters the candidates have at pos, read again only after Domain has changed.
    const TLetterSet &LettersAt(int pos);
    /// Up to this many candidates, the letters at every crossed square are read in one pass
    /// over the words: the crossings ask for them one after another, and a few words are
    /// cheaper to read whole than the letter index is for each square.
    static constexpr int FewWords = 512;

    /// The slot's number in its filler's list of slots.
    int Id = -1;
    int X;
    int Y;
    TWordDirection Direction;
    int Length;
    /// The slot's letters when the fill started; the unfilled-letter code for blanks.
    std::string Pattern;
    /// The squares, as cell indices of the grid image.
    std::vector<int> Cells;
    int BlankCount = 0;
    std::vector<TPosition> Positions;
    int CrossingCount = 0;

    /// The candidate list of the slot's length and its letter index.
    TAutoWordList *List = nullptr;
    const TLetterIndex *Index = nullptr;
    TSlotDomain Domain;
    /// The squares whose letters took candidates out of Domain.
    TReasonSet Conflicts;

    bool Placed = false;
    bool Collected = false;
    int Depth = -1;
    /// The word placed (index in List), or -1.
    int Word = -1;
    /// Placed slots crossing this one, and the depth of the last of them.
    int ConstraintCount = 0;
    int ConstraintDepth = -1;
    /// The trail level at which Domain was last saved.
    int SaveStamp = -1;
    /// Dead ends met at this slot, and the times a word placed elsewhere left it without words;
    /// after a restart the slot order prefers the slots that failed most (they are the hard
    /// part of the grid).
    int64_t FailureWeight = 1;

private:
    /// Reads the letters of every crossed square and of the square asked for, for the domain
    /// as it is now.
    void readCrossedLetters(int asked);
};
