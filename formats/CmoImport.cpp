/*
 * Turns the bytes of a length-prefixed binary puzzle file into a grid with titles, bars, clues and
 * linked entries. One stream is read strictly in order: header strings and size, one record for
 * each cell, then one clue for each word start, across before down. Clues are matched to entries
 * by this order alone, so the grid must have its blocks and bars before they are read. A clue that
 * opens with a reference such as "& 12 across." chains its entry to the ones it names, and reading
 * those entries' own clues keeps the chain.
 */
#include "formats/CmoImport.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "model/Grid.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

constexpr size_t MinFileBytes = 50;
constexpr std::array<std::string_view, 2> ProgramNames = {"Crossword Champion",
                                                          "Crossword Maestro"};
constexpr int HeaderStrings = 8;
constexpr size_t UnusedHeadBytes = 24;
constexpr size_t UnusedSizeBytes = 8;
constexpr size_t CellRecordBytes = 34;
constexpr size_t UnusedClueBytes = 12;
constexpr int UnusedClueStrings = 3;
// A trailing "(...)" is a word-length format only when its leading number is below this.
constexpr long MaxFormatLength = 40;
// The system's ANSI code page, in which the file's texts are written.
constexpr int AnsiCharset = 1;

/// One length byte, then that many characters.
std::string ReadLengthByteString(TStream &stream)
{
    return stream.ReadBytes(stream.ReadUInt8());
}

void skip(TStream &stream, size_t count)
{
    // The bytes must be there before the position moves, so a short file fails here and not at
    // some later read.
    stream.RequireRemaining(static_cast<int64_t>(count));
    stream.Seek(stream.Position() + static_cast<int64_t>(count));
}

bool isCmoFile(const std::string &data)
{
    // The size check comes first because the next lines read data[0]. A length byte that points
    // past the end only shortens the view, and the name then does not match.
    if (data.size() < MinFileBytes)
        return false;
    const std::string_view program =
        std::string_view(data).substr(1, static_cast<uint8_t>(data[0]));
    return std::find(ProgramNames.begin(), ProgramNames.end(), program) != ProgramNames.end();
}

struct CmoHeader
{
    std::string Title;
    std::string Copyright;
    std::string Author;
    std::string Description;
    int Width = 0;
    int Height = 0;
};

CmoHeader readHeader(TStream &stream)
{
    ReadLengthByteString(stream); // the program's name, checked before
    // Only strings 1 to 4 are kept; the first and the last three are read just to move past them.
    std::array<std::string, HeaderStrings> strings;
    for (std::string &text : strings)
        text = ReadLengthByteString(stream);
    skip(stream, UnusedHeadBytes);
    CmoHeader header{strings[1], strings[2], strings[3], strings[4]};
    // Only the low byte of each 32-bit size counts, so a side is 0 to 255. CheckImportSize judges
    // it before any cell is read.
    header.Width = stream.ReadInt32() & 0xFF;
    header.Height = stream.ReadInt32() & 0xFF;
    skip(stream, UnusedSizeBytes);
    return header;
}

struct CmoCell
{
    bool Block = false;
    bool InGrid = false;
    bool BarRight = false;
    bool BarBelow = false;
    char Letter = 0;
};

int32_t int32At(const std::string &record, size_t offset)
{
    // Builds the number low byte first, whatever the machine's byte order. The cast to uint8_t
    // comes before the shift because a negative char would otherwise set the upper bits. The bytes
    // 2C 01 00 00 give 300.
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= uint32_t{static_cast<uint8_t>(record[offset + i])} << (8 * i);
    return static_cast<int32_t>(value);
}

std::vector<CmoCell> readCells(TStream &stream, int count)
{
    std::vector<CmoCell> cells(count);
    for (CmoCell &cell : cells) {
        // A cell is 34 fixed bytes and then a length-byte string. The string is not used, but it
        // must be read, or the next record would start in the wrong place.
        const std::string record = stream.ReadBytes(CellRecordBytes);
        ReadLengthByteString(stream);
        // The flags differ in what counts as set: any non-zero value makes a block, but only
        // exactly 1 puts the cell in the grid or gives it a bar.
        cell.Block = int32At(record, 0) != 0;
        cell.InGrid = int32At(record, 4) == 1;
        cell.BarRight = int32At(record, 8) == 1;
        cell.BarBelow = int32At(record, 12) == 1;
        // The letter at byte 21 wins, and byte 16 is used only when that is zero. If both are
        // zero, Letter stays 0 and fillSquares marks the square as unfilled.
        cell.Letter = record[21] != 0 ? record[21] : record[16];
    }
    return cells;
}

