#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class TGrid;

/// The descriptive texts of a puzzle as the information dialog edits them.
struct TPuzzleInfo
{
    std::u16string Title;
    std::u16string Author;
    std::u16string Copyright;
    std::u16string Description;
    std::u16string Instructions;
    std::u16string Date;
    std::u16string Identifier;
    std::u16string Editor;
    std::u16string Publisher;
    std::u16string Rights;
    std::vector<std::u16string> CustomFields; // name=value lines
};

/// The texts, the five named metadata values and the custom fields of the grid.
TPuzzleInfo ReadPuzzleInfo(const TGrid &grid);

/// Stores edited texts: title, author and copyright as typed, description and instructions
/// trimmed, each metadata value set (an empty value removes its name), the custom fields
/// replaced. Marks the grid modified.
void StorePuzzleInfo(TGrid &grid, const TPuzzleInfo &info);

/// The value of name=value line "name" in the list, empty when there is none.
std::u16string NameValue(const std::vector<std::u16string> &lines, std::u16string_view name);

/// Sets name=value in the list, replacing the first line of that name; an empty value removes
/// every line of that name.
void SetNameValue(std::vector<std::u16string> &lines, std::u16string_view name,
                  std::u16string_view value);

/// The custom-field list edited beside its "Name:" and "Value:" fields.
class TCustomFieldEditor
{
public:
    explicit TCustomFieldEditor(std::vector<std::u16string> lines) : lines_(std::move(lines)) {}

    const std::vector<std::u16string> &Lines() const { return lines_; }

    /// After a change of the name or the value: a field of the trimmed name is updated at
    /// once (its line index is returned); the result's AddEnabled says whether "&Add" may add.
    struct TChange
    {
        std::optional<size_t> UpdatedLine;
        bool AddEnabled = false;
    };
    TChange Changed(std::u16string_view name, std::u16string_view value);

    /// Appends name=value as typed.
    void Add(std::u16string_view name, std::u16string_view value);

    /// The name (before the first "=") and the value of a line.
    std::pair<std::u16string, std::u16string> Split(size_t line) const;

    void Remove(size_t line);

private:
    std::vector<std::u16string> lines_;
};
