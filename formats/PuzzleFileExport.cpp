#include "formats/PuzzleFileExport.h"

#include "common/Charsets.h"
#include "formats/ExportError.h"
#include "model/Grid.h"
#include "model/GridInfo.h"
#include "model/LinkChain.h"
#include "model/PuzSections.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The system's ANSI code page, in which the files' titles are written.
constexpr int AnsiCharset = 1;

void putU16(std::string &bytes, uint32_t value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

void putI32(std::string &bytes, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    putU16(bytes, bits & 0xFFFF);
    putU16(bytes, bits >> 16);
}

std::string title(const std::u16string &text)
{
    return WideToAnsi(text, AnsiCharset);
}

// A clue as one line in the clue font's character set, its word-length format in brackets
// unless left out.
std::string clueText(const TGrid &grid, const TClue &clue, bool withFormat = true)
{
    std::string text =
        WideToAnsi(Utf8ToWide(grid.ClueTextLine(clue)), grid.ClueSettings.ClueFont.Charset);
    if (withFormat && !clue.Format.empty())
        text += " (" + clue.Format + ")";
    return text;
}

void checkSide(const TGrid &grid, int maxSide)
{
    if (std::max(grid.Width(), grid.Height()) > maxSide)
        throw EExportError("Unsupported size");
}

// --- .puz ---------------------------------------------------------------------------------

constexpr uint16_t PuzzleTypeNormal = 1;
constexpr uint16_t PuzzleTypeDiagramless = 0x0401;
constexpr uint16_t StateRestricted = 2;
constexpr uint16_t StateScrambled = 4;
constexpr uint8_t CircledFlag = 0x80;
// A rebus square names its table entry by the entry's key plus one, in one byte.
constexpr size_t MaxRebusTexts = 254;
constexpr int MinScrambleKey = 1000;
constexpr int MaxScrambleKey = 9999;

uint16_t checksum(std::string_view bytes, uint16_t sum)
{
    for (const char c : bytes) {
        sum = (sum & 1) ? static_cast<uint16_t>((sum >> 1) | 0x8000)
                        : static_cast<uint16_t>(sum >> 1);
        sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
    }
    return sum;
}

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
    if (grid.HasBars())
        RaiseUnsupportedFeature("squares types or bars");
    for (int i = 0; i < grid.SquareCount(); ++i)
        if (grid.SquareAtIndex(i).IsEmptyLetterSquare())
            RaiseUnsupportedFeature("empty squares");
}

// The mark of a block in the file's solution: a diagramless puzzle marks its blocks ":".
char puzBlock(const TGrid &grid)
{
    return grid.PuzFileForm.Diagramless ? ':' : '.';
}

// The file's solution: a letter square holds its letter (the first of a rebus), a block its
// mark, a square outside the grid ":".
std::string puzSolution(const TGrid &grid)
{
    std::string solution;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        solution += !square.IsInGrid()        ? ':'
                    : square.IsLetterSquare() ? square.Letter
                                              : puzBlock(grid);
    }
    return solution;
}

std::string emptyPlayerGrid(const std::string &solution)
{
    std::string player = solution;
    for (char &c : player)
        if (c != '.' && c != ':')
            c = '-';
    return player;
}

// A text in the form the program's readers give back, its line breaks as the Windows programs
// that read these files break lines.
std::u16string writtenInfoText(const std::u16string &text, TInfoTextForm form)
{
    return TidyInfoText(text, form, u"\r\n");
}

// A text as the file's version writes it: UTF-8 in version 2, else the ANSI code page.
std::string puzTitle(const TGrid &grid, const std::u16string &text, TInfoTextForm form)
{
    const std::u16string written = writtenInfoText(text, form);
    return withoutNul(grid.PuzFileForm.Utf8 ? WideToUtf8(written) : title(written));
}

std::string puzClue(const TGrid &grid, const TClue &clue)
{
    if (!grid.PuzFileForm.Utf8)
        return withoutNul(clueText(grid, clue));
    std::string text = grid.ClueTextLine(clue);
    if (!clue.Format.empty())
        text += " (" + WideToUtf8(grid.ClueTextToWide(clue.Format)) + ")";
    return withoutNul(text);
}

