/*
 * Carries a puzzle's descriptive texts between a grid and the information dialog, and edits lists
 * of name=value lines. Five of the texts are kept as lines of the grid's Metadata; reading and
 * storing both walk the table namedValues, so each goes back under the name it came from.
 * startsWithField is the one rule for matching a line, shared by look-up, replacement, removal and
 * the custom-field editor.
 */
#include "app/PuzzleInfo.h"

#include "model/Grid.h"

#include <algorithm>

namespace {

// Cuts every code unit up to the space, so tabs and line breaks go too. The result is a view into
// the caller's text and must not outlive it.
std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && text.front() <= u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= u' ')
        text.remove_suffix(1);
    return text;
}

// The name must match exactly, case included, with "=" right after it: "date=" matches "date", but
// "date" alone and "dates=1" do not. The size test also keeps the index of the "=" inside the
// line.
bool startsWithField(std::u16string_view line, std::u16string_view name)
{
    return line.size() > name.size() && line.substr(0, name.size()) == name &&
           line[name.size()] == u'=';
}

struct TNamedValue
{
    std::u16string_view Name;
    std::u16string TPuzzleInfo::*Field;
};

constexpr TNamedValue namedValues[] = {
    {u"date", &TPuzzleInfo::Date},     {u"identifier", &TPuzzleInfo::Identifier},
    {u"editor", &TPuzzleInfo::Editor}, {u"publisher", &TPuzzleInfo::Publisher},
    {u"rights", &TPuzzleInfo::Rights},
};

} // namespace

std::u16string NameValue(const std::vector<std::u16string> &lines, std::u16string_view name)
{
    for (const std::u16string &line : lines)
        if (startsWithField(line, name))
            return line.substr(name.size() + 1);
    return {};
}

void SetNameValue(std::vector<std::u16string> &lines, std::u16string_view name,
                  std::u16string_view value)
{
    const auto named = [&](const std::u16string &line) { return startsWithField(line, name); };
    // An empty value erases every line of the name, while another value replaces only the first,
    // which is the one NameValue finds.
    if (value.empty()) {
        std::erase_if(lines, named);
        return;
    }
    std::u16string line = std::u16string(name) + u'=' + std::u16string(value);
    const auto found = std::find_if(lines.begin(), lines.end(), named);
    if (found == lines.end())
        lines.push_back(std::move(line));
    else
        *found = std::move(line);
}

TPuzzleInfo ReadPuzzleInfo(const TGrid &grid)
{
    // The values go in by position and must follow the field order of TPuzzleInfo. The five empty
    // ones, Date to Rights, are filled by the loop below.
    TPuzzleInfo info{grid.Info.Title,
                     grid.Info.Author,
                     grid.Info.Copyright,
                     grid.Info.Description,
                     grid.Info.Instructions,
                     {},
                     {},
                     {},
                     {},
                     {},
                     grid.Info.CustomMetadata};
    for (const TNamedValue &named : namedValues)
        info.*named.Field = NameValue(grid.Info.Metadata, named.Name);
    return info;
}

void StorePuzzleInfo(TGrid &grid, const TPuzzleInfo &info)
{
    grid.SetModified(true);
    grid.Info.Title = info.Title;
    grid.Info.Author = info.Author;
    grid.Info.Copyright = info.Copyright;
    grid.Info.Description = std::u16string(trimmed(info.Description));
    grid.Info.Instructions = std::u16string(trimmed(info.Instructions));
    for (const TNamedValue &named : namedValues)
        SetNameValue(grid.Info.Metadata, named.Name, info.*named.Field);
    grid.Info.CustomMetadata = info.CustomFields;
}

TCustomFieldEditor::TChange TCustomFieldEditor::Changed(std::u16string_view name,
                                                        std::u16string_view value)
{
    // The name is compared and written back trimmed, the value as typed: " color " with "red"
    // turns "color=blue" into "color=red".
    const std::u16string_view key = trimmed(name);
    if (!key.empty()) {
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (startsWithField(lines_[i], key)) {
                lines_[i] = std::u16string(key) + u'=' + std::u16string(value);
                return {i, false};
            }
        }
    }
    // No line has this name, so adding is allowed once both name and value hold more than blanks.
    return {std::nullopt, !key.empty() && !trimmed(value).empty()};
}

void TCustomFieldEditor::Add(std::u16string_view name, std::u16string_view value)
{
    lines_.push_back(std::u16string(name) + u'=' + std::u16string(value));
}

std::pair<std::u16string, std::u16string> TCustomFieldEditor::Split(size_t line) const
{
    const std::u16string &text = lines_.at(line);
    const size_t equals = text.find(u'=');
    // Only the first "=" divides the line: "a=b=c" gives "a" and "b=c". A line without one is all
    // name.
    if (equals == std::u16string::npos)
        return {text, {}};
    return {text.substr(0, equals), text.substr(equals + 1)};
}

// The index must be that of an existing line; erase does not check it as at() does in Split. Later
// lines move up by one, so indexes kept for them change.
void TCustomFieldEditor::Remove(size_t line)
{
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
}
