#include "app/PuzImport.h"

#include "common/Charsets.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"
#include "common/TextUtils.h"
#include "model/Grid.h"
#include "model/PuzSections.h"
#include "platform/MessageBox.h"

#include <memory>

namespace {

// Enough for the bytes read before the grid size is known, the last of which is at HeightOffset,
// 45. The state bytes at 50 and 51 are covered by the second size check in readHeader.
constexpr size_t MinFileBytes = 50;
constexpr size_t MagicOffset = 2;
constexpr std::string_view Magic = "ACROSS&DOWN";
constexpr size_t VersionOffset = 24;
constexpr size_t WidthOffset = 44;
constexpr size_t HeightOffset = 45;
constexpr size_t StateOffset = 50;
// Two grids of one byte per square start here, the solution and then the player's. The texts
// follow them: a 15 by 15 puzzle has 225 squares, so its title starts at 52 + 450 = 502.
constexpr size_t SolutionOffset = 52;
constexpr unsigned ScrambledStateMask = 6;
// The system's ANSI code page, in which the file's texts are written.
constexpr int AnsiCharset = 1;

struct PuzHeader
{
    int Width = 0;
    int Height = 0;
    bool Scrambled = false;
};

// The cast keeps sizes above 127 positive where char is signed: a byte of 200 would otherwise read
// as -56.
uint8_t byteAt(const std::string &data, size_t offset)
{
    return static_cast<uint8_t>(data[offset]);
}

PuzHeader readHeader(const std::string &data)
{
    // The length test must come first, because compare throws when its offset lies past the end of
    // the string.
    if (data.size() < MinFileBytes || data.compare(MagicOffset, Magic.size(), Magic) != 0 ||
        data[VersionOffset] != '1')
        RefuseImport("File is not an Across v1 file");
    PuzHeader header;
    header.Width = byteAt(data, WidthOffset);
    header.Height = byteAt(data, HeightOffset);
    // The solution and the player's grid must be there in full before anything is built.
    if (data.size() < SolutionOffset + 2 * static_cast<size_t>(header.Width) * header.Height)
        RefuseTruncatedImport();
    // The low byte comes first. Even a grid without squares has passed the check for 52 bytes, so
    // both bytes exist here.
    const unsigned state = byteAt(data, StateOffset) | byteAt(data, StateOffset + 1) << 8;
    header.Scrambled = (state & ScrambledStateMask) != 0;
    return header;
}

// The next NUL-terminated string; a string the file cuts off means the file is incomplete.
std::string readString(TMemoryStream &stream)
{
    const int64_t start = stream.Position();
    if (stream.Remaining() <= 0)
        RefuseTruncatedImport();
    std::string text = ReadNulString(stream);
    // A terminated string moves the stream one byte further than its text is long: "AB" and its
    // NUL move it by 3. Equal numbers mean that the data ended before a NUL was met.
    if (stream.Position() - start == static_cast<int64_t>(text.size()))
        RefuseTruncatedImport();
    return text;
}

struct PuzTitles
{
    std::string Title;
    std::string Author;
    std::string Copyright;
    std::string Instructions;
};

// A title of the form "Sunday Note: solve in ink" carries the puzzle's instructions.
PuzTitles readTitles(TMemoryStream &stream)
{
    PuzTitles titles;
    titles.Title = TrimBlanksAndControls(readString(stream));
    titles.Author = TrimBlanksAndControls(readString(stream));
    titles.Copyright = TrimBlanksAndControls(readString(stream));
    const size_t note = titles.Title.find("Note:");
    if (note != std::string::npos) {
        // The instructions must be taken before the title is shortened, as both are cut from the
        // same text. In "Sunday Note: solve in ink" the mark is at 7, so the instructions start at
        // 12 and the title keeps "Sunday".
        titles.Instructions =
            TrimBlanksAndControls(std::string_view(titles.Title).substr(note + 5));
        titles.Title =
            std::string(TrimBlanksAndControls(std::string_view(titles.Title).substr(0, note)));
    }
    return titles;
}

void fillSquares(TGrid &grid, const std::string &solution, bool hideLetters)
{
    for (int i = 0; i < grid.SquareCount(); ++i) {
        TSquare &square = grid.SquareAtIndex(i);
        // The solution must hold at least as many characters as the grid has squares;
        // ImportPuzData cuts it with the same width and height that it gives the session.
        const char c = solution[i];
        if (c == '.')
            grid.MakeBlock(square);
        else if (c == ':')
            grid.MakeVoid(square);
        else
            grid.SetLetter(hideLetters ? '?' : c, square);
    }
}

void setTitles(TGrid &grid, const PuzTitles &titles)
{
    grid.Title = AnsiToWide(titles.Title, AnsiCharset);
    grid.Author = AnsiToWide(titles.Author, AnsiCharset);
    grid.Copyright = AnsiToWide(titles.Copyright, AnsiCharset);
    if (!titles.Instructions.empty())
        grid.Instructions = AnsiToWide(titles.Instructions, AnsiCharset);
}

// The clues follow the entries: square by square, row by row, the across entry before the down.
void readClues(TMemoryStream &stream, TGrid &grid)
{
    for (int i = 0; i < grid.SquareCount(); ++i) {
        TSquare &square = grid.SquareAtIndex(i);
        for (const TWordDirection d : {wdAcross, wdDown}) {
            // Every word start takes one string from the stream, even an empty one. A wrong word
            // start would shift all the clues after it.
            if (!square.StartsWord(d))
                continue;
            auto clue = std::make_unique<TClue>();
            clue->SetTextSplitFormat(readString(stream));
            // The answer is read from the filled grid, so it shows "?" for letters that were
            // hidden.
            clue->Answer = grid.GetWord(square.Position(), d, false);
            square.ClueSlot(d) = std::move(clue);
        }
    }
}

} // namespace

TImportResult ImportPuzFile(TImportTarget &target, const TImportRequest &request)
{
    return ImportPuzData(target, request, ReadImportFile(request.FileName));
}

TImportResult ImportPuzData(TImportTarget &target, const TImportRequest &request,
                            const std::string &data)
{
    const PuzHeader header = readHeader(data);
    const size_t cells = static_cast<size_t>(header.Width) * header.Height;
    TMemoryStream stream(data);
    stream.Seek(static_cast<int64_t>(SolutionOffset + 2 * cells));
    const PuzTitles titles = readTitles(stream);

    TImportSession session(target, request);
    TGrid &grid = session.Begin(header.Width, header.Height);
    // Holding Ctrl hides the letters just as a scrambled solution does, but only the scrambled one
    // adds the message below.
    fillSquares(grid, data.substr(SolutionOffset, cells), header.Scrambled || request.CtrlHeld);
    setTitles(grid, titles);
    readClues(stream, grid);
    ReadPuzExtraSections(stream, grid);
    TImportResult result = session.Finish();
    if (header.Scrambled)
        result.Report.Add({"The solution to this puzzle is restricted", ImportCaption,
                           MB_OK | MB_ICONINFORMATION});
    return result;
}
