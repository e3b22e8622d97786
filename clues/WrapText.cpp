#include "clues/WrapText.h"

#include "platform/CodePage.h"

#include <cctype>

namespace {

bool SameTextAt(std::string_view text, size_t at, std::string_view part)
{
    if (text.size() - at < part.size())
        return false;
    for (size_t i = 0; i < part.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) !=
            std::tolower(static_cast<unsigned char>(part[i])))
            return false;
    return true;
}

} // namespace

// The scan keeps three places: pos, the character being read; lineStart, where the current
// line begins; breakAt, the last break character (or the end of a line break already in the
// text). When the column passes the limit, the line is written up to breakAt and the next one
// starts right after it.
std::string WrapTextAt(std::string_view text, std::string_view lineBreak,
                       std::string_view breakCharacters, int maxColumn)
{
    const int codePage = SystemAnsiCodePage();
    std::string result;
    size_t pos = 0;
    size_t lineStart = 0;
    size_t breakAt = std::string_view::npos;
    int column = 1;
    bool existingBreak = false;
    while (pos < text.size()) {
        const size_t length = CharLengthInCodePage(text, pos, codePage);
        if (length == 1 && !lineBreak.empty() && text[pos] == lineBreak[0]) {
            existingBreak = SameTextAt(text, pos, lineBreak);
            if (existingBreak) {
                pos += lineBreak.size() - 1;
                breakAt = pos;
            }
        } else if (length == 1 && breakCharacters.find(text[pos]) != std::string_view::npos) {
            breakAt = pos;
        }
        pos += length;
        column += static_cast<int>(length);
        const bool cutHere = breakAt != std::string_view::npos && breakAt > lineStart &&
                             (existingBreak || column > maxColumn);
        if (!cutHere)
            continue;
        column = static_cast<int>(pos - breakAt);
        result += text.substr(lineStart, breakAt - lineStart + 1);
        while (pos < text.size()) {
            if (breakCharacters.find(text[pos]) != std::string_view::npos)
                ++pos;
            else if (text.substr(pos, 2) == "\r\n")
                pos += 2;
            else
                break;
        }
        if (!existingBreak && pos + 1 < text.size())
            result += lineBreak;
        lineStart = breakAt + 1;
        breakAt = std::string_view::npos;
        existingBreak = false;
    }
    result += text.substr(std::min(lineStart, text.size()));
    return result;
}

std::string WrapClueText(std::string_view text, int width)
{
    return WrapTextAt(text, "\r\n", "\t -", width);
}
