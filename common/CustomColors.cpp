/*
 * Converts the shared custom colours between colour values, "ColorA=hex" entries and the comma
 * text kept in the registry. CustomColorAt and CustomColorEntries translate between entries and
 * colours, ToCommaText and FromCommaText between entries and text, and the read and write
 * functions connect that text to the registry. Quoting and parsing must agree on what counts as a
 * separator, or a written list would not read back unchanged.
 */
#include "common/CustomColors.h"

#include "platform/Registry.h"

#include <charconv>
#include <cstdio>

std::vector<std::string> CustomColorList;

namespace {

const char *const CustomColorsValue = "Custom Colors";

std::string slotName(int slot)
{
    // Slot 0 gives "ColorA" and slot 15 "ColorP"; a slot outside 0 to 15 leaves that range of
    // letters.
    return std::string("Color") + static_cast<char>('A' + slot);
}

bool needsQuotes(const std::string &item)
{
    // A bare empty item would be lost: a list of just one would become an empty text, which reads
    // back as no items.
    if (item.empty())
        return true;
    for (const char c : item) {
        if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"')
            return true;
    }
    return false;
}

bool isSeparatorBlank(char c)
{
    return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}

std::string quoted(const std::string &item)
{
    std::string text = "\"";
    for (const char c : item) {
        // The item a"b comes out as "a""b", which readQuoted turns back into a"b.
        text += c;
        if (c == '"')
            text += '"';
    }
    return text + "\"";
}

// One quoted item from the opening quote at pos; pos ends after the closing quote.
std::string readQuoted(const std::string &text, size_t &pos)
{
    std::string item;
    for (++pos; pos < text.size(); ++pos) {
        // A doubled quote adds one quote and skips its partner, and a single quote ends the item.
        // Without a closing quote the item runs to the end of the text.
        if (text[pos] != '"') {
            item += text[pos];
        } else if (pos + 1 < text.size() && text[pos + 1] == '"') {
            item += '"';
            ++pos;
        } else {
            ++pos;
            break;
        }
    }
    return item;
}

std::string readBare(const std::string &text, size_t &pos)
{
    const size_t start = pos;
    while (pos < text.size() && text[pos] != ',' && !isSeparatorBlank(text[pos]))
        ++pos;
    return text.substr(start, pos - start);
}

void skipBlanks(const std::string &text, size_t &pos)
{
    while (pos < text.size() && isSeparatorBlank(text[pos]))
        ++pos;
}

} // namespace

TColor CustomColorAt(const std::vector<std::string> &list, int slot)
{
    const std::string prefix = slotName(slot) + "=";
    for (const std::string &entry : list) {
        // An entry with nothing after the "=" is passed over; the first one with a value decides,
        // usable or not.
        if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0)
            continue;
        uint32_t value = 0;
        const char *first = entry.data() + prefix.size();
        const char *last = entry.data() + entry.size();
        const auto [end, error] = std::from_chars(first, last, value, 16);
        // The whole rest must be hexadecimal and at most FFFFFF, so the unused mark "FFFFFFFF"
        // gives clNone here.
        if (error != std::errc() || end != last || value > 0xFFFFFF)
            return clNone;
        return static_cast<TColor>(value);
    }
    return clNone;
}

std::vector<std::string> CustomColorEntries(const std::vector<TColor> &colors)
{
    std::vector<std::string> list;
    for (int slot = 0; slot < CustomColorSlots; ++slot) {
        // Slots beyond the given colours count as unused, so the list comes out complete even for
        // an empty vector.
        const TColor color = slot < static_cast<int>(colors.size()) ? colors[slot] : clNone;
        char hex[16];
        if (color == clNone)
            std::snprintf(hex, sizeof hex, "FFFFFFFF");
        else
            std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(ColorToRGB(color)));
        list.push_back(slotName(slot) + "=" + hex);
    }
    return list;
}

std::string ToCommaText(const std::vector<std::string> &items)
{
    std::string text;
    for (size_t n = 0; n < items.size(); ++n) {
        if (n > 0)
            text += ',';
        text += needsQuotes(items[n]) ? quoted(items[n]) : items[n];
    }
    return text;
}

std::vector<std::string> FromCommaText(const std::string &text)
{
    std::vector<std::string> items;
    size_t pos = 0;
    skipBlanks(text, pos);
    while (pos < text.size()) {
        items.push_back(text[pos] == '"' ? readQuoted(text, pos) : readBare(text, pos));
        skipBlanks(text, pos);
        if (pos < text.size() && text[pos] == ',') {
            ++pos;
            skipBlanks(text, pos);
            // Only a comma at the very end needs this: "a," gives "a" and an empty item, while in
            // "a,,b" readBare stops at once on the second comma and returns the empty item itself.
            if (pos == text.size())
                items.emplace_back();
        }
    }
    return items;
}

void ReadCustomColors(TRegistry &reg)
{
    CustomColorList = reg.GetDataType(CustomColorsValue) == rdString
                          ? FromCommaText(reg.ReadString(CustomColorsValue))
                          : std::vector<std::string>();
}

void WriteCustomColors(TRegistry &reg)
{
    if (!CustomColorList.empty())
        reg.WriteString(CustomColorsValue, ToCommaText(CustomColorList));
}
