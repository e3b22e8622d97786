#include "formats/TextImport.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/TextUtils.h"
#include "model/Grid.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view BlockCharacters = "#$%*.;~";
// The system's ANSI code page, in which the file's texts are written.
constexpr int AnsiCharset = 1;

// The file's lines end at CR LF, CR or LF; a vertical tab or a form feed stays inside its line.
std::vector<std::string> trimmedLines(const std::string &data)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < data.size()) {
        const size_t end = std::min(data.find_first_of("\r\n", at), data.size());
        lines.emplace_back(TrimBlanksAndControls(std::string_view(data).substr(at, end - at)));
        at = end + (data.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// Each line holds one field, so a tab or a line break inside it stands between two words.
std::vector<std::string> oneLineEach(std::vector<std::string> lines)
{
    for (std::string &line : lines)
        line = OneLineText(line);
    return lines;
}

struct TextTitles
{
    std::string Title;
    std::string Author;
    std::string Copyright;
};

// Each tag is a line of its own with the value on the line after it.
TextTitles readTitles(const std::vector<std::string> &lines)
{
    TextTitles titles;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] == "<TITLE>")
            titles.Title = lines[i + 1];
        else if (lines[i] == "<AUTHOR>")
            titles.Author = lines[i + 1].starts_with("By ") ? lines[i + 1].substr(3) : lines[i + 1];
        else if (lines[i] == "<COPYRIGHT>")
            titles.Copyright = lines[i + 1];
    }
    return titles;
}

bool isTag(const std::string &line)
{
    return line.size() > 2 && line.front() == '<' && line.back() == '>';
}

std::string upperAscii(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Version 2 of the format names itself on its first line; its sections all start with tags.
bool isVersion2(const std::vector<std::string> &lines)
{
    const auto first = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string &line) { return !line.empty(); });
    return first != lines.end() && upperAscii(*first) == "<ACROSS PUZZLE V2>";
}

// The lines of a tagged section, up to the next tag; none when the tag is missing.
std::vector<std::string> sectionLines(const std::vector<std::string> &lines, const char *tag)
{
    auto at = std::find_if(lines.begin(), lines.end(),
                           [&](const std::string &line) { return upperAscii(line) == tag; });
    if (at == lines.end())
        return {};
    const auto end = std::find_if(at + 1, lines.end(), isTag);
    return {at + 1, end};
}

// A line of the grid: a tag such as "<GRID>" or "<ACROSS>" is none, whatever its length.
bool isGridLine(const std::string &line, size_t width)
{
    return !line.empty() && line.size() == width && !isTag(line);
}

// The first of three grid lines of the same length.
std::optional<size_t> findGridStart(const std::vector<std::string> &lines)
{
    for (size_t n = 0; n + 2 < lines.size(); ++n)
        if (isGridLine(lines[n], lines[n].size()) && isGridLine(lines[n + 1], lines[n].size()) &&
            isGridLine(lines[n + 2], lines[n].size()))
            return n;
    return std::nullopt;
}

int gridHeight(const std::vector<std::string> &lines, size_t start)
{
    size_t end = start;
    while (end < lines.size() && isGridLine(lines[end], lines[start].size()))
        ++end;
    return static_cast<int>(end - start);
}

struct RebusEntry
{
    std::string Text;
    char Letter = 0;
};

// The REBUS section of version 2: lines "key:TEXT:L", where the one-character key stands in the
// grid for a square of the text and L is the letter that square holds (the text's first when
// left out); a line "MARK;" makes the grid's lower-case letters circled squares.
struct TextRebus
{
    std::map<char, RebusEntry> Keys;
    bool MarkCircles = false;
};

TextRebus readRebus(const std::vector<std::string> &lines)
{
    TextRebus rebus;
    for (const std::string &line : sectionLines(lines, "<REBUS>")) {
        if (upperAscii(line) == "MARK;") {
            rebus.MarkCircles = true;
            continue;
        }
        const size_t colon = line.find(':');
        const size_t second = line.find(':', colon + 1);
        if (colon != 1 || second == colon + 1 || line.size() == 2)
            continue;
        RebusEntry entry;
        entry.Text = line.substr(2, second == std::string::npos ? std::string::npos : second - 2);
        RequireRebusTextLength(entry.Text);
        const std::string letter = second == std::string::npos ? "" : line.substr(second + 1);
        entry.Letter = letter.empty() ? entry.Text.front() : letter.front();
        rebus.Keys[line.front()] = entry;
    }
    return rebus;
}

