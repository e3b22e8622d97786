#include "formats/XwdImport.h"

#include "common/Charsets.h"
#include "common/TextUtils.h"
#include "model/Grid.h"

#include <algorithm>
#include <memory>

namespace {

constexpr size_t LettersOffset = 2;
// The letters are stored 23 to a column, so no grid has a longer side.
constexpr int MaxXwdSide = 23;
constexpr uint8_t BlockByte = 219;
constexpr size_t CluesOffset = 3176;
constexpr int ClueSlots = 179;
constexpr size_t AuthorSlotBytes = 61;
// The system's ANSI code page, in which the file's texts are written.
constexpr int AnsiCharset = 1;

/// Where a record keeps its clues and author: the current record, and the older one that files
/// shorter than the current record use.
struct XwdLayout
{
    size_t RecordBytes;
    size_t ClueSlotBytes;
    size_t AuthorOffset;
};

constexpr XwdLayout CurrentLayout{17817, 81, 17756};
constexpr XwdLayout OlderLayout{14156, 61, 14095};

const XwdLayout &layoutOf(const std::string &data)
{
    const XwdLayout &layout = data.size() <= OlderLayout.RecordBytes ? OlderLayout : CurrentLayout;
    if (data.size() < layout.RecordBytes)
        RefuseTruncatedImport();
    return layout;
}

// A length byte and up to the slot's size less one characters.
std::string slotText(const std::string &data, size_t offset, size_t slotBytes)
{
    const size_t length = std::min<size_t>(static_cast<uint8_t>(data[offset]), slotBytes - 1);
    return data.substr(offset + 1, length);
}

uint8_t letterByte(const std::string &data, int x, int y)
{
    return static_cast<uint8_t>(data[LettersOffset + MaxXwdSide * (x - 1) + (y - 1)]);
}

void fillSquares(TGrid &grid, const std::string &data, bool hideLetters)
{
    for (int y = 1; y <= grid.Height(); ++y)
        for (int x = 1; x <= grid.Width(); ++x) {
            TSquare &square = *grid.SquareAt(x, y);
            const uint8_t c = letterByte(data, x, y);
            if (c == BlockByte)
                grid.MakeBlock(square);
            else if (hideLetters)
                grid.SetLetter('?', square);
            else
                grid.SetLetter(c == 0 ? UnfilledLetterCode : static_cast<char>(c), square);
        }
}

// The clues follow the entries' starts row by row, an across entry before a down entry; entries
// past the record's last clue stay without a clue. A clue is one line.
void readClues(TGrid &grid, const std::string &data, const XwdLayout &layout)
{
    int next = 0;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        TSquare &square = grid.SquareAtIndex(i);
        for (const TWordDirection d : {wdAcross, wdDown}) {
            if (!square.StartsWord(d) || next == ClueSlots)
                continue;
            auto clue = std::make_unique<TClue>();
            clue->SetTextSplitFormat(OneLineText(
                slotText(data, CluesOffset + next++ * layout.ClueSlotBytes, layout.ClueSlotBytes)));
            clue->Answer = grid.GetWord(square.Position(), d, false);
            square.ClueSlot(d) = std::move(clue);
        }
    }
}

} // namespace

TImportResult ImportXwdFile(TImportTarget &target, const TImportRequest &request)
{
    return ImportXwdData(target, request, ReadImportFile(request.FileName));
}

TImportResult ImportXwdData(TImportTarget &target, const TImportRequest &request,
                            const std::string &data)
{
    const XwdLayout &layout = layoutOf(data);
    const int16_t side =
        static_cast<int16_t>(static_cast<uint8_t>(data[0]) | static_cast<uint8_t>(data[1]) << 8);
    TImportSession session(target, request);
    TGrid &grid = session.Begin(side, side, MaxXwdSide);
    fillSquares(grid, data, request.CtrlHeld);
    grid.Info.Author =
        AnsiToWide(slotText(data, layout.AuthorOffset, AuthorSlotBytes), AnsiCharset);
    readClues(grid, data, layout);
    return session.Finish();
}
