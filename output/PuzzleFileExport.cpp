/*
 * Turns a puzzle grid into the bytes of a .puz or a .cmo file, returned as one string. Both
 * builders check the size first, then visit the squares by index and convert the texts to one-byte
 * character sets. The .puz path collects both grids and the texts before it writes, because the
 * header carries checksums over them. The .cmo path needs no sums and appends field after field.
 * The small put helpers lay down the numbers for both, low byte first.
 */
#include "output/PuzzleFileExport.h"

#include "common/Charsets.h"
#include "model/Grid.h"
#include "model/LinkChain.h"
#include "model/PuzSections.h"
#include "output/Exporter.h"

#include <algorithm>

namespace {

// The system's ANSI code page, in which the files' titles are written.
constexpr int AnsiCharset = 1;

// Bits above the sixteenth are dropped. The value 0x1234 becomes the bytes 34 12.
void putU16(std::string &bytes, uint32_t value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

void putI32(std::string &bytes, int32_t value)
{
    // The shift works on unsigned bits, so a negative value keeps its two's-complement pattern: -1
    // gives four bytes FF.
    const auto bits = static_cast<uint32_t>(value);
    putU16(bytes, bits & 0xFFFF);
    putU16(bytes, bits >> 16);
}

std::string title(const std::u16string &text)
{
    return WideToAnsi(text, AnsiCharset);
}

// A clue as one line in the clue font's character set, its word-length format in brackets.
std::string clueText(const TGrid &grid, const TClue &clue)
{
    std::string text = WideToAnsi(Utf8ToWide(grid.ClueTextLine(clue)), grid.ClueFont.Charset);
    if (!clue.Format.empty())
        text += " (" + clue.Format + ")";
    return text;
}

void checkSide(const TGrid &grid, int maxSide)
{
    // The longer side decides: a 40 by 10 grid is refused where the limit is 39.
    if (std::max(grid.Width(), grid.Height()) > maxSide)
        throw EExportError("Unsupported size");
}

// --- .puz ---------------------------------------------------------------------------------

uint16_t checksum(std::string_view bytes, uint16_t sum)
{
    // The sum is rotated right by one bit before each byte is added, so the order of the bytes
    // counts and not just their total. From a sum of 1, the byte 2 gives 0x8000 + 2 = 0x8002.
    for (const char c : bytes) {
        sum = (sum & 1) ? static_cast<uint16_t>((sum >> 1) | 0x8000)
                        : static_cast<uint16_t>(sum >> 1);
        // The addition wraps at 16 bits. The byte is read as unsigned, since a signed character
        // above 127 would subtract.
        sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
    }
    return sum;
}

// A zero byte ends each text in the file, so one inside a text would cut it short and shift the
// texts after it.
std::string withoutNul(std::string text)
{
    std::erase(text, '\0');
    return text;
}

struct TPuzTexts
{
    std::string Title, Author, Copyright, Notes;
    std::vector<std::string> Clues;
};

// The checksum of the texts: the titles and notes with their ends, the clues without.
uint16_t textChecksum(const TPuzTexts &texts, uint16_t sum)
{
    // An empty text adds nothing, not even its end, because a zero byte would still rotate the
    // sum.
    for (const std::string *text : {&texts.Title, &texts.Author, &texts.Copyright})
        if (!text->empty())
            sum = checksum(*text + '\0', sum);
    for (const std::string &clue : texts.Clues)
        sum = checksum(clue, sum);
    if (!texts.Notes.empty())
        sum = checksum(texts.Notes + '\0', sum);
    return sum;
}

void refuseWhatPuzCannotHold(const TGrid &grid)
{
    if (grid.HasBars() || grid.HasMultiLetterSquares())
        RaiseUnsupportedFeature("squares types or bars");
    for (int i = 0; i < grid.SquareCount(); ++i)
        if (grid.SquareAtIndex(i).IsEmptyLetterSquare())
            RaiseUnsupportedFeature("empty squares");
}

// The solution and the empty player grid, row by row.
void puzGrids(const TGrid &grid, std::string &solution, std::string &player)
{
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        // A letter square, a block and a square outside the grid, with the letter A, give "A.:" in
        // the solution and "-.:" in the player grid.
        const char c = !square.IsInGrid() ? ':' : square.IsLetterSquare() ? square.Letter : '.';
        solution += c;
        player += square.IsLetterSquare() ? '-' : c;
    }
}

TPuzTexts puzTexts(const TGrid &grid)
{
    // Zero bytes are taken out here, once, so that the checksums and the written file work on the
    // same texts.
    TPuzTexts texts{withoutNul(title(grid.Title)),
                    withoutNul(title(grid.Author)),
                    withoutNul(title(grid.Copyright)),
                    withoutNul(title(grid.Description)),
                    {}};
    // The file stores no clue numbers: a reader pairs the texts with the word starts in exactly
    // this order.
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown}) {
            const TSquare &square = grid.SquareAtIndex(i);
            if (!square.StartsWord(d))
                continue;
            const TClue *clue = square.Clue(d);
            // A word without a clue still gets an empty entry. Leaving it out would move each
            // later clue to the wrong word.
            texts.Clues.push_back(clue ? withoutNul(clueText(grid, *clue)) : std::string());
        }
    return texts;
}

} // namespace

