/*
 * Keeps export settings as plain name=value lines and searches them from the top at each lookup.
 * Value does the search; the other getters build on it and differ in how they treat a missing name
 * or a malformed value. Load and Save go through the list file functions at the end, which work on
 * any list of lines.
 */
#include "formats/ExportSettings.h"

#include "common/StreamUtils.h"
#include "common/TextUtils.h"
#include "platform/SafeFile.h"

#include <charconv>
#include <system_error>

TExportSettings TExportSettings::Load(const std::string &fileName)
{
    return TExportSettings(ReadExportListFile(fileName));
}

void TExportSettings::Save(const std::string &fileName) const
{
    WriteExportListFile(fileName, lines_);
}

void TExportSettings::Add(const std::string &name, const std::string &value)
{
    // Appends even when the name is already there. As Value takes the first match, a second value
    // does not change lookups.
    lines_.push_back(name + "=" + value);
}

std::optional<std::string> TExportSettings::Value(const std::string &name) const
{
    for (const std::string &line : lines_) {
        // Only the first "=" divides the line, so "Title=a=b" gives "a=b".
        const size_t equals = line.find('=');
        if (equals != std::string::npos && line.compare(0, equals, name) == 0 &&
            equals == name.size())
            return line.substr(equals + 1);
    }
    return std::nullopt;
}

std::string TExportSettings::ValueOr(const std::string &name, const std::string &defaultValue) const
{
    return Value(name).value_or(defaultValue);
}

bool TExportSettings::IsOn(const std::string &name) const
{
    // A missing name gives an empty optional, which is not equal to "1", so it counts as off.
    return Value(name) == "1";
}

int TExportSettings::Number(const std::string &name) const
{
    const std::string text = ValueOr(name, "");
    int number = 0;
    const char *const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // The whole text must be one number. "12x" stops before the end, a missing setting arrives as
    // empty text and a value too large for an int sets the error; all three throw.
    if (text.empty() || error != std::errc() || stop != end)
        throw EConvertError("'" + text + "' is not a valid integer value");
    return number;
}

int TExportSettings::NumberOr(const std::string &name, int defaultValue) const
{
    // The default is for a missing line only: "Name=" has a value, the empty text, and so throws.
    return Value(name) ? Number(name) : defaultValue;
}

std::vector<std::string> ReadExportListFile(const std::string &fileName)
{
    return SplitTextLines(
        ReadBoundedFile(fileName, MaxExportListFileSize, "File \"" + fileName + "\" is too large"));
}

void WriteExportListFile(const std::string &fileName, const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    try {
        WriteFileSafely(fileName, text);
    } catch (const std::system_error &error) {
        throw EFileError("Cannot create file \"" + fileName + "\". " + error.code().message());
    }
}
