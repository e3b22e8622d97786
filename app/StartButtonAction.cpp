/*
 * Turns the settings of a start button into a caption, a puzzle kind with its template, and an
 * optional glyph path. The kind is looked up by name in a table that runs parallel to the
 * enumeration.
 */
#include "app/StartButtonAction.h"

#include "common/LangSet.h"

#include <filesystem>

namespace {

// The position of a name is the value of its TPuzzleActionKind, so both must keep the same order.
constexpr std::array<const char *, 10> KindNames = {"Standard", "American", "Vocab",      "Shape",
                                                    "Other",    "Sudoku",   "WordSearch", "Barred",
                                                    "ClueSq",   "Coded"};

} // namespace

const std::array<TStartButtonDefault, StartButtonCount> &DefaultStartButtons()
{
    static const std::array<TStartButtonDefault, StartButtonCount> buttons = {{
        {"&Cryptic or quick", {pakStandard, "Standard"}},
        {"&American", {pakAmerican, "American"}},
        {"&Freeform/vocabulary", {pakVocab, "Standard"}},
        {"&Shape", {pakShape, "Shape"}},
        {"&Word search", {pakWordSearch, "Word Search"}},
        {"Sudo&ku", {pakSudoku, "Sudoku"}},
        {"C&lues in squares", {pakStandard, "Clues in squares"}},
        {"&Barred", {pakBarred, "Barred"}},
        {"Co&ded", {pakCoded, "Coded"}},
    }};
    return buttons;
}

TPuzzleActionKind PuzzleActionKindNamed(const std::string &name)
{
    // The match is exact, case included: "Sudoku" is found at index 5 and becomes pakSudoku, while
    // "sudoku" falls through to pakStandard.
    for (size_t kind = 0; kind < KindNames.size(); ++kind)
        if (name == KindNames[kind])
            return static_cast<TPuzzleActionKind>(kind);
    return pakStandard;
}

// A glyph named in config.ini is looked for in the program folder alone: folder parts of the
// name are dropped.
TConfiguredStartButton ConfiguredStartButton(const StartButtonConfig &config,
                                             const std::string &programFolder)
{
    TConfiguredStartButton button;
    button.Caption = config.Caption;
    button.Action = {PuzzleActionKindNamed(config.Style), config.Template};
    if (!config.Icon.empty()) {
        std::string name = config.Icon;
        // Both separators count on every platform, so "icons\a.bmp" and "/x/a.bmp" both leave
        // "a.bmp".
        const size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos)
            name.erase(0, slash + 1);
        // A name that ends in a separator is empty by now. IconFile then holds an empty string,
        // which differs from the unset value of an empty Icon.
        if (!name.empty() && name != "." && name != "..")
            button.IconFile = (std::filesystem::path(programFolder) / name).string();
        else
            button.IconFile = std::string();
    }
    return button;
}