std::string BuildPuzFile(const TGrid &grid)
{
    checkSide(grid, MaxPuzSide);
    refuseWhatPuzCannotHold(grid);
    std::string solution, player;
    puzGrids(grid, solution, player);
    const TPuzTexts texts = puzTexts(grid);

    std::string board; // width, height, clue count, puzzle type (normal), not scrambled
    // The size check above keeps both sides within one byte.
    board += static_cast<char>(grid.Width());
    board += static_cast<char>(grid.Height());
    putU16(board, static_cast<uint32_t>(texts.Clues.size()));
    putU16(board, 1);
    putU16(board, 0);
    // This sum covers just the eight bytes of the board block, so it must be taken once the block
    // is complete.
    const uint16_t boardSum = checksum(board, 0);
    const uint16_t solutionSum = checksum(solution, 0);
    const uint16_t playerSum = checksum(player, 0);
    const uint16_t textSum = textChecksum(texts, 0);
    // Here one sum runs on from board to solution, player grid and texts, whereas the four sums
    // above each start at 0.
    const uint16_t fileSum = textChecksum(texts, checksum(player, checksum(solution, boardSum)));
    const uint16_t parts[4] = {boardSum, solutionSum, playerSum, textSum};
    const char mask[] = "ICHEATED";

    std::string file;
    putU16(file, fileSum);
    file += std::string("ACROSS&DOWN", 11) + '\0';
    putU16(file, boardSum);
    // The low bytes of the four sums are masked with the first four letters, then the high bytes
    // with the last four. A sum whose low byte is 0 shows the mask letter itself.
    for (int i = 0; i < 4; ++i)
        file += static_cast<char>(mask[i] ^ (parts[i] & 0xFF));
    for (int i = 0; i < 4; ++i)
        file += static_cast<char>(mask[i + 4] ^ (parts[i] >> 8));
    file += std::string("1.3", 3) + '\0';
    file += std::string(2, '\0');  // reserved
    putU16(file, 0);               // checksum of a scrambled solution: none
    file += std::string(12, '\0'); // reserved
    // The board block completes a header of 52 bytes; the two grids follow with one byte per
    // square.
    file += board + solution + player;
    // Empty texts write their end here, unlike in the checksum, as a reader finds each text by
    // counting the ends.
    for (const std::string *text : {&texts.Title, &texts.Author, &texts.Copyright})
        file += *text + '\0';
    for (const std::string &clue : texts.Clues)
        file += clue + '\0';
    file += texts.Notes + '\0';
    return file;
}

// --- .cmo ---------------------------------------------------------------------------------

