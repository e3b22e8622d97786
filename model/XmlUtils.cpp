/*
 * Converts puzzle values to and from their XML text: numbers, ranges, colours, arrow sides and
 * cell types, and filters out characters XML cannot carry. Integer, range and real readers throw
 * EXmlValueError on malformed text, while the colour, cell type, numbering scheme, arrow and
 * Boolean readers fall back to a default. Integers and colour components both go through
 * ParseWhole, which reports failure and leaves the reaction to its caller. The name tables are
 * indexed by the value each name stands for, so reordering their entries changes what is read.
 */
#include "model/XmlUtils.h"

#include "common/Charsets.h"
#include "common/TextUtils.h"

#include <charconv>
#include <cmath>
#include <limits>

const std::array<const char *, 4> NumberingSchemeNames = {"normal", "sequential", "coded", "none"};

// The last two types share the name "void", so reading that name back gives index 2.
const std::array<const char *, 5> SquareTypeNames = {"letter", "block", "void", "clue", "void"};

const std::array<TArrowSides, 13> ArrowSideNames = {{
    {"", ""},
    {"bottom", "left"},
    {"bottom", "top"},
    {"bottom", "right"},
    {"left", "top"},
    {"left", "right"},
    {"left", "bottom"},
    {"top", "left"},
    {"top", "bottom"},
    {"top", "right"},
    {"right", "top"},
    {"right", "left"},
    {"right", "bottom"},
}};

