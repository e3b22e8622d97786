#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct StartButtonConfig;

/// What the new-puzzle wizard does once a size is chosen; config.ini names them (the Style keys).
enum TPuzzleActionKind : uint8_t
{
    pakStandard = 0,
    pakAmerican = 1,
    pakVocab = 2,
    pakShape = 3,
    pakOther = 4,
    pakSudoku = 5,
    pakWordSearch = 6,
    pakBarred = 7,
    pakClueSq = 8,
    pakCoded = 9,
};

/// What a button of the wizard's first page starts: a kind of puzzle and the template it
/// prefers.
struct TStartButtonAction
{
    TPuzzleActionKind Kind = pakStandard;
    std::string TemplateName;
};

/// The number of configurable buttons, tagged 1 to 9.
constexpr size_t StartButtonCount = 9;

/// The built-in caption and action of each button, in the order of their tags.
struct TStartButtonDefault
{
    const char *Caption;
    TStartButtonAction Action;
};
const std::array<TStartButtonDefault, StartButtonCount> &DefaultStartButtons();

/// The kind config.ini names ("Standard", "Vocab", ...); an unknown or empty name is Standard.
TPuzzleActionKind PuzzleActionKindNamed(const std::string &name);

/// A button as config.ini sets it: caption, kind and template as given, and the bitmap file of
/// its glyph reduced to a name inside the program folder (nothing when the Icon key is empty).
struct TConfiguredStartButton
{
    std::string Caption;
    TStartButtonAction Action;
    std::optional<std::string> IconFile;
};
TConfiguredStartButton ConfiguredStartButton(const StartButtonConfig &config,
                                             const std::string &programFolder);