namespace {

constexpr size_t MaxFieldBytes = 255;
constexpr size_t CellRecordBytes = 34;
constexpr size_t CellLetterOffset = 16;

void putString(std::string &bytes, const std::string &text)
{
    // The length goes into a single byte, so the cut must come first: 300 bytes uncut would be
    // announced as 44.
    const std::string field = text.substr(0, MaxFieldBytes);
    bytes += static_cast<char>(field.size());
    bytes += field;
}

std::string cmoCell(const TGrid &grid, const TSquare &square)
{
    // Bars are kept on the left and top edges, so the right and lower neighbours are asked for
    // this square's other two. In the last column or row this reaches one past the edge, and
    // GetSquare has to return a square there too.
    const TSquare &right = grid.GetSquare(square.Col() + 1, square.Row());
    const TSquare &below = grid.GetSquare(square.Col(), square.Row() + 1);
    std::string record;
    putI32(record, square.IsInGrid() && !square.IsLetterSquare() ? 1 : 0);
    putI32(record, square.IsInGrid() ? 1 : 0);
    putI32(record, right.LeftBar ? 1 : 0);
    putI32(record, below.TopBar ? 1 : 0);
    // The four numbers fill bytes 0 to 15, which puts the letter directly behind them. What is not
    // set stays zero.
    record.resize(CellRecordBytes, '\0');
    if (square.HasLetter())
        record[CellLetterOffset] = square.Letter;
    return record + '\0';
}

std::string squareNumber(const TGrid &grid, int x, int y)
{
    // Coordinates count from 1 and the index from 0: column 3 of row 2 in a grid 15 wide is 15 + 3
    // - 1 = 17.
    return grid.StandardNumberAt((y - 1) * grid.Width() + x - 1);
}

// The head of linked entries names the later members before its own text. A chain from a
// damaged file may loop: no more members are named than the grid has entries.
std::string linkReference(const TGrid &grid, const TClue &head)
{
    // Each member ends in a comma and the last comma turns into a full stop, as in ", 5 down, 9
    // across. " before the head's text.
    std::string reference = ",";
    const TLink *link = head.Link.get();
    for (int named = 0; link && link->HasNext() && named < 2 * grid.SquareCount(); ++named) {
        const TWordDirection d = link->NextDir;
        reference += " " + squareNumber(grid, link->NextX, link->NextY) +
                     (d == wdAcross ? " across," : " down,");
        const TClue *clue = grid.GetSquare(link->NextX, link->NextY).Clue(d);
        // A member without a clue ends the walk after it has been named.
        link = clue ? clue->Link.get() : nullptr;
    }
    reference.back() = '.';
    return reference + " ";
}

std::string cmoClue(const TGrid &grid, const TSquare &square, TWordDirection d)
{
    const TClue *clue = square.Clue(d);
    if (!clue)
        return "unclued";
    if (clue->IsLaterMember()) {
        TWordDirection headDirection = d;
        // If the search for the head throws EQvError, the clue gets a reference without a number
        // and the export goes on.
        try {
            const TPoint head = FindLinkChainStart(grid, *clue->Link, headDirection);
            return "(see " + squareNumber(grid, head.X, head.Y) + ")";
        } catch (const EQvError &) {
            return "(see )";
        }
    }
    const std::string text = clueText(grid, *clue);
    return clue->Link && clue->Link->HasNext() ? linkReference(grid, *clue) + text : text;
}

} // namespace

std::string BuildCmoFile(const TGrid &grid)
{
    checkSide(grid, 255);
    std::string file;
    putString(file, "Crossword Maestro");
    // The last three strings have no initialiser and go out as empty fields, so the file has eight
    // in any case.
    const std::string strings[8] = {"", title(grid.Title), title(grid.Copyright),
                                    title(grid.Author), title(grid.Description)};
    for (const std::string &text : strings)
        putString(file, text);
    file += std::string(24, '\0');
    putI32(file, grid.Width());
    putI32(file, grid.Height());
    file += std::string(8, '\0');
    for (int i = 0; i < grid.SquareCount(); ++i)
        file += cmoCell(grid, grid.SquareAtIndex(i));
    for (const TWordDirection d : {wdAcross, wdDown})
        for (int i = 0; i < grid.SquareCount(); ++i) {
            const TSquare &square = grid.SquareAtIndex(i);
            if (!square.StartsWord(d))
                continue;
            putString(file, cmoClue(grid, square, d));
            file += std::string(12, '\0');
            file += std::string(3, '\0');
        }
    return file;
}