// Cell i belongs to square i, so there must be a cell for each square of the grid. A cell outside
// the grid becomes void even when its block flag is set. With hideLetters, squares that are empty
// in the file get '?' too.
void fillSquares(TGrid &grid, const std::vector<CmoCell> &cells, bool hideLetters)
{
    for (int i = 0; i < grid.SquareCount(); ++i) {
        TSquare &square = grid.SquareAtIndex(i);
        const CmoCell &cell = cells[i];
        if (!cell.InGrid)
            grid.MakeVoid(square);
        else if (cell.Block)
            grid.MakeBlock(square);
        else if (hideLetters)
            grid.SetLetter('?', square);
        else
            grid.SetLetter(cell.Letter != 0 ? cell.Letter : UnfilledLetterCode, square);
    }
}

// A bar on the right or below a cell is the left or top bar of the square beyond it.
void addBars(TGrid &grid, const std::vector<CmoCell> &cells)
{
    for (int i = 0; i < grid.SquareCount(); ++i) {
        // Coordinates count from 1: in a grid 15 wide, index 17 is column 3, row 2.
        const int x = i % grid.Width() + 1;
        const int y = i / grid.Width() + 1;
        // Each edge between two squares is reached from one cell only, so a toggle cannot undo an
        // earlier one. A bar with no square beyond it is dropped.
        if (TSquare *right = grid.SquareAt(x + 1, y); right && cells[i].BarRight)
            grid.ToggleLeftBar(false, *right);
        if (TSquare *below = grid.SquareAt(x, y + 1); below && cells[i].BarBelow)
            grid.ToggleTopBar(false, *below);
    }
}

void setTitles(TGrid &grid, const CmoHeader &header)
{
    grid.Info.Title = AnsiToWide(header.Title, AnsiCharset);
    grid.Info.Author = AnsiToWide(header.Author, AnsiCharset);
    grid.Info.Copyright = AnsiToWide(header.Copyright, AnsiCharset);
    grid.Info.Description = AnsiToWide(header.Description, AnsiCharset);
}

// --- Linked entries --------------------------------------------------------------------------

struct Entry
{
    TSquare *Square;
    TWordDirection Direction;

    bool operator==(const Entry &) const = default;
};