TPuzTexts puzTexts(const TGrid &grid)
{
    TPuzTexts texts{puzTitle(grid, grid.Info.Title, TInfoTextForm::OneLine),
                    puzTitle(grid, grid.Info.Author, TInfoTextForm::OneLine),
                    puzTitle(grid, grid.Info.Copyright, TInfoTextForm::OneLine),
                    puzTitle(grid, grid.Info.Description, TInfoTextForm::Lines),
                    {}};
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown}) {
            const TSquare &square = grid.SquareAtIndex(i);
            if (!square.StartsWord(d))
                continue;
            const TClue *clue = square.Clue(d);
            texts.Clues.push_back(clue ? puzClue(grid, *clue) : std::string());
        }
    return texts;
}

// An extra section: its tag, the data's length and checksum, the data and a NUL.
std::string puzSection(const char *tag, const std::string &data)
{
    std::string section(tag, 4);
    putU16(section, static_cast<uint32_t>(data.size()));
    putU16(section, checksum(data, 0));
    return section + data + '\0';
}

// The rebus squares (GRBS: one byte a square, the table key plus one) and their table (RTBL:
// " 0:HEART; 1:CLUB;"), one key for each different text; nothing when no square has a rebus.
std::string rebusSections(const TGrid &grid)
{
    std::vector<std::string> texts;
    std::string squares(static_cast<size_t>(grid.SquareCount()), '\0');
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        if (!square.IsLetterSquare() || square.EntryText.size() < 2)
            continue;
        if (square.EntryText.find_first_of(";:") != std::string::npos ||
            square.EntryText.find('\0') != std::string::npos)
            RaiseUnsupportedFeature("rebus squares with \";\" or \":\"");
        const std::string text =
            grid.PuzFileForm.Utf8 ? grid.GridTextToUtf8(square.EntryText) : square.EntryText;
        auto found = std::find(texts.begin(), texts.end(), text);
        if (found == texts.end()) {
            if (texts.size() == MaxRebusTexts)
                RaiseUnsupportedFeature("more than 254 different rebus squares");
            found = texts.insert(texts.end(), text);
        }
        squares[static_cast<size_t>(i)] = static_cast<char>(found - texts.begin() + 1);
    }
    if (texts.empty())
        return {};
    std::string table;
    for (size_t key = 0; key < texts.size(); ++key)
        table += (key < 10 ? " " : "") + std::to_string(key) + ":" + texts[key] + ";";
    return puzSection("GRBS", squares) + puzSection("RTBL", table);
}

// The circled squares (GEXT: one flag byte a square); nothing when no square is circled.
std::string circleSection(const TGrid &grid)
{
    std::string flags(static_cast<size_t>(grid.SquareCount()), '\0');
    bool any = false;
    for (int i = 0; i < grid.SquareCount(); ++i)
        if (grid.SquareAtIndex(i).IsLetterSquare() && grid.SquareAtIndex(i).Circle != 0) {
            flags[static_cast<size_t>(i)] = static_cast<char>(CircledFlag);
            any = true;
        }
    return any ? puzSection("GEXT", flags) : std::string();
}

// The squares of a solution down the columns, left to right, without the blocks: the order in
// which the file's scrambling and its check of a scrambled solution read them. Solving programs
// pass over the block mark of the puzzle's type alone, so any other square counts as a letter.
std::vector<size_t> lettersByColumn(const std::string &solution, const TGrid &grid)
{
    std::vector<size_t> places;
    for (int x = 0; x < grid.Width(); ++x)
        for (int y = 0; y < grid.Height(); ++y) {
            const size_t at = static_cast<size_t>(y) * grid.Width() + x;
            if (solution[at] != puzBlock(grid))
                places.push_back(at);
        }
    return places;
}

std::array<int, 4> keyDigits(int key)
{
    if (key < MinScrambleKey || key > MaxScrambleKey)
        throw ECaptionedError("The key for scrambling the solution must be a number of four "
                              "digits, from 1000 to 9999.",
                              "Error");
    return {key / 1000, key / 100 % 10, key / 10 % 10, key % 10};
}

