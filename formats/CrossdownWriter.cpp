/*
 * Exports a puzzle by filling one byte record of fixed size and writing it in one go. checkShape
 * judges the grid as a whole, then buildRecord checks each square just before it places the cell,
 * entry numbers and clues. The file is written only once the record is complete. Lost clue
 * formatting does not stop the export: it is gathered in a flag and told after the write.
 */
#include "formats/CrossdownWriter.h"

#include "common/TextUtils.h"
#include "formats/ExportFile.h"
#include "model/CluePlainText.h"
#include "model/Grid.h"
#include "model/PuzSections.h"

#include <algorithm>

namespace {

constexpr int Side = 23;
constexpr int ClueSlots = 179;
constexpr size_t TextLength = 60;
constexpr size_t RecordSize = 14156;
constexpr size_t CellsAt = 2;
constexpr size_t NumbersAt = 1060;
constexpr size_t AuthorAt = 14095;
constexpr char NotALetter = '\xDB';

size_t clueSlotAt(int slot)
{
    // A slot is a length byte and 60 characters, 61 bytes in all. Entries count from 1, so the
    // first slot used is at 3176, right after the number table, and slot 179 ends at 14095, where
    // the author begins.
    return 3115 + 61 * static_cast<size_t>(slot);
}

void putInt16(std::string &record, size_t at, int value)
{
    // Low byte first: 300 is stored as 2C 01.
    record[at] = static_cast<char>(value & 0xFF);
    record[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// A string of at most 60 characters after its length byte.
void putText(std::string &record, size_t at, const std::string &text)
{
    // A longer text would run over the next slot. After a shorter one the slot keeps the zeros the
    // record was made with.
    const size_t length = std::min(text.size(), TextLength);
    record[at] = static_cast<char>(length);
    std::copy_n(text.begin(), length, record.begin() + at + 1);
}

void checkShape(const TGrid &grid)
{
    if (grid.ClueSettings.ClueProps.ClueOrder != coNormal || grid.Numbering.Scheme != nsStandard)
        RaiseUnsupportedNumbering();
    // The record has one side for both, and room for 23 squares a side.
    if (grid.Width() != grid.Height() || grid.Width() > Side)
        RaiseUnsupportedFeature("a grid size");
}

void checkSquare(const TSquare &square)
{
    if (square.SquareType == stClue || square.SquareType == stCovered || square.TopBar != 0 ||
        square.LeftBar != 0)
        RaiseUnsupportedFeature("squares types or bars");
    for (const TWordDirection d : {wdAcross, wdDown})
        if (square.Clue(d) && square.Clue(d)->Link)
            RaiseUnsupportedFeature("links");
}

char cellByte(const TSquare &square)
{
    if (!square.IsLetterSquare())
        return NotALetter;
    return square.HasLetter() ? square.Letter : '\0';
}

// The clue as the record holds it, on one line (cut to 60 characters when put there); lost is set
// when its formatting could not be kept.
std::string clueText(const TGrid &grid, const TClue &clue, bool &lost)
{
    // Adds to the flag and never clears it, so one formatted clue is remembered through the rest.
    lost = lost || !clue.PlainText;
    std::string text = OneLineText(GetCluePlainText(&clue, grid));
    if (text.ends_with(' '))
        text.pop_back();
    grid.AppendEnumeration(clue, text);
    return text;
}

struct TCrossdownRecord
{
    std::string Bytes = std::string(RecordSize, '\0');
    bool FormattingLost = false;
};

TCrossdownRecord buildRecord(const TGrid &grid)
{
    TCrossdownRecord record;
    putInt16(record.Bytes, 0, grid.Width());
    int entry = 1;
    for (int y = 1; y <= grid.Height(); ++y)
        for (int x = 1; x <= grid.Width(); ++x) {
            const TSquare &square = grid.GetSquare(x, y);
            checkSquare(square);
            // Cells go column by column in steps of 23, however small the grid: column 2, row 3 is
            // at 2 + 23 + 2 = 27.
            record.Bytes[CellsAt + (x - 1) * Side + (y - 1)] = cellByte(square);
            // Four bytes a square and 92 a column: two bytes for the across entry, then two for
            // the down entry.
            const size_t numbers = NumbersAt + (x - 1) * 92 + (y - 1) * 4;
            for (const TWordDirection d : {wdAcross, wdDown}) {
                if (!square.HasEntry(d))
                    continue;
                if (entry > ClueSlots)
                    RaiseUnsupportedFeature("more than 179 entries");
                if (const TClue *clue = square.Clue(d); clue && !clue->Text.empty())
                    putText(record.Bytes, clueSlotAt(entry),
                            clueText(grid, *clue, record.FormattingLost));
                // This is the running count of entries, which also picks the clue slot; a square
                // that starts both ways uses two. It is stored even when the clue is empty, so
                // numbers and slots stay in step.
                putInt16(record.Bytes, numbers + (d == wdAcross ? 0 : 2), entry);
                ++entry;
            }
        }
    putText(record.Bytes, AuthorAt, grid.WideToClueText(OneLineText(grid.Info.Author)));
    return record;
}

} // namespace

void ExportCrossdown(TGrid &grid, const std::string &fileName)
{
    checkShape(grid);
    const TCrossdownRecord record = buildRecord(grid);
    WriteExportFile(fileName, record.Bytes);
    if (record.FormattingLost)
        ShowFormattingLostWarning(grid);
}