// A rebus key or a marked letter of version 2.
bool fillRebusSquare(TGrid &grid, TSquare &square, char c, const TextRebus &rebus)
{
    if (const auto key = rebus.Keys.find(c); key != rebus.Keys.end()) {
        grid.SetLetter(key->second.Letter, square);
        square.SetEntryText(key->second.Text);
        return true;
    }
    if (!rebus.MarkCircles || c < 'a' || c > 'z')
        return false;
    grid.SetLetter(static_cast<char>(c - 'a' + 'A'), square);
    square.SetCircle(true);
    return true;
}

// A blank or "?" keeps the template's square.
void fillSquares(TGrid &grid, const std::vector<std::string> &lines, size_t start,
                 const TextRebus &rebus)
{
    for (int y = 1; y <= grid.Height(); ++y)
        for (int x = 1; x <= grid.Width(); ++x) {
            const char c = lines[start + y - 1][x - 1];
            TSquare &square = *grid.SquareAt(x, y);
            if (c == ' ' || c == '?' || fillRebusSquare(grid, square, c, rebus))
                continue;
            if (BlockCharacters.find(c) != std::string_view::npos)
                grid.MakeBlock(square);
            else if (c == ':')
                grid.MakeVoid(square);
            else
                grid.SetLetter(c, square);
        }
}

bool startsClues(const std::string &line)
{
    const std::string upper = upperAscii(line);
    const size_t at = upper.find("ACROSS");
    return at != std::string::npos &&
           std::none_of(upper.begin(), upper.begin() + static_cast<std::ptrdiff_t>(at),
                        [](char c) { return c >= '0' && c <= '9'; });
}

std::string joinedNotes(std::vector<std::string>::const_iterator begin,
                        std::vector<std::string>::const_iterator end)
{
    std::string notes;
    for (auto line = begin; line != end; ++line)
        notes += (notes.empty() ? "" : "\r\n") + *line;
    return std::string(TrimBlanksAndControls(notes));
}

void setTitles(TGrid &grid, const TextTitles &titles)
{
    if (titles.Title.empty() && titles.Author.empty() && titles.Copyright.empty())
        return;
    grid.Info.Title = AnsiToWide(titles.Title, AnsiCharset);
    grid.Info.Author = AnsiToWide(titles.Author, AnsiCharset);
    grid.Info.Copyright = AnsiToWide(titles.Copyright, AnsiCharset);
}

} // namespace

TImportResult ImportTextPuzzle(TImportTarget &target, const TImportRequest &request)
{
    return ImportTextData(target, request, ReadImportFile(request.FileName));
}

TImportResult ImportTextData(TImportTarget &target, const TImportRequest &request,
                             const std::string &data)
{
    const std::vector<std::string> fileLines = trimmedLines(data);
    const std::vector<std::string> lines = oneLineEach(fileLines);
    const bool version2 = isVersion2(lines);
    const TextTitles titles = readTitles(lines);
    const std::optional<size_t> start = findGridStart(lines);
    if (!start)
        RaiseInvalidTextFormat();
    const int width = static_cast<int>(lines[*start].size());
    const int height = gridHeight(lines, *start);

    TImportSession session(target, request);
    TGrid &grid = session.Begin(width, height);
    setTitles(grid, titles);
    fillSquares(grid, lines, *start, version2 ? readRebus(lines) : TextRebus());
    const auto clues = std::find_if(lines.begin() + *start + height, lines.end(), startsClues);
    // Version 2 keeps its notes apart from the clues, in the section after them.
    const auto notepad =
        version2
            ? std::find_if(clues, lines.end(),
                           [](const std::string &line) { return upperAscii(line) == "<NOTEPAD>"; })
            : lines.end();
    if (clues != lines.end())
        session.NoteReport(grid.ImportClues(std::vector<std::string>(clues, notepad)));
    // The notes are lines of their own: a line break inside a line of the notepad breaks it there.
    if (notepad != lines.end())
        grid.Info.Description = AnsiToWide(
            joinedNotes(fileLines.begin() + (notepad - lines.begin()) + 1, fileLines.end()),
            AnsiCharset);
    return session.Finish();
}

void RaiseInvalidTextFormat()
{
    throw ECaptionedError("Invalid text file format.", "Open Puzzle");
}