// Four rounds, one for each digit of the key: every letter moves on in the alphabet by the
// key's digits in turn, the letters are cut at the round's digit, and the two halves are
// interleaved like cards, the second half first.
std::string scrambleLetters(std::string letters, const std::array<int, 4> &key)
{
    for (const int digit : key) {
        for (size_t j = 0; j < letters.size(); ++j)
            letters[j] = static_cast<char>('A' + (letters[j] - 'A' + key[j % 4]) % 26);
        const size_t cut = std::min(static_cast<size_t>(digit), letters.size());
        std::rotate(letters.begin(), letters.begin() + static_cast<std::ptrdiff_t>(cut),
                    letters.end());
        const size_t half = letters.size() / 2;
        std::string shuffled;
        for (size_t j = 0; j < half; ++j) {
            shuffled += letters[half + j];
            shuffled += letters[j];
        }
        if (letters.size() % 2 != 0)
            shuffled += letters.back();
        letters = std::move(shuffled);
    }
    return letters;
}

struct TPuzSolution
{
    std::string Letters;
    uint16_t State = 0;
    uint16_t ScrambledChecksum = 0;
};

// A solution scrambled with the key, and the checksum of the letters before scrambling.
TPuzSolution scrambledSolution(const std::string &solution, const TGrid &grid, int key)
{
    const std::array<int, 4> digits = keyDigits(key);
    const std::vector<size_t> places = lettersByColumn(solution, grid);
    std::string letters;
    for (const size_t at : places) {
        if (solution[at] < 'A' || solution[at] > 'Z')
            throw ECaptionedError("Only a solution of the letters A to Z can be scrambled.",
                                  "Error");
        letters += solution[at];
    }
    const std::string scrambled = scrambleLetters(letters, digits);
    TPuzSolution result{solution, StateScrambled, checksum(letters, 0)};
    for (size_t j = 0; j < places.size(); ++j)
        result.Letters[places[j]] = scrambled[j];
    return result;
}

// A puzzle opened from a locked file knows only the file's scrambled solution: it is written
// as it came, with its checksum, while the grid still has the file's shape and no letter of
// its own. A solution of "?" would tell every solver that each answer is wrong.
std::optional<TPuzSolution> keptLockedSolution(const TGrid &grid, const std::string &solution)
{
    const TLockedPuzSolution &locked = grid.LockedPuzSolution;
    bool unknown = false, known = false;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        if (square.IsLetterSquare())
            (square.Letter == '?' ? unknown : known) = true;
    }
    if (!unknown)
        return std::nullopt;
    bool sameShape = !known && locked.Solution.size() == solution.size();
    for (size_t i = 0; sameShape && i < solution.size(); ++i) {
        const bool letter = solution[i] != '.' && solution[i] != ':';
        sameShape = letter ? locked.Solution[i] != '.' && locked.Solution[i] != ':'
                           : locked.Solution[i] == solution[i];
    }
    if (!sameShape)
        throw ECaptionedError("The solution to this puzzle is restricted: its letters are not "
                              "known, so it cannot be exported to this file format.",
                              "Error");
    return TPuzSolution{locked.Solution, StateScrambled, locked.Checksum};
}

TPuzSolution puzSolutionToWrite(const TGrid &grid, const TPuzExportOptions &options)
{
    const std::string solution = puzSolution(grid);
    if (std::optional<TPuzSolution> kept = keptLockedSolution(grid, solution))
        return *kept;
    if (options.Scramble)
        return scrambledSolution(solution, grid, options.ScrambleKey);
    return {solution, options.Restrict ? StateRestricted : uint16_t{0}, 0};
}

bool isSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// Adds the characters of the text that the character set lacks, each once.
void addUnwritable(std::u16string_view text, int charset, std::u16string &lacking)
{
    for (size_t at = 0; at < text.size();) {
        const size_t length =
            isSurrogate(text[at]) && at + 1 < text.size() && isSurrogate(text[at + 1]) ? 2 : 1;
        const std::u16string_view character = text.substr(at, length);
        if (!CanEncodeInCharset(character, charset) &&
            lacking.find(character) == std::u16string::npos)
            lacking += std::u16string(character) + u' ';
        at += length;
    }
}

} // namespace