namespace {

[[noreturn]] void ThrowNotInteger(std::string_view text)
{
    throw EXmlValueError("'" + std::string(text) + "' is not a valid integer value");
}

// A whole text as an integer of the base, or false. A leading "+" is allowed as "-" is.
bool ParseWhole(std::string_view text, int base, long long &value)
{
    // std::from_chars takes a "-" but refuses a "+", so the plus is removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Stopping short of the end is a failure too: "12x" parses 12 but leaves the "x".
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// A colour component: only its low eight bits count, as the colour value keeps them.
bool ParseComponent(std::string_view text, int base, int &component)
{
    long long value = 0;
    if (!ParseWhole(text, base, value))
        return false;
    // 300 becomes 44 and -1 becomes 255.
    component = static_cast<int>(value & 0xFF);
    return true;
}

bool ParseDecimalColour(std::string_view text, int &red, int &green, int &blue)
{
    const size_t first = text.find(',');
    // Without a first comma, first + 1 wraps round to 0 and this search fails as well, so one
    // check covers both. In "10,20,30" the commas are at 2 and 5, and green is the two characters
    // from 3.
    const size_t second = text.find(',', first + 1);
    if (second == std::string_view::npos)
        return false;
    // Blue is the rest as it stands; blanks before a number are skipped as the number reader
    // skips them, blanks after it are not.
    std::string_view blueText = text.substr(second + 1);
    while (!blueText.empty() && blueText.front() == ' ')
        blueText.remove_prefix(1);
    return ParseComponent(TrimXmlWhiteSpace(text.substr(0, first)), 10, red) &&
           ParseComponent(TrimXmlWhiteSpace(text.substr(first + 1, second - first - 1)), 10,
                          green) &&
           ParseComponent(blueText, 10, blue);
}

bool IsHexDigit(char c)
{
    // Upper case only; XmlToColor raises the letters before it gets here.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool ParseHexColour(std::string_view text, int &red, int &green, int &blue)
{
    // Guards substr, which throws when the start lies beyond the end. A missing component comes
    // out empty and fails to parse, so "FF00" is refused, while "FF00F" gives a blue of 15.
    // Characters after the sixth are ignored.
    const auto part = [&](size_t start) {
        return start < text.size() ? text.substr(start, 2) : std::string_view();
    };
    // Checked before parsing because ParseWhole would accept a sign, as in "-F".
    for (const size_t start : {0, 2, 4})
        for (const char c : part(start))
            if (!IsHexDigit(c))
                return false;
    return ParseComponent(part(0), 16, red) && ParseComponent(part(2), 16, green) &&
           ParseComponent(part(4), 16, blue);
}

bool IsNameStartChar(char32_t c)
{
    // The name start characters of the XML standard without the colon, so a prefixed name is
    // refused.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c)
{
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

// Rows grow downwards, so "bottom" is +1 in the second coordinate. An unknown side gives no
// offset.
TPoint ArrowSideOffset(std::string_view fromName)
{
    if (fromName == "bottom")
        return {0, 1};
    if (fromName == "left")
        return {-1, 0};
    if (fromName == "top")
        return {0, -1};
    if (fromName == "right")
        return {1, 0};
    return {0, 0};
}

int ArrowKindFromSides(std::string_view fromName, std::string_view toName)
{
    for (int kind = 1; kind < static_cast<int>(ArrowSideNames.size()); ++kind)
        if (fromName == ArrowSideNames[kind].From && toName == ArrowSideNames[kind].To)
            return kind;
    return 0;
}

TXmlRange ParseXmlRange(std::string_view text)
{
    // "3-7" gives 3 and 7, and "5" gives 5 twice. The first dash always separates, so a leading
    // minus leaves an empty first part, which throws.
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        const int value = ParseXmlInteger(text);
        return {value, value};
    }
    return {ParseXmlInteger(text.substr(0, dash)), ParseXmlInteger(text.substr(dash + 1))};
}

std::string XmlRangeText(int a, int b)
{
    return std::to_string(a) + "-" + std::to_string(b);
}

TSquareType CellTypeFromXml(std::string_view name)
{
    // Stops before the fifth entry, which only repeats "void".
    for (size_t type = 0; type < 4; ++type)
        if (name == SquareTypeNames[type])
            return static_cast<TSquareType>(type);
    return stLetter;
}

TNumberingScheme NumberingSchemeFromXml(std::string_view name)
{
    for (size_t scheme = 0; scheme < NumberingSchemeNames.size(); ++scheme)
        if (name == NumberingSchemeNames[scheme])
            return static_cast<TNumberingScheme>(scheme);
    return nsStandard;
}

std::string ColorToXml(TColor colour, const std::string &text)
{
    // The default colour has no components to write, so the caller's text stands in for it.
    if (colour == clDefault)
        return text;
    const TColor rgb = ColorToRGB(colour);
    static const char Digits[] = "0123456789ABCDEF";
    std::string result = "#";
    for (const uint8_t component : {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)}) {
        result += Digits[component >> 4];
        result += Digits[component & 15];
    }
    return result;
}

TColor XmlToColor(std::string_view text, TColor defaultColour)
{
    if (text.empty())
        return defaultColour;
    std::string upper(text);
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    std::string_view value = upper;
    if (!value.empty() && value.front() == '#')
        value.remove_prefix(1);
    int red = 0;
    int green = 0;
    int blue = 0;
    // A comma selects the decimal form, even after a "#". Components set before a failure are
    // discarded with the rest.
    const bool converted = value.find(',') != std::string_view::npos
                               ? ParseDecimalColour(value, red, green, blue)
                               : ParseHexColour(value, red, green, blue);
    return converted ? RGB(red, green, blue) : defaultColour;
}

int ParseXmlInteger(std::string_view text)
{
    long long value = 0;
    // ParseWhole works in long long, so 2147483648 gets through it and is caught by the range
    // check here.
    if (!ParseWhole(TrimXmlWhiteSpace(text), 10, value) ||
        value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        ThrowNotInteger(text);
    return static_cast<int>(value);
}

int XmlIntegerOrZero(std::string_view text)
{
    // Only blank text counts as zero; other malformed text still throws.
    return TrimXmlWhiteSpace(text).empty() ? 0 : ParseXmlInteger(text);
}

double ParseXmlReal(std::string_view text)
{
    std::string_view trimmed = TrimXmlWhiteSpace(text);
    if (!trimmed.empty() && trimmed.front() == '+')
        trimmed.remove_prefix(1);
    double value = 0;
    // The fixed format stops at an exponent, so "1e5" is refused by the end check below. "inf" and
    // "nan" do parse, hence the finiteness check.
    const auto result = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value,
                                        std::chars_format::fixed);
    if (trimmed.empty() || result.ec != std::errc() ||
        result.ptr != trimmed.data() + trimmed.size() || !std::isfinite(value))
        throw EXmlValueError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

std::string XmlRealText(double value)
{
    char buffer[64];
    // Writes the shortest digits that read back as the same double, which fit easily in 64
    // characters. No terminator is added, so the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool ParseXmlBool(std::string_view text)
{
    const std::string_view trimmed = TrimXmlWhiteSpace(text);
    if (trimmed == "1")
        return true;
    if (trimmed.size() != 4)
        return false;
    // Setting bit 0x20 lowers a letter, so "TRUE" and "True" match too.
    for (size_t i = 0; i < 4; ++i)
        if ((trimmed[i] | 0x20) != "true"[i])
            return false;
    return true;
}

bool IsValidXmlElementName(std::u16string_view name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char32_t c = name[i];
        if (IsHighSurrogate(name[i])) {
            if (i + 1 >= name.size() || !IsLowSurrogate(name[i + 1]))
                return false;
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        } else if (IsLowSurrogate(name[i])) {
            return false;
        }
        // A pair at the start arrives with i already at 1 and is tested as a later character. That
        // is harmless, since both tests accept the same characters from 0x10000 up.
        if (i == 0 ? !IsNameStartChar(c) : !IsNameChar(c))
            return false;
    }
    return true;
}

std::u16string XmlSafeText(std::u16string_view text)
{
    std::u16string safe;
    safe.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A pair is copied whole; a high surrogate without its low one is dropped.
        if (IsHighSurrogate(c)) {
            if (i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
                safe += c;
                safe += text[++i];
            }
            continue;
        }
        // A low surrogate seen here has no partner, since pairs are consumed above. Refused
        // characters vanish unless they are line breaks, which become a newline.
        const bool allowed = c == u'\t' || c == u'\n' || c == u'\r' ||
                             (c >= 0x20 && !IsLowSurrogate(c) && c != 0xFFFE && c != 0xFFFF);
        if (allowed)
            safe += c;
        else if (IsLineBreak(c))
            safe += u'\n';
    }
    return safe;
}

std::string XmlTextFromWide(std::u16string_view text)
{
    // Filtering first means the UTF-8 conversion never meets an unpaired surrogate.
    return WideToUtf8(XmlSafeText(text));
}

std::u16string XmlWideText(std::string_view text)
{
    return XmlSafeText(Utf8ToWide(text));
}
