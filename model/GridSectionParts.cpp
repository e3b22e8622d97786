/*
 * Converts values between their form in memory and their form in the grid section: one-byte
 * values, UTF-8 text, lists of lines and clue-database names. Most functions come in pairs, one
 * for storing and one for reading back. The UTF-8 conversions pass through a memory stream, so
 * they follow the same rules as the stream's own strings. The one piece of state is a default
 * services object, shared by all grids that have none of their own.
 */
#include "model/GridSectionParts.h"

#include "common/Exceptions.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"
#include "model/Grid.h"
#include "model/GridFileServices.h"

#include <algorithm>
#include <cctype>

namespace {

// Control characters count as blank, so trimming removes line ends as well as spaces.
bool isBlank(char16_t c)
{
    return c <= u' ';
}

std::string upperAscii(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

size_t fileNameStart(const std::string &path)
{
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? 0 : separator + 1;
}

} // namespace

TGridFileServices &GridFileServicesOf(const TGrid &grid)
{
    static TGridFileServices defaults;
    return grid.FileServices ? *grid.FileServices : defaults;
}

std::string CharValue(int value)
{
    return std::string(1, static_cast<char>(value));
}

uint8_t ReadCharValue(const std::string &value)
{
    if (value.empty())
        throw EStreamError("A one-character value in the file is empty");
    return static_cast<uint8_t>(value[0]);
}

std::string Utf8Units(const std::u16string &text)
{
    TMemoryStream stream;
    WriteStreamStringUtf8(stream, text);
    // Drops the four-byte length in front of the stream string.
    return stream.Data().substr(4);
}

std::u16string FromUtf8Units(const std::string &bytes, bool &ok)
{
    TMemoryStream stream;
    WriteStreamString(stream, bytes);
    stream.Seek(0);
    std::u16string text = ReadStreamStringUtf8(stream);
    // An empty result is a failure just when there were bytes to decode.
    ok = bytes.empty() || !text.empty();
    return text;
}

std::string JoinTrimmedLines(const std::vector<std::u16string> &lines)
{
    std::u16string text;
    for (const std::u16string &line : lines)
        text += line + u"\r\n";
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    // For text that is all blank, first is at the end and last at the beginning, so the comparison
    // fails and the result is empty.
    return first < last ? Utf8Units(std::u16string(first, last)) : std::string();
}

std::vector<std::u16string> SplitLines(const std::u16string &text)
{
    std::vector<std::u16string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of(u"\r\n", start);
        lines.push_back(text.substr(start, end == std::u16string::npos ? end : end - start));
        if (end == std::u16string::npos)
            break;
        // CR LF is one break, a lone CR or LF also one. A break at the very end adds no empty
        // line.
        start = end + (text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::string StoredClueDatabaseName(const std::string &path, const std::string &folder,
                                   int fileVersion)
{
    const size_t nameStart = fileNameStart(path);
    // The compared part includes its final separator, so folder must end with one to match.
    std::string name =
        upperAscii(path.substr(0, nameStart)) == upperAscii(folder) && !folder.empty()
            ? path.substr(nameStart)
            : path;
    if (fileVersion == OldGridFileVersion) {
        const size_t dot = name.rfind('.');
        // A dot in a folder name is no extension: "C:\my.dir\clues" keeps its dot and gains
        // ".CDB".
        if (dot != std::string::npos && dot >= fileNameStart(name))
            name.erase(dot);
        name += ".CDB";
    }
    return name;
}

// A stored name may be a full path written on another machine, or a hostile one: only its file
// name is used, and only inside the clue-database folder.
std::string ClueDatabasePathFor(const std::string &stored, const std::string &folder)
{
    std::string name = stored.substr(fileNameStart(stored));
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos)
        return {};
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && upperAscii(name.substr(dot)) == ".CDB")
        name.replace(dot, std::string::npos, ".csv");
    return folder + name;
}
