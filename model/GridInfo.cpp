#include "model/GridInfo.h"

#include "common/TextUtils.h"

namespace {

constexpr std::u16string_view Edges = u" \r\n";

bool isControl(char16_t c)
{
    return c < u' ' || (c >= u'\x7F' && c <= u'\x9F');
}

bool isLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

// A tab or a line break where the text holds one line parts two words: it becomes a blank, never
// nothing.
std::u16string TidyInfoText(std::u16string_view text, TInfoTextForm form)
{
    const std::u16string spaced =
        form == TInfoTextForm::OneLine ? OneLineText(text) : TabsToBlanks(text);
    std::u16string tidy;
    for (const char16_t c : spaced)
        if (!isControl(c) || (form == TInfoTextForm::Lines && isLineBreak(c)))
            tidy += c;
    const size_t first = tidy.find_first_not_of(Edges);
    if (first == std::u16string::npos)
        return {};
    return tidy.substr(first, tidy.find_last_not_of(Edges) - first + 1);
}
