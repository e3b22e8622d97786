#include "model/GridInfo.h"

#include "common/TextUtils.h"

namespace {

constexpr std::u16string_view Edges = u" \n";

bool isControl(char16_t c)
{
    return c < u' ' || (c >= u'\x7F' && c <= u'\x9F');
}

} // namespace

// A tab or a line break where the text holds one line parts two words: it becomes a blank, never
// nothing. Where the text holds lines, every kind of line break becomes the one the notes editor
// gives, which is never longer than the line break it replaces, and then the one asked for.
std::u16string TidyInfoText(std::u16string_view text, TInfoTextForm form,
                            std::u16string_view lineBreak)
{
    const std::u16string spaced =
        TextOfLines(text, form == TInfoTextForm::OneLine ? u" " : InfoLineBreak);
    std::u16string tidy;
    for (const char16_t c : spaced)
        if (!isControl(c) || (form == TInfoTextForm::Lines && c == InfoLineBreak.front()))
            tidy += c;
    const size_t first = tidy.find_first_not_of(Edges);
    if (first == std::u16string::npos)
        return {};
    tidy = tidy.substr(first, tidy.find_last_not_of(Edges) - first + 1);
    return lineBreak == InfoLineBreak ? tidy : ReplaceLineBreaks(tidy, lineBreak);
}
