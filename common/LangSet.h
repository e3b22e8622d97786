#pragma once

#include <array>
#include <optional>
#include <string>

/// One of the new-puzzle wizard's nine buttons as config.ini describes it (the keys Caption,
/// Style, Template and Icon followed by the button's number), each value trimmed; a missing key
/// gives an empty text.
struct StartButtonConfig
{
    std::string Caption;
    std::string Style;
    std::string Template;
    std::string Icon;
};

/// The values that a config.ini beside the program can change for a localised edition or one
/// sold under another name, with their built-in values. The product strings and direction names
/// it also sets live in StrConst.
struct LanguageSettings
{
    /// The main window's smallest width, before scaling by the screen's resolution.
    int SmallestWindowWidth = 600;
    /// Two-letter interface language; other modules compare it with "EN" and "IT".
    std::string Language = "EN";
    /// File name of the main program in this language, used by the installer.
    std::string LanguageProgram = "qvn";
    /// Display name of the language, used by the installer.
    std::string LangName;
    /// Name of the default template and of the default word list.
    std::string DefaultName = "Default";
    /// Name of the standard grid library.
    std::string StandardName = "Standard";
    /// Name of the template behind the new-puzzle wizard's "&Shape" button.
    std::string ShapeName = "Shape";
    /// Name of the grid library for American-style grids.
    std::string AmericanName;
    /// The new-puzzle wizard's buttons 1 to 9; set exactly when there is a config.ini.
    std::optional<std::array<StartButtonConfig, 9>> StartButtons;
};

/// The values set at start-up; read-only afterwards.
const LanguageSettings &LangSet();

inline const std::string &LanguageProgram()
{
    return LangSet().LanguageProgram;
}

/// Sets the built-in values, then applies config.ini of the program folder (given without a
/// final separator) when there is one. Each key present applies on its own; a key that is
/// missing, or whose value is unusable, leaves its built-in value. No error reaches the caller.
void LoadLanguageSettings(const std::string &programFolder);
