#include "output/WebTemplate.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"

#include <algorithm>

namespace {

// Deletes the first block of the tag; false when the text has none.
bool resolveFirstBlock(std::string &text, const std::string &tag, bool keep)
{
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    const size_t start = text.find(open);
    if (start == std::string::npos)
        return false;
    const size_t end = text.find(close, start + open.size());
    if (end == std::string::npos)
        throw ECaptionedError("Template contains <QVIF...> statement without </QVIF...>", "Error");
    if (keep) {
        text.erase(end, close.size());
        text.erase(start, open.size());
    } else {
        text.erase(start, end + close.size() - start);
    }
    return true;
}

// The ASCII spelling of a Latin-1 letter with an accent; empty for any other code.
const char *plainLetters(char16_t c)
{
    static const struct
    {
        char16_t First, Last;
        const char *Text;
    } table[] = {{192, 195, "A"}, {196, 196, "AE"}, {197, 197, "A"},  {198, 198, "AE"},
                 {199, 199, "C"}, {200, 203, "E"},  {204, 207, "I"},  {208, 208, "D"},
                 {209, 209, "N"}, {210, 213, "O"},  {214, 214, "OE"}, {216, 216, "O"},
                 {217, 219, "U"}, {220, 220, "UE"}, {221, 221, "Y"},  {223, 223, "ss"},
                 {224, 227, "a"}, {228, 228, "ae"}, {229, 229, "a"},  {230, 230, "ae"},
                 {231, 231, "c"}, {232, 235, "e"},  {236, 239, "i"},  {240, 240, "d"},
                 {241, 241, "n"}, {242, 245, "o"},  {246, 246, "oe"}, {248, 248, "o"},
                 {249, 251, "u"}, {252, 252, "ue"}, {253, 253, "y"},  {255, 255, "y"}};
    for (const auto &row : table)
        if (c >= row.First && c <= row.Last)
            return row.Text;
    return "";
}

std::string joinLines(const std::vector<std::string> &lines, int from, int to)
{
    std::string text;
    for (int i = std::max(from, 0); i <= to && i < static_cast<int>(lines.size()); ++i)
        text += lines[i] + "\r\n";
    return text;
}

// The first line that starts the down list, or the last line when there is none.
int downHeadingLine(const std::vector<std::string> &lines)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].starts_with("<!--DOWN-->"))
            return static_cast<int>(i);
    return static_cast<int>(lines.size()) - 1;
}

std::string cellStart(int percent)
{
    return "</td><td width=\"" + std::to_string(percent) + "%\">\r\n";
}

} // namespace

void ResolveTemplateIf(std::string &text, const std::string &name, bool condition)
{
    const std::string yes = "QVIF" + name, no = "QVIFNO" + name;
    // Each round removes at least one opening tag, so the loop ends.
    while (text.find("<" + yes + ">") != std::string::npos ||
           text.find("<" + no + ">") != std::string::npos) {
        resolveFirstBlock(text, yes, condition);
        resolveFirstBlock(text, no, !condition);
    }
}

void ReplaceTemplateTag(std::string &text, const std::string &name, const std::string &replacement)
{
    const std::string tag = "<QV" + name + ">";
    for (size_t at = text.find(tag); at != std::string::npos;
         at = text.find(tag, at + replacement.size())) {
        text.replace(at, tag.size(), replacement);
    }
}

void ResolveTemplatePrompts(std::string &text,
                            const std::function<std::string(const std::string &)> &ask)
{
    static const std::string opening = "<QVPROMPT ";
    for (size_t at = text.find(opening); at != std::string::npos;) {
        text.erase(at, opening.size());
        const size_t end = text.find('>', at);
        if (end == std::string::npos)
            throw ECaptionedError("Invalid format for <QVPROMPT ...>", "Error",
                                  MB_OK | MB_ICONERROR | MB_TASKMODAL);
        const std::string prompt = text.substr(at, end - at);
        text.erase(at, end + 1 - at);
        const std::string answer = ask(prompt);
        text.insert(at, answer);
        at = text.find(opening, at + answer.size());
    }
}

std::string LayOutGridClueColumns(const std::vector<std::string> &lines,
                                  const TGridClueColumnsLayout &layout)
{
    const int n = std::clamp(layout.Columns, 2, 5), count = static_cast<int>(lines.size());
    const std::string open = layout.Aligned
                                 ? "<table cellspacing=\"0\" border=\"0\" cellpadding=\"0\" "
                                   "class=\"Clues\">"
                                 : "";
    const std::string close = layout.Aligned ? "</table>" : "";
    // Lines that stand beside the picture, by an estimate of a line's height in pixels.
    const int beside = (layout.PictureHeight + 8) / (2 * std::max(1, layout.LinePoints)) + 1;
    const int down = downHeadingLine(lines);
    int end = std::min(count - 1, beside + std::max(0, (count - beside) / n));
    if (end <= 255 && end >= down - 2 && end <= down)
        end = std::min(count - 1, std::max(0, down - 1));
    const bool downStartsColumn = down == end + 1 || end >= count - 1;
    std::string html = "<table cellspacing=\"4\" border=\"0\" cellpadding=\"4\" class=\"Clues\">"
                       "<tr valign=\"top\"><td width=\"" +
                       std::to_string(100 / n) + "%\">\r\n" + joinLines(lines, 0, end);
    if (!downStartsColumn && down != count - 1)
        html += close;
    html += "</td><td width=\"" + std::to_string((n - 1) * 100 / n) + "%\" class=\"Grid\">\r\n" +
            layout.PictureTag +
            "<table cellspacing=4 border=0 cellpadding=4 class=\"Clues\"><tr valign=\"top\">"
            "<td width=\"" +
            std::to_string(100 / (n - 1)) + "%\">\r\n";
    if (!downStartsColumn)
        html += open;
    const int share = (count - end) / (n - 1);
    int next = end + 1;
    for (int column = 1; column < n - 1; ++column) {
        html += joinLines(lines, next, next + share - 1) + close + cellStart(100 / (n - 1)) + open;
        next += share;
    }
    return html + joinLines(lines, next, count - 1) + close +
           "</td></tr></table></td></tr></table>";
}

std::string SafeFileName(const std::string &text)
{
    std::string name;
    for (const char16_t c : Utf8ToWide(text)) {
        if (c == u' ')
            name += '_';
        else if (c < 128 && (std::isalnum(c) || c == '-' || c == '.' || c == '_'))
            name += static_cast<char>(c);
        else
            name += plainLetters(c);
    }
    return name;
}
