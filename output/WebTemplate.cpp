#include "output/WebTemplate.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

namespace {

// Where the opening and closing tags of one kind of block stand in the text, in order.
struct TBlockTags
{
    std::string Open, Close;
    bool Keep = false;
    std::vector<size_t> Closes;
    size_t NextClose = 0;
};

std::vector<size_t> positionsOf(const std::string &text, const std::string &tag)
{
    std::vector<size_t> positions;
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + tag.size()))
        positions.push_back(at);
    return positions;
}

// The first closing tag after an opening one that no earlier block has taken; a block takes its
// closing tag, so the search only goes forward and the whole text is looked at once.
size_t takeClose(TBlockTags &kind, size_t open)
{
    while (kind.NextClose < kind.Closes.size() && kind.Closes[kind.NextClose] <= open)
        ++kind.NextClose;
    if (kind.NextClose == kind.Closes.size())
        throw ECaptionedError("Template contains <QVIF...> statement without </QVIF...>", "Error");
    return kind.Closes[kind.NextClose++];
}

// The text without the given ranges, which may overlap.
std::string withoutRanges(const std::string &text, std::vector<std::pair<size_t, size_t>> cuts)
{
    std::sort(cuts.begin(), cuts.end());
    std::string result;
    result.reserve(text.size());
    size_t copied = 0;
    for (const auto &[start, end] : cuts) {
        if (start > copied)
            result.append(text, copied, start - copied);
        copied = std::max(copied, end);
    }
    return result.append(text, std::min(copied, text.size()));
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

// Refuses, before anything is built, a text of size bytes that would pass the page limit once
// count pieces of removed bytes each became added bytes.
void checkPageSize(size_t size, size_t count, size_t removed, size_t added, const std::string &tag)
{
    if (count == 0 || added <= removed)
        return;
    const size_t growth = added - removed;
    if (size > MaxWebPageBytes || count > (MaxWebPageBytes - size) / growth)
        throw ECaptionedError(
            "The web page would be larger than " + std::to_string(MaxWebPageBytes / (1024 * 1024)) +
                " MB, because the template repeats " + tag + " too often. No page was written.",
            "Export");
}

const std::string promptOpening = "<QVPROMPT ";

// Calls visit(tag, prompt start, prompt end) for each prompt of the text in order; the end is
// the position of the prompt's ">".
void forEachPrompt(const std::string &text,
                   const std::function<void(size_t, size_t, size_t)> &visit)
{
    for (size_t at = text.find(promptOpening); at != std::string::npos;) {
        const size_t start = at + promptOpening.size();
        const size_t end = text.find('>', start);
        if (end == std::string::npos)
            throw ECaptionedError("Invalid format for <QVPROMPT ...>", "Error",
                                  MB_OK | MB_ICONERROR | MB_TASKMODAL);
        visit(at, start, end);
        at = text.find(promptOpening, end + 1);
    }
}

// One question of a template, how often it stands there, and the user's answer.
struct TPrompt
{
    std::string Text;
    size_t Count = 0;
    std::string Answer;
};

// The different prompts of the text in the order they first appear. Each is a question for the
// user, so a template with more than a few is refused before any is asked.
std::vector<TPrompt> distinctPrompts(const std::string &text)
{
    std::vector<TPrompt> prompts;
    std::map<std::string_view, size_t> index;
    forEachPrompt(text, [&](size_t, size_t start, size_t end) {
        const std::string_view prompt(text.data() + start, end - start);
        auto [found, added] = index.emplace(prompt, prompts.size());
        if (added) {
            if (prompts.size() == MaxTemplatePrompts)
                throw ECaptionedError("The template asks more than " +
                                          std::to_string(MaxTemplatePrompts) +
                                          " different questions (<QVPROMPT ...>).",
                                      "Error");
            prompts.push_back({std::string(prompt), 0, {}});
        }
        ++prompts[found->second].Count;
    });
    return prompts;
}

} // namespace

void ResolveTemplateIf(std::string &text, const std::string &name, bool condition)
{
    TBlockTags kinds[] = {{"<QVIF" + name + ">", "</QVIF" + name + ">", condition, {}, 0},
                          {"<QVIFNO" + name + ">", "</QVIFNO" + name + ">", !condition, {}, 0}};
    std::vector<std::pair<size_t, TBlockTags *>> opens;
    for (TBlockTags &kind : kinds) {
        kind.Closes = positionsOf(text, kind.Close);
        for (const size_t at : positionsOf(text, kind.Open))
            opens.emplace_back(at, &kind);
    }
    std::sort(opens.begin(), opens.end());
    // Blocks in the order of the text: a kept block loses its two tags, a dropped one goes whole
    // with any block inside it.
    std::vector<std::pair<size_t, size_t>> cuts;
    size_t droppedUpTo = 0;
    for (const auto &[open, kind] : opens) {
        if (open < droppedUpTo)
            continue;
        const size_t close = takeClose(*kind, open);
        if (kind->Keep) {
            cuts.emplace_back(open, open + kind->Open.size());
            cuts.emplace_back(close, close + kind->Close.size());
        } else {
            droppedUpTo = close + kind->Close.size();
            cuts.emplace_back(open, droppedUpTo);
        }
    }
    if (!cuts.empty())
        text = withoutRanges(text, std::move(cuts));
}

void ReplaceTemplateTag(std::string &text, const std::string &name, const std::string &replacement)
{
    const std::string tag = "<QV" + name + ">";
    size_t count = 0;
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + tag.size()))
        ++count;
    checkPageSize(text.size(), count, tag.size(), replacement.size(), tag);
    if (count == 0)
        return;
    std::string result;
    result.reserve(text.size() - count * tag.size() + count * replacement.size());
    size_t copied = 0;
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, copied)) {
        result.append(text, copied, at - copied).append(replacement);
        copied = at + tag.size();
    }
    text = result.append(text, copied);
}

void ResolveTemplatePrompts(
    std::string &text, const std::function<std::optional<std::string>(const std::string &)> &ask)
{
    std::vector<TPrompt> prompts = distinctPrompts(text);
    for (TPrompt &prompt : prompts) {
        std::optional<std::string> answer = ask(prompt.Text);
        if (!answer)
            throw EAbort();
        prompt.Answer = std::move(*answer);
    }
    size_t size = text.size();
    for (const TPrompt &prompt : prompts) {
        const size_t tagSize = promptOpening.size() + prompt.Text.size() + 1;
        checkPageSize(size, prompt.Count, tagSize, prompt.Answer.size(), "<QVPROMPT ...>");
        size = size - prompt.Count * tagSize + prompt.Count * prompt.Answer.size();
    }
    std::map<std::string_view, const std::string *> answers;
    for (const TPrompt &prompt : prompts)
        answers.emplace(prompt.Text, &prompt.Answer);
    std::string result;
    result.reserve(size);
    size_t copied = 0;
    forEachPrompt(text, [&](size_t at, size_t start, size_t end) {
        const std::string_view prompt(text.data() + start, end - start);
        result.append(text, copied, at - copied).append(*answers.at(prompt));
        copied = end + 1;
    });
    if (copied > 0)
        text = result.append(text, copied);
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
