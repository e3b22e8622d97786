/*
 * Builds the program's language settings from built-in values and an optional config.ini.
 * LoadLanguageSettings resets everything, reads the file whole, splits it into lines and lets the
 * apply functions look up their keys one by one. Results go to two places: the single
 * LanguageSettings object that LangSet hands out, and the product and direction names set through
 * StrConst. Loading must come before other code relies on either.
 */
#include "common/LangSet.h"

#include "common/StrConst.h"
#include "common/TextUtils.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Far beyond any real config.ini; a bigger file is not read.
constexpr std::streamsize MaxConfigSize = 1 << 20;

LanguageSettings &settings()
{
    // Created with the built-in values on first use, so LangSet works even before anything is
    // loaded.
    static LanguageSettings values;
    return values;
}

std::optional<std::string> readConfig(const std::string &fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return std::nullopt;
    // The one byte beyond the limit tells a file of exactly MaxConfigSize bytes, which is
    // accepted, from a larger one.
    std::string text(MaxConfigSize + 1, '\0');
    file.read(text.data(), MaxConfigSize + 1);
    // A file shorter than the buffer sets the end and fail flags on a normal read, so only bad()
    // and the byte count are tested.
    if (file.bad() || file.gcount() > MaxConfigSize)
        return std::nullopt;
    text.resize(static_cast<size_t>(file.gcount()));
    return text;
}

// Lines end with CR LF, LF or CR.
std::vector<std::string_view> splitLines(std::string_view text)
{
    // The views point into the caller's text, which must outlive them. A line end at the very end
    // adds no empty line: "a", CR LF, "b", LF gives two lines.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        // CR LF is tried first, as taking CR alone would leave the LF to produce an extra empty
        // line. The comparison is cut short at the end of the text, so a final CR is handled too.
        const size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
    return lines;
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

/// The name=value lines of config.ini.
class ConfigLines
{
public:
    // lines_ views text_, so text_ must stay declared first to be initialised first. Copying is
    // deleted because the copied views would still point into the source object's text.
    explicit ConfigLines(std::string text) : text_(std::move(text)), lines_(splitLines(text_)) {}
    ConfigLines(const ConfigLines &) = delete;
    ConfigLines &operator=(const ConfigLines &) = delete;

    /// The trimmed text after the first "=" of the first line whose name part (not trimmed)
    /// is the key in any case; nothing when no line names the key.
    std::optional<std::string> Value(std::string_view key) const
    {
        for (std::string_view line : lines_) {
            const size_t equals = line.find('=');
            // The first line that names the key wins, even if its value turns out unusable. "Key="
            // gives an empty text, not nothing, so callers that need a value test for that as
            // well.
            if (equals != std::string_view::npos && equalNoCase(line.substr(0, equals), key))
                return std::string(TrimBlanksAndControls(line.substr(equals + 1)));
        }
        return std::nullopt;
    }

private:
    std::string text_;
    std::vector<std::string_view> lines_;
};

// A name that becomes part of a file or folder name must stay inside its folder.
bool isSafeNamePart(const std::string &name)
{
    if (name == "." || name == "..")
        return false;
    // The unsigned type matters: as signed char, bytes from 0x80 up would be negative and fail the
    // control character test, rejecting accented letters. An empty name passes.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// A whole number as the classic conversion reads it: decimal, or hexadecimal after "$" or "0x".
std::optional<int> parseInteger(const std::string &text)
{
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    // "$1F" gives 31 and "-0x10" gives -16. "0x" without digits stays decimal and fails below,
    // since the parse stops at the "x".
    int base = 10;
    if (!digits.empty() && digits.front() == '$') {
        digits.remove_prefix(1);
        base = 16;
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    // from_chars accepts a minus sign itself, so without this test "--5" would be read as 5.
    if (digits.empty() || digits.front() == '-' || digits.front() == '+')
        return std::nullopt;
    long long value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    // The sign is applied in the wider type, so -2147483648 passes the range test although
    // 2147483648 alone does not fit an int.
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// "qvn_" and the language's first two characters in lower case; anything but letters and
// digits is left out, as the name becomes a file name.
std::string languageProgram(const std::string &language)
{
    std::string program = "qvn_";
    // "English" gives "qvn_en"; a language without letters or digits in its first two characters
    // gives just "qvn_".
    for (char c : language.substr(0, 2))
        if (std::isalnum(static_cast<unsigned char>(c)))
            program.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return program;
}

void applyProductName(const ConfigLines &config)
{
    const std::optional<std::string> name = config.Value("ProgNameRoot");
    if (name && !name->empty() && isSafeNamePart(*name))
        SetProduct(ProductStrings::ForName(*name));
}

void applyNames(const ConfigLines &config, LanguageSettings &values)
{
    if (const auto name = config.Value("LangName"))
        values.LangName = *name;
    const std::pair<const char *, std::string LanguageSettings::*> fileNames[] = {
        {"Default", &LanguageSettings::DefaultName},
        {"Standard", &LanguageSettings::StandardName},
        {"Shape", &LanguageSettings::ShapeName},
        {"American", &LanguageSettings::AmericanName},
    };
    // Each name is judged alone, so a rejected one keeps its built-in value while the others still
    // apply.
    for (const auto &[key, field] : fileNames)
        if (const auto name = config.Value(key); name && isSafeNamePart(*name))
            values.*field = *name;
}

void applyDirectionNames(const ConfigLines &config)
{
    // Direction 1 is across and 0 is down, as in LoadLanguageSettings; an empty value keeps the
    // name set there.
    if (const auto across = config.Value("AcrossSingular"); across && !across->empty())
        SetDirectionName(1, *across);
    if (const auto down = config.Value("DownSingular"); down && !down->empty())
        SetDirectionName(0, *down);
}

void applyStartButtons(const ConfigLines &config, LanguageSettings &values)
{
    std::array<StartButtonConfig, 9> buttons;
    const auto value = [&config](const char *key, size_t number) {
        return config.Value(key + std::to_string(number)).value_or(std::string());
    };
    for (size_t i = 0; i < buttons.size(); ++i) {
        buttons[i].Caption = value("Caption", i + 1);
        buttons[i].Style = value("Style", i + 1);
        buttons[i].Template = value("Template", i + 1);
        buttons[i].Icon = value("Icon", i + 1);
    }
    // Assigned even when no button key is present, as a set value tells readers that a config.ini
    // was read.
    values.StartButtons = buttons;
}

void apply(const ConfigLines &config, LanguageSettings &values)
{
    applyProductName(config);
    if (const auto width = config.Value("SmallestWindowWidth"))
        if (const std::optional<int> number = parseInteger(*width))
            values.SmallestWindowWidth = *number;
    if (const auto language = config.Value("Language")) {
        // Value returns copies, so the settings do not depend on the ConfigLines object, which is
        // gone once loading ends.
        values.Language = *language;
        values.LanguageProgram = languageProgram(*language);
    }
    applyNames(config, values);
    applyDirectionNames(config);
    applyStartButtons(config, values);
}

} // namespace

const LanguageSettings &LangSet()
{
    return settings();
}

void LoadLanguageSettings(const std::string &programFolder)
{
    // The reset comes first so that a repeated load keeps nothing of the previous file, and a file
    // that is missing or too large leaves the built-in values.
    settings() = LanguageSettings();
    SetProduct(ProductStrings());
    SetDirectionName(0, "Down");
    SetDirectionName(1, "Across");
    if (const std::optional<std::string> text = readConfig(programFolder + "/config.ini"))
        apply(ConfigLines(*text), settings());
}
