/*
 * Sets up a slot, finds where two slots cross, and keeps the letters the candidates have at each
 * square. LettersAt returns a stored set as long as its version matches Domain's. Otherwise it
 * reads the set anew, from the words while few remain and from the letter index when there are
 * more.
 */
#include "fill/WordSlot.h"

#include "common/WordFormat.h"
#include "words/AutoWordList.h"

#include <algorithm>
#include <array>

// Members are initialised in the order they are declared: Length reads the parameter before
// Pattern takes it over, and BlankCount and Positions then read the member.
TWordSlot::TWordSlot(int x, int y, TWordDirection d, std::string pattern, std::vector<int> cells)
    : X(x), Y(y), Direction(d),
      Length(static_cast<int>(pattern.size()) > MaxLength ? 0 : static_cast<int>(pattern.size())),
      Pattern(std::move(pattern)), Cells(std::move(cells)),
      BlankCount(static_cast<int>(std::count(Pattern.begin(), Pattern.end(), UnfilledLetterCode))),
      Positions(Pattern.size())
{
}

int TWordSlot::CrossingPosition(const TWordSlot &slot, const TWordSlot &other)
{
    if (slot.Direction == other.Direction)
        return 0;
    const int slotSpan = static_cast<int>(slot.Cells.size());
    const int otherSpan = static_cast<int>(other.Cells.size());
    // Along the slot the other lies at its own column (across) or row (down).
    const int along = slot.Direction == wdAcross ? other.X - slot.X : other.Y - slot.Y;
    // An across slot at (2,5) and a down slot of 4 squares from (4,3) give along 2 and across 2,
    // both within their spans, so the result is 3.
    const int across = slot.Direction == wdAcross ? slot.Y - other.Y : slot.X - other.X;
    if (along < 0 || along >= slotSpan || across < 0 || across >= otherSpan)
        return 0;
    return along + 1;
}

const TLetterSet &TWordSlot::LettersAt(int pos)
{
    TPosition &position = Positions[pos];
    if (position.LettersVersion == Domain.Version())
        return position.Letters;
    if (Domain.Count() <= FewWords) {
        readCrossedLetters(pos);
    } else {
        position.Letters = Domain.LettersAt(*Index, pos);
        position.LettersVersion = Domain.Version();
    }
    return position.Letters;
}

void TWordSlot::readCrossedLetters(int asked)
{
    std::array<int, MaxLength> read{};
    int count = 0;
    // The asked square is included even when nothing crosses it, because LettersAt returns its set
    // right after.
    for (int p = 0; p < Length; ++p)
        if (Positions[p].Crossing >= 0 || p == asked) {
            Positions[p].Letters.reset();
            Positions[p].LettersVersion = Domain.Version();
            read[count++] = p;
        }
    Domain.ForEach([&](int word) {
        const unsigned char *letters = List->Word(word);
        for (int i = 0; i < count; ++i)
            Positions[read[i]].Letters.set(letters[read[i]]);
    });
}