std::u16string PuzUnwritableCharacters(const TGrid &grid)
{
    std::u16string lacking;
    if (grid.PuzFileForm.Utf8)
        return lacking;
    const std::pair<const std::u16string *, TInfoTextForm> texts[] = {
        {&grid.Info.Title, TInfoTextForm::OneLine},
        {&grid.Info.Author, TInfoTextForm::OneLine},
        {&grid.Info.Copyright, TInfoTextForm::OneLine},
        {&grid.Info.Description, TInfoTextForm::Lines}};
    for (const auto &[text, form] : texts)
        addUnwritable(writtenInfoText(*text, form), AnsiCharset, lacking);
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (const TClue *clue = grid.SquareAtIndex(i).Clue(d);
                clue && grid.SquareAtIndex(i).StartsWord(d))
                addUnwritable(Utf8ToWide(grid.ClueTextLine(*clue)),
                              grid.ClueSettings.ClueFont.Charset, lacking);
    if (!lacking.empty())
        lacking.pop_back();
    return lacking;
}

std::string BuildPuzFile(const TGrid &grid, const TPuzExportOptions &options)
{
    checkSide(grid, MaxPuzSide);
    refuseWhatPuzCannotHold(grid);
    const std::string extras = rebusSections(grid) + circleSection(grid);
    const TPuzSolution solution = puzSolutionToWrite(grid, options);
    const std::string player = emptyPlayerGrid(solution.Letters);
    const TPuzTexts texts = puzTexts(grid);

    std::string board; // width, height, clue count, puzzle type, solution state
    board += static_cast<char>(grid.Width());
    board += static_cast<char>(grid.Height());
    putU16(board, static_cast<uint32_t>(texts.Clues.size()));
    putU16(board, grid.PuzFileForm.Diagramless ? PuzzleTypeDiagramless : PuzzleTypeNormal);
    putU16(board, solution.State);
    const uint16_t boardSum = checksum(board, 0);
    const uint16_t solutionSum = checksum(solution.Letters, 0);
    const uint16_t playerSum = checksum(player, 0);
    const uint16_t textSum = textChecksum(texts, 0);
    const uint16_t fileSum =
        textChecksum(texts, checksum(player, checksum(solution.Letters, boardSum)));
    const uint16_t parts[4] = {boardSum, solutionSum, playerSum, textSum};
    const char mask[] = "ICHEATED";

    std::string file;
    putU16(file, fileSum);
    file += std::string("ACROSS&DOWN", 11) + '\0';
    putU16(file, boardSum);
    for (int i = 0; i < 4; ++i)
        file += static_cast<char>(mask[i] ^ (parts[i] & 0xFF));
    for (int i = 0; i < 4; ++i)
        file += static_cast<char>(mask[i + 4] ^ (parts[i] >> 8));
    file += std::string(grid.PuzFileForm.Utf8 ? "2.0" : "1.3", 3) + '\0';
    file += std::string(2, '\0'); // reserved
    putU16(file, solution.ScrambledChecksum);
    file += std::string(12, '\0'); // reserved
    file += board + solution.Letters + player;
    for (const std::string *text : {&texts.Title, &texts.Author, &texts.Copyright})
        file += *text + '\0';
    for (const std::string &clue : texts.Clues)
        file += clue + '\0';
    file += texts.Notes + '\0';
    return file + extras;
}

// --- .cmo ---------------------------------------------------------------------------------

