#include "formats/PuzImport.h"

#include "common/Charsets.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"
#include "common/TextUtils.h"
#include "model/Grid.h"
#include "model/PuzSections.h"
#include "model/WideClueText.h"
#include "platform/MessageBox.h"

#include <memory>
#include <vector>

namespace {

constexpr size_t MinFileBytes = 50;
constexpr size_t MagicOffset = 2;
constexpr std::string_view Magic = std::string_view("ACROSS&DOWN\0", 12);
constexpr size_t VersionOffset = 24;
constexpr size_t WidthOffset = 44;
constexpr size_t HeightOffset = 45;
constexpr size_t PuzzleTypeOffset = 48;
constexpr uint16_t DiagramlessType = 0x0401;
constexpr size_t ScrambledChecksumOffset = 30;
constexpr size_t StateOffset = 50;
constexpr size_t SolutionOffset = 52;
constexpr unsigned ScrambledStateMask = 6;

struct PuzHeader
{
    size_t Start = 0; // where the header begins: some files carry bytes in front of it
    int Width = 0;
    int Height = 0;
    bool Scrambled = false;
    TPuzFileForm Form;
    TLockedPuzSolution Locked;
};

uint8_t byteAt(const std::string &data, size_t offset)
{
    return static_cast<uint8_t>(data[offset]);
}

uint16_t u16At(const std::string &data, size_t offset)
{
    return static_cast<uint16_t>(byteAt(data, offset) | byteAt(data, offset + 1) << 8);
}

// The header starts two bytes before the first magic text, wherever that lies, as other
// readers find it; versions 1 and 2 share the layout read here.
size_t headerStart(const std::string &data)
{
    const size_t magic = data.find(Magic);
    if (magic == std::string::npos || magic < MagicOffset ||
        data.size() - (magic - MagicOffset) < MinFileBytes)
        RefuseImport("File is not an Across v1 file");
    const size_t start = magic - MagicOffset;
    const char version = data[start + VersionOffset];
    if (version != '1' && version != '2')
        RefuseImport("File is not an Across v1 file");
    return start;
}

PuzHeader readHeader(const std::string &data)
{
    PuzHeader header;
    header.Start = headerStart(data);
    const size_t at = header.Start;
    header.Width = byteAt(data, at + WidthOffset);
    header.Height = byteAt(data, at + HeightOffset);
    header.Form.Utf8 = data[at + VersionOffset] == '2';
    header.Form.Diagramless = u16At(data, at + PuzzleTypeOffset) == DiagramlessType;
    const size_t cells = static_cast<size_t>(header.Width) * header.Height;
    // The solution and the player's grid must be there in full before anything is built.
    if (data.size() - at < SolutionOffset + 2 * cells)
        RefuseTruncatedImport();
    header.Scrambled = (u16At(data, at + StateOffset) & ScrambledStateMask) != 0;
    if (header.Scrambled)
        header.Locked = {data.substr(at + SolutionOffset, cells),
                         u16At(data, at + ScrambledChecksumOffset)};
    return header;
}

// The next NUL-terminated string; a string the file cuts off means the file is incomplete.
std::string readString(TMemoryStream &stream)
{
    const int64_t start = stream.Position();
    if (stream.Remaining() <= 0)
        RefuseTruncatedImport();
    std::string text = ReadNulString(stream);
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
        const char c = solution[i];
        if (c == '.')
            grid.MakeBlock(square);
        else if (c == ':')
            grid.MakeVoid(square);
        else
            grid.SetLetter(hideLetters ? '?' : c, square);
    }
}

void setTitles(TGrid &grid, const PuzTitles &titles, TPuzTextCoding coding)
{
    grid.Info.Title = PuzTextToWide(titles.Title, coding);
    grid.Info.Author = PuzTextToWide(titles.Author, coding);
    grid.Info.Copyright = PuzTextToWide(titles.Copyright, coding);
    if (!titles.Instructions.empty())
        grid.Info.Instructions = PuzTextToWide(titles.Instructions, coding);
}

// The clue strings in the file's order: square by square, row by row, the across entry before
// the down.
std::vector<std::string> readClueStrings(TMemoryStream &stream, const TGrid &grid)
{
    std::vector<std::string> clues;
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (grid.SquareAtIndex(i).StartsWord(d))
                clues.push_back(readString(stream));
    return clues;
}

// The clue font's character set is chosen for the characters of the UTF-8 clues.
void chooseClueCharset(TGrid &grid, const std::vector<std::string> &clues)
{
    std::u16string all;
    for (const std::string &clue : clues)
        all += Utf8ToWide(clue);
    grid.ClueSettings.ClueFont.Charset = static_cast<uint8_t>(DetectCharset(all));
}

// A clue is one line.
void readClues(TMemoryStream &stream, TGrid &grid, TPuzTextCoding coding)
{
    const std::vector<std::string> texts = readClueStrings(stream, grid);
    if (coding == TPuzTextCoding::Utf8)
        chooseClueCharset(grid, texts);
    auto text = texts.begin();
    for (int i = 0; i < grid.SquareCount(); ++i) {
        TSquare &square = grid.SquareAtIndex(i);
        for (const TWordDirection d : {wdAcross, wdDown}) {
            if (!square.StartsWord(d))
                continue;
            auto clue = std::make_unique<TClue>();
            clue->SetTextSplitFormat(OneLineText(*text++));
            // A clue that the character set cannot hold whole keeps every character as rich
            // text. Only decoded does it show the line breaks that UTF-8 spells with several
            // bytes.
            if (coding == TPuzTextCoding::Utf8)
                SetWideClueText(grid, *clue, OneLineText(Utf8ToWide(clue->Text)));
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
    const TPuzTextCoding coding = header.Form.Utf8 ? TPuzTextCoding::Utf8 : TPuzTextCoding::Ansi;
    TMemoryStream stream(data);
    stream.Seek(static_cast<int64_t>(header.Start + SolutionOffset + 2 * cells));
    const PuzTitles titles = readTitles(stream);

    TImportSession session(target, request);
    TGrid &grid = session.Begin(header.Width, header.Height);
    fillSquares(grid, data.substr(header.Start + SolutionOffset, cells),
                header.Scrambled || request.CtrlHeld);
    grid.LockedPuzSolution = header.Locked;
    grid.PuzFileForm = header.Form;
    setTitles(grid, titles, coding);
    readClues(stream, grid, coding);
    ReadPuzExtraSections(stream, grid, coding);
    TImportResult result = session.Finish();
    if (header.Scrambled)
        result.Report.Add({"The solution to this puzzle is restricted", ImportCaption,
                           MB_OK | MB_ICONINFORMATION});
    return result;
}
