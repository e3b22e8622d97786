/*
 * Reads look-up files into submenus and keeps the list of such files in the settings. Text passes
 * from a size-limited read through a line splitter to the parser, which gathers items until the
 * next heading or the end. The list is stored as a count and numbered pairs of values, with file
 * names only, and reading joins each name to the folder given by the caller.
 */
#include "app/CustomLookup.h"

#include "common/Exceptions.h"
#include "common/OSProcs.h"
#include "common/StreamUtils.h"
#include "platform/Registry.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace {

namespace fs = std::filesystem;

// Far beyond any hand-written list of indicators, and small enough to make a menu of.
constexpr int64_t MaxLookupFileSize = 4 * 1024 * 1024;
// A count read from the settings is not trusted to be small.
constexpr int MaxLookupFiles = 1000;

// The views point into the given text, which must outlive them. A carriage return with a line feed
// counts as one line end, so "a\r\nb" gives two lines, and a line end at the very end adds no
// empty line.
std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> result;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        result.push_back(text.substr(start, end - start));
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return result;
}

// The file of that name in the folder, matched without regard to letter case when no file
// has the name exactly.
std::string fileInFolder(const std::string &folder, const std::string &name)
{
    const fs::path exact = fs::path(folder) / name;
    std::error_code error;
    if (fs::exists(exact, error))
        return exact.string();
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error))
        if (::strcasecmp(entry.path().filename().c_str(), name.c_str()) == 0)
            return entry.path().string();
    // With no match the exact path is still returned, so a missing file stays in the list and
    // fails only when it is read.
    return exact.string();
}

// A missing value and one that cannot be read both give an empty text, so one bad entry does not
// stop the list from loading.
std::string readValue(TRegistry &reg, const std::string &name)
{
    try {
        return reg.ValueExists(name) ? reg.ReadString(name) : std::string();
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

std::vector<TLookupSubmenu> ParseCustomLookup(std::string_view text)
{
    std::vector<TLookupSubmenu> menus;
    TLookupSubmenu current{"Custom lookup", {}};
    // Runs at each heading and once after the last line, as nothing else stores the submenu being
    // gathered.
    const auto close = [&] {
        if (!current.Lines.empty() && menus.size() < MaxLookupSubmenus)
            menus.push_back(std::move(current));
        current = {};
    };
    for (const std::string_view line : lines(text)) {
        if (line.substr(0, 4) == "MENU") {
            close();
            // "MENU Rivers" gives "Rivers". The minimum keeps the start within a line that is just
            // "MENU", where substr would otherwise throw, and the caption is then empty.
            current.Caption = std::string(line.substr(std::min<size_t>(5, line.size())));
        } else if (!line.empty() && current.Lines.size() < MaxLookupItems) {
            current.Lines.emplace_back(line);
        }
    }
    close();
    return menus;
}

std::vector<TLookupSubmenu> ReadCustomLookupFile(const std::string &path)
{
    return ParseCustomLookup(ReadBoundedFile(
        path, MaxLookupFileSize, "The lookup file " + path + " is too large to show as a menu"));
}

std::string LookupInsertText(const std::string &line)
{
    const size_t tab = line.find('\t');
    // Only the first tab divides the line, so "a\tb\tc" inserts "b\tc".
    return tab == std::string::npos ? line : line.substr(tab + 1);
}

std::vector<TCustomLookup> ReadCustomLookups(TRegistry &reg, const std::string &folder)
{
    std::vector<TCustomLookup> lookups;
    // A negative count becomes 0 and a huge one is cut to the limit, which bounds the loop.
    const int count = std::clamp(ReadRegInteger(reg, "Lookup Count", 0), 0, MaxLookupFiles);
    for (int n = 0; n < count; ++n) {
        // Only the file name counts, also of a value written with another system's separators.
        std::string name = readValue(reg, "Lookup" + std::to_string(n));
        // Without a separator, npos + 1 wraps to 0 and nothing is erased.
        name.erase(0, name.find_last_of("/\\") + 1);
        // These would name the folder, its parent or nothing. A skipped number is not reused, so
        // later captions stay with their files.
        if (name.empty() || name == "." || name == "..")
            continue;
        lookups.push_back(
            {readValue(reg, "Lookup Capt" + std::to_string(n)), fileInFolder(folder, name)});
    }
    return lookups;
}

void WriteCustomLookups(TRegistry &reg, const std::vector<TCustomLookup> &lookups)
{
    // Values numbered beyond a shortened list are not removed here; the count keeps the reader
    // from reaching them.
    reg.WriteInteger("Lookup Count", static_cast<int>(lookups.size()));
    for (size_t n = 0; n < lookups.size(); ++n) {
        reg.WriteString("Lookup Capt" + std::to_string(n), lookups[n].Caption);
        reg.WriteString("Lookup" + std::to_string(n),
                        std::filesystem::path(lookups[n].Path).filename().string());
    }
}
