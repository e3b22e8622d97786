#include "model/PuzSections.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/ReadReport.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"
#include "common/TextUtils.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "platform/MessageBox.h"

#include <charconv>
#include <map>
#include <optional>
#include <vector>

namespace {

// Tag, data length and checksum in front of the data, and the NUL behind it.
constexpr int64_t SectionHeadBytes = 8;
constexpr uint8_t CircledBit = 0x80;
// The system's ANSI code page, in which the file's texts are written.
constexpr int AnsiCharset = 1;

using TSections = std::map<std::string, std::string>;

// Every whole section up to the end of the data, the first of each tag kept. A head whose
// length runs past the data, or data not closed by their NUL, ends the walk.
TSections readSections(TMemoryStream &stream)
{
    TSections sections;
    while (stream.Remaining() >= SectionHeadBytes) {
        std::string tag = stream.ReadBytes(4);
        const uint16_t length = stream.ReadUInt16();
        stream.ReadUInt16(); // checksum
        if (stream.Remaining() < int64_t{length} + 1)
            break;
        std::string data = stream.ReadBytes(length);
        if (stream.ReadUInt8() != 0)
            break;
        sections.emplace(std::move(tag), std::move(data));
    }
    return sections;
}

// The data of a section that holds one byte per square, row by row.
std::optional<std::string> squareBytes(const TSections &sections, const std::string &tag,
                                       const TGrid &grid)
{
    const auto found = sections.find(tag);
    if (found == sections.end() || found->second.size() != static_cast<size_t>(grid.SquareCount()))
        return std::nullopt;
    return found->second;
}

// The rebus key of a table entry: the decimal number before its ":", blanks around it allowed.
// A key that no square byte can name (above 254) counts as bad too.
std::optional<int> rebusKey(std::string_view text)
{
    const std::string digits(TrimBlanksAndControls(text));
    int key = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), key);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || key < 0 ||
        key > 254)
        return std::nullopt;
    return key;
}

std::vector<std::string> tableLines(std::string_view table)
{
    table = table.substr(0, table.find('\0'));
    std::vector<std::string> lines(1);
    for (const char c : table)
        if (c == ';' || c == '\r' || c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    return lines;
}

// Gives every square whose rebus byte names a table entry that entry's text. The table ends at
// its first entry with a bad key; the entries before it stay.
void applyRebusTable(TGrid &grid, const std::string &rebus, std::string_view table)
{
    for (const std::string &line : tableLines(table)) {
        if (TrimBlanksAndControls(line).size() <= 2)
            continue;
        const size_t colon = line.find(':');
        const std::optional<int> key = colon == std::string::npos
                                           ? std::nullopt
                                           : rebusKey(std::string_view(line).substr(0, colon));
        if (!key)
            return;
        const std::string text = line.substr(colon + 1);
        RequireRebusTextLength(text);
        for (int i = 0; i < grid.SquareCount(); ++i)
            if (static_cast<uint8_t>(rebus[i]) == *key + 1)
                grid.SquareAtIndex(i).SetEntryText(text);
    }
}

// An entry whose squares' texts spell more than its letters shows the full texts in its clue.
void showRebusAnswers(TGrid &grid)
{
    for (int i = 0; i < grid.SquareCount(); ++i) {
        TSquare &square = grid.SquareAtIndex(i);
        for (const TWordDirection d : {wdAcross, wdDown}) {
            TClue *clue = square.Clue(d);
            if (!square.StartsWord(d) || !clue)
                continue;
            const std::string full = grid.GetWordEntryText(square.Position(), d);
            if (full != grid.GetWord(square.Position(), d, false))
                clue->DisplayAnswer = LowerCaseForCharset(full, AnsiCharset);
        }
    }
}

void applyCircles(TGrid &grid, const std::string &flags)
{
    for (int i = 0; i < grid.SquareCount(); ++i)
        if ((static_cast<uint8_t>(flags[i]) & CircledBit) != 0)
            grid.SquareAtIndex(i).SetCircle(true);
}

} // namespace

std::u16string PuzTextToWide(const std::string &text, TPuzTextCoding coding)
{
    return coding == TPuzTextCoding::Utf8 ? Utf8ToWide(text) : AnsiToWide(text, AnsiCharset);
}

void ReadPuzExtraSections(TMemoryStream &stream, TGrid &grid, TPuzTextCoding coding)
{
    if (stream.Remaining() <= 0)
        return;
    grid.Info.Description =
        PuzTextToWide(std::string(TrimBlanksAndControls(ReadNulString(stream))), coding);
    const TSections sections = readSections(stream);
    if (const auto rebus = squareBytes(sections, "GRBS", grid)) {
        const auto table = sections.find("RTBL");
        if (table != sections.end())
            applyRebusTable(grid, *rebus, table->second);
        showRebusAnswers(grid);
    }
    if (const auto flags = squareBytes(sections, "GEXT", grid))
        applyCircles(grid, *flags);
}

void ShowFormattingLostWarning(TGrid &grid)
{
    grid.Host().Tell({"The puzzle contains clues with formatting.\rThe formatting has been lost in "
                      "the exported puzzle.",
                      "Export warning", MB_OK | MB_ICONINFORMATION});
}

void RaiseUnsupportedFeature(const std::string &feature)
{
    throw ECaptionedError("Crossword contains " + feature + " not supported by this file format",
                          "Error");
}

void RaiseUnsupportedNumbering()
{
    throw ECaptionedError("Grid uses a numbering scheme not supported by this file format",
                          "Error");
}
