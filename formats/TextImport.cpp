#include "formats/TextImport.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/TextUtils.h"
#include "model/Grid.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view BlockCharacters = "#$%*.;~";
// The system's ANSI code page, in which the file's texts are written.
constexpr int AnsiCharset = 1;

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

// The first of three non-empty lines of the same length.
std::optional<size_t> findGridStart(const std::vector<std::string> &lines)
{
    for (size_t n = 0; n + 2 < lines.size(); ++n)
        if (!lines[n].empty() && lines[n + 1].size() == lines[n].size() &&
            lines[n + 2].size() == lines[n].size())
            return n;
    return std::nullopt;
}

int gridHeight(const std::vector<std::string> &lines, size_t start)
{
    size_t end = start;
    while (end < lines.size() && lines[end].size() == lines[start].size())
        ++end;
    return static_cast<int>(end - start);
}

// A blank or "?" keeps the template's square.
void fillSquares(TGrid &grid, const std::vector<std::string> &lines, size_t start)
{
    for (int y = 1; y <= grid.Height(); ++y)
        for (int x = 1; x <= grid.Width(); ++x) {
            const char c = lines[start + y - 1][x - 1];
            TSquare &square = *grid.SquareAt(x, y);
            if (c == ' ' || c == '?')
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
    std::string upper = line;
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const size_t at = upper.find("ACROSS");
    return at != std::string::npos &&
           std::none_of(upper.begin(), upper.begin() + static_cast<std::ptrdiff_t>(at),
                        [](char c) { return c >= '0' && c <= '9'; });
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
    const std::vector<std::string> lines = trimmedLines(data);
    const TextTitles titles = readTitles(lines);
    const std::optional<size_t> start = findGridStart(lines);
    if (!start)
        RaiseInvalidTextFormat();
    const int width = static_cast<int>(lines[*start].size());
    const int height = gridHeight(lines, *start);

    TImportSession session(target, request);
    TGrid &grid = session.Begin(width, height);
    setTitles(grid, titles);
    fillSquares(grid, lines, *start);
    const auto clues = std::find_if(lines.begin() + *start + height, lines.end(), startsClues);
    if (clues != lines.end())
        session.NoteReport(grid.ImportClues(std::vector<std::string>(clues, lines.end())));
    return session.Finish();
}

void RaiseInvalidTextFormat()
{
    throw ECaptionedError("Invalid text file format.", "Open Puzzle");
}