namespace {

constexpr size_t MaxFieldBytes = 255;
constexpr size_t CellRecordBytes = 34;
constexpr size_t CellLetterOffset = 16;

void putString(std::string &bytes, const std::string &text)
{
    const std::string field = text.substr(0, MaxFieldBytes);
    bytes += static_cast<char>(field.size());
    bytes += field;
}

std::string cmoCell(const TGrid &grid, const TSquare &square, const TCmoExportOptions &options)
{
    const TSquare &right = grid.GetSquare(square.Col() + 1, square.Row());
    const TSquare &below = grid.GetSquare(square.Col(), square.Row() + 1);
    std::string record;
    putI32(record, square.IsInGrid() && !square.IsLetterSquare() ? 1 : 0);
    putI32(record, square.IsInGrid() ? 1 : 0);
    putI32(record, right.LeftBar ? 1 : 0);
    putI32(record, below.TopBar ? 1 : 0);
    record.resize(CellRecordBytes, '\0');
    if (square.HasLetter() && !options.Restrict)
        record[CellLetterOffset] = square.Letter;
    return record + '\0';
}

std::string squareNumber(const TGrid &grid, int x, int y)
{
    return grid.StandardNumberAt((y - 1) * grid.Width() + x - 1);
}

// The head of linked entries names the later members before its own text. A chain from a
// damaged file may loop: no more members are named than the grid has entries.
std::string linkReference(const TGrid &grid, const TClue &head)
{
    std::string reference = ",";
    const TLink *link = head.Link.get();
    for (int named = 0; link && link->HasNext() && named < 2 * grid.SquareCount(); ++named) {
        const TWordDirection d = link->NextDir;
        reference += " " + squareNumber(grid, link->NextX, link->NextY) +
                     (d == wdAcross ? " across," : " down,");
        const TClue *clue = grid.GetSquare(link->NextX, link->NextY).Clue(d);
        link = clue ? clue->Link.get() : nullptr;
    }
    reference.back() = '.';
    return reference + " ";
}

std::string cmoClue(const TGrid &grid, const TSquare &square, TWordDirection d,
                    const TCmoExportOptions &options)
{
    const TClue *clue = square.Clue(d);
    if (!clue)
        return "unclued";
    if (clue->IsLaterMember()) {
        TWordDirection headDirection = d;
        try {
            const TPoint head = FindLinkChainStart(grid, *clue->Link, headDirection);
            return "(see " + squareNumber(grid, head.X, head.Y) + ")";
        } catch (const EQvError &) {
            return "(see )";
        }
    }
    const std::string text = clueText(grid, *clue, options.Cryptic);
    return clue->Link && clue->Link->HasNext() ? linkReference(grid, *clue) + text : text;
}

// What the file's fields and cells cannot hold of the puzzle, one line each.
class TCmoLosses
{
public:
    void Field(const std::string &text, const char *name)
    {
        if (text.size() > MaxFieldBytes)
            lines_.push_back(std::string("the ") + name + " was cut to 255 characters");
    }
    void Count(int count, const char *what)
    {
        if (count > 0)
            lines_.push_back(std::to_string(count) + " " + what);
    }
    std::vector<std::string> Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

void noteSquareLosses(const TGrid &grid, TCmoLosses &losses)
{
    int circles = 0, rebus = 0;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        if (!square.IsLetterSquare())
            continue;
        circles += square.Circle != 0;
        rebus += square.EntryText.size() > 1;
    }
    losses.Count(circles, circles == 1 ? "circled square lost its circle"
                                       : "circled squares lost their circles");
    losses.Count(rebus, rebus == 1 ? "square of several letters keeps only its first letter"
                                   : "squares of several letters keep only their first letter");
}

} // namespace

TCmoFile BuildCmoFile(const TGrid &grid, const TCmoExportOptions &options)
{
    checkSide(grid, 255);
    if (grid.HasBars() && !options.Barred)
        throw ECaptionedError("The grid has bars: choose \"Barred crossword\" to export them.",
                              "Error");
    TCmoLosses losses;
    std::string file;
    putString(file, "Crossword Maestro");
    const auto text = [](const std::u16string &field, TInfoTextForm form) {
        return title(writtenInfoText(field, form));
    };
    const std::string strings[8] = {"", text(grid.Info.Title, TInfoTextForm::OneLine),
                                    text(grid.Info.Copyright, TInfoTextForm::OneLine),
                                    text(grid.Info.Author, TInfoTextForm::OneLine),
                                    text(grid.Info.Description, TInfoTextForm::Lines)};
    const char *const names[8] = {"", "title", "copyright", "author", "description"};
    for (int i = 0; i < 8; ++i) {
        losses.Field(strings[i], names[i]);
        putString(file, strings[i]);
    }
    file += std::string(24, '\0');
    putI32(file, grid.Width());
    putI32(file, grid.Height());
    file += std::string(8, '\0');
    for (int i = 0; i < grid.SquareCount(); ++i)
        file += cmoCell(grid, grid.SquareAtIndex(i), options);
    noteSquareLosses(grid, losses);
    int cutClues = 0;
    for (const TWordDirection d : {wdAcross, wdDown})
        for (int i = 0; i < grid.SquareCount(); ++i) {
            const TSquare &square = grid.SquareAtIndex(i);
            if (!square.StartsWord(d))
                continue;
            const std::string clue = cmoClue(grid, square, d, options);
            cutClues += clue.size() > MaxFieldBytes;
            putString(file, clue);
            file += std::string(12, '\0');
            file += std::string(3, '\0');
        }
    losses.Count(cutClues, cutClues == 1 ? "clue was cut to 255 characters"
                                         : "clues were cut to 255 characters");
    return {file, losses.Lines()};
}