// Following is a view into the reference text, so that text must outlive this object.
struct EntryReference
{
    long Number;
    std::string_view Following; // the words after the number
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The numbers a reference such as "& 12 across, 14" names, each with the text after it.
std::vector<EntryReference> referencedNumbers(std::string_view reference)
{
    std::vector<EntryReference> numbers;
    size_t at = 0;
    while (at < reference.size()) {
        if (!isDigit(reference[at])) {
            ++at;
            continue;
        }
        long number = 0;
        // Capped so that a long run of digits cannot overflow; the loop still consumes the whole
        // run.
        for (; at < reference.size() && isDigit(reference[at]); ++at)
            number = std::min(number * 10 + (reference[at] - '0'), 1000000L);
        // The view runs to the end of the reference: "& 12 across, 14" gives 12 with " across, 14"
        // and then 14 with an empty text.
        numbers.push_back({number, reference.substr(at)});
    }
    return numbers;
}

// The direction of a referenced entry: the one its square starts, or when it starts both the one
// the word after the number names, or else the direction of the clue that names it.
TWordDirection referencedDirection(const TSquare &square, std::string_view following,
                                   TWordDirection fallback)
{
    // When the square starts both or neither, the words decide. An entry that does not start there
    // is dropped afterwards by groupMembers.
    if (square.StartsAcross() != square.StartsDown())
        return square.StartsAcross() ? wdAcross : wdDown;
    while (!following.empty() && following.front() == ' ')
        following.remove_prefix(1);
    // Gives '\0' past the end, so the tests below need no length check.
    const auto lower = [&following](size_t i) {
        return i < following.size()
                   ? static_cast<char>(std::tolower(static_cast<unsigned char>(following[i])))
                   : '\0';
    };
    // The second letter keeps "and" from being taken for across: in "& 12 and 14" the 12 gets the
    // fallback direction.
    if (lower(0) == 'a' && lower(1) != 'n')
        return wdAcross;
    if (lower(0) == 'd')
        return wdDown;
    return fallback;
}

bool isLinked(const Entry &entry)
{
    const TClue *clue = entry.Square->Clue(entry.Direction);
    return clue && clue->Link;
}

// The entries a reference adds to the head's group. Numbers without a square, entries that
// already belong to a group and entries named twice are left out, so every chain stays whole.
std::vector<Entry> groupMembers(TGrid &grid, const Entry &head, std::string_view reference)
{
    // The head goes in first, so a reference to the head itself counts as a repeat, and a chain of
    // one entry means there is nothing to link.
    std::vector<Entry> chain{head};
    for (const EntryReference &ref : referencedNumbers(reference)) {
        const TSquare *found = FindNumberedSquare(grid, static_cast<int>(ref.Number));
        if (!found || ref.Number < 1)
            continue;
        // Looked up again by position because the entry needs a square that can be changed, and
        // the search result is held as const.
        TSquare *square = grid.SquareAt(found->Position());
        const Entry entry{square, referencedDirection(*square, ref.Following, head.Direction)};
        if (!square->StartsWord(entry.Direction) || isLinked(entry) ||
            std::find(chain.begin(), chain.end(), entry) != chain.end())
            continue;
        chain.push_back(entry);
    }
    return chain;
}

void linkChain(const std::vector<Entry> &chain, std::string groupLabel)
{
    // Each clue stores the position and direction of its neighbours, and is created if the entry
    // has none. In a chain of three, the first gets only Next, the second both and the third only
    // Prev. The label goes to the head alone.
    for (size_t k = 0; k < chain.size(); ++k) {
        auto link = std::make_unique<TLink>();
        if (k > 0) {
            link->PrevX = chain[k - 1].Square->Col();
            link->PrevY = chain[k - 1].Square->Row();
            link->PrevDir = chain[k - 1].Direction;
        } else {
            link->GroupLabel = std::move(groupLabel);
        }
        if (k + 1 < chain.size()) {
            link->NextX = chain[k + 1].Square->Col();
            link->NextY = chain[k + 1].Square->Row();
            link->NextDir = chain[k + 1].Direction;
        }
        chain[k].Square->GetOrCreateClue(chain[k].Direction).Link = std::move(link);
    }
}

bool startsLinkReference(const std::string &text)
{
    return text.starts_with("&") || text.starts_with(",") || text.starts_with("/") ||
           text.starts_with("and ");
}

// A clue such as "& 12 across. Main text" links its entry with the entries named before the
// first "." or ":"; the clue keeps the text after it.
std::string linkEntries(TGrid &grid, const Entry &head, const std::string &text)
{
    const size_t end = text.find_first_of(".:");
    // Without a "." or ":" to end it, the opening is not a reference, and a clue such as "and so
    // on" keeps its whole text.
    if (end == std::string::npos)
        return text;
    const std::string reference = text.substr(0, end);
    std::string rest = text.substr(end + 1);
    if (rest.starts_with(" "))
        rest.erase(0, 1);
    // An entry already in a group keeps its chain; the reference is still cut from its text.
    if (isLinked(head))
        return rest;
    const std::vector<Entry> chain = groupMembers(grid, head, reference);
    if (chain.size() < 2)
        return rest;
    // Row and Col count from 1, the index from 0.
    const int index = (head.Square->Row() - 1) * grid.Width() + head.Square->Col() - 1;
    // "&" and "and" are set off from the head's number by a space, "," and "/" are not: a head
    // numbered 5 gives "5 & 12 across" but "5, 12".
    const bool blank = reference.starts_with("&") || reference.starts_with("a");
    linkChain(chain, grid.StandardNumberAt(index) + (blank ? " " : "") + reference);
    return rest;
}

// --- Clues -----------------------------------------------------------------------------------

// A trailing "(...)" that begins with a number below 40 is the word-length format.
void setTextAndFormat(TClue &clue, std::string text)
{
    clue.PlainText = true;
    clue.Format.clear();
    const size_t open = text.rfind('(');
    if (text.ends_with(")") && open != std::string::npos) {
        // The content leaves out both brackets: "Capital (3,4)" gives the format "3,4" and the
        // text "Capital".
        const std::string content = text.substr(open + 1, text.size() - open - 2);
        long number = 0;
        size_t digits = 0;
        // Capped at 40, which the test below refuses, so "(1984)" runs 1, 19, 40, 40 and stays in
        // the text. Text without a leading digit, as in "(anag)", stays too.
        for (; digits < content.size() && isDigit(content[digits]); ++digits)
            number = std::min(number * 10 + (content[digits] - '0'), MaxFormatLength);
        if (digits > 0 && number < MaxFormatLength) {
            clue.Format = content;
            text.erase(open);
            if (text.ends_with(" "))
                text.pop_back();
        }
    }
    clue.Text = std::move(text);
}

// A clue is one line.
std::string readClueEntry(TStream &stream)
{
    std::string text = OneLineText(ReadLengthByteString(stream));
    // The unused parts follow the text of each clue and must be passed, or the next clue would be
    // read from the middle of this one.
    skip(stream, UnusedClueBytes);
    for (int i = 0; i < UnusedClueStrings; ++i)
        ReadLengthByteString(stream);
    return text;
}

void readClue(TStream &stream, TGrid &grid, const Entry &entry)
{
    // Read before anything is decided, so that an entry marked "unclued" still leaves the stream
    // at the next clue.
    std::string text = readClueEntry(stream);
    std::unique_ptr<TClue> &slot = entry.Square->ClueSlot(entry.Direction);
    if (text == "unclued") {
        // A member of a group keeps its clue, so that the group's chain stays whole.
        if (slot && slot->Link)
            slot->Text.clear();
        else
            slot.reset();
        return;
    }
    // This may be a clue that linkChain made earlier for a group. Its link is left as it is, so
    // the member's own text does not break the chain.
    TClue &clue = entry.Square->GetOrCreateClue(entry.Direction);
    clue.Answer = grid.GetWord(entry.Square->Position(), entry.Direction, false);
    if (startsLinkReference(text))
        text = linkEntries(grid, entry, text);
    // A pointer such as "(see 5)" is not kept as clue text. The test also covers what linkEntries
    // left after a reference.
    if (text.starts_with("(see "))
        text.clear();
    // Called for an empty text as well, so that PlainText is set and an older format is cleared.
    setTextAndFormat(clue, std::move(text));
}

void readClues(TStream &stream, TGrid &grid)
{
    // Directions on the outside, squares in index order within: this is the order of the clues in
    // the file. One word start too many or too few would give the clues after it to the wrong
    // entries.
    for (const TWordDirection d : {wdAcross, wdDown})
        for (int i = 0; i < grid.SquareCount(); ++i)
            if (grid.SquareAtIndex(i).StartsWord(d))
                readClue(stream, grid, {&grid.SquareAtIndex(i), d});
}

} // namespace

TImportResult ImportCmoFile(TImportTarget &target, const TImportRequest &request)
{
    return ImportCmoData(target, request, ReadImportFile(request.FileName));
}

TImportResult ImportCmoData(TImportTarget &target, const TImportRequest &request,
                            const std::string &data)
{
    if (!isCmoFile(data))
        RefuseImport("File is not a Crossword Maestro file");
    TMemoryStream stream(data);
    TImportSession session(target, request);
    try {
        const CmoHeader header = readHeader(stream);
        CheckImportSize(header.Width, header.Height);
        // The cells are read in full before the session begins the grid, so a file cut short among
        // them fails before that.
        const std::vector<CmoCell> cells = readCells(stream, header.Width * header.Height);
        TGrid &grid = session.Begin(header.Width, header.Height);
        setTitles(grid, header);
        fillSquares(grid, cells, request.CtrlHeld);
        addBars(grid, cells);
        readClues(stream, grid);
    } catch (const EStreamError &) {
        // Only stream errors are reported as a truncated file; other exceptions pass through
        // unchanged.
        RefuseTruncatedImport();
    }
    return session.Finish();
}
