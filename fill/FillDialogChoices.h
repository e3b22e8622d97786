#pragma once

#include "common/AutoFillRec.h"

#include <optional>
#include <string>
#include <vector>

/// The choices of the "Grid filling" dialog, as positions in the lists it offers: the open word
/// lists (base list and the word list used as theme list) and the theme lists of the themes
/// folder. -1 means nothing is selected.
struct TFillDialogChoices
{
    int BaseList = 0;
    int MinScore = 0;
    TFillOptimization Optimization = foWeak;
    bool Pangram = false;
    /// "&Save as settings for AutoFill".
    bool SaveAsSettings = true;
    /// A theme list of the themes folder (`ThemeListList`).
    int ThemeFile = -1;
    /// A word list used as the theme list (`ThemeList`).
    int ThemeWordList = -1;
    int ThemeLevel = 1;

    bool operator==(const TFillDialogChoices &) const = default;

    // How the controls steer one another.
    /// Another optimisation is chosen: only theme words keep a theme source; Weak drops the
    /// pangram.
    void ChooseOptimization(TFillOptimization optimization);
    /// The pangram box is switched; switched on with Weak it makes the fill Stronger.
    void SetPangram(bool on);
    /// A theme list of the folder is chosen: theme words, and no word list as theme list.
    void ChooseThemeFile(int index);
    /// A word list is chosen as theme list: theme words, and no theme list of the folder.
    void ChooseThemeWordList(int index);
};

/// The dialog's choices for a grid's saved fill settings, given the names the dialog offers.
TFillDialogChoices LoadFillChoices(const TAutoFillRec &saved, const std::vector<std::string> &lists,
                                   const std::vector<std::string> &themeFiles);

/// The message ("Fill Grid", error icon) that refuses the choices of the Fill button, or none.
std::optional<std::string> CheckFillChoices(const TFillDialogChoices &choices);

/// The grid's saved fill settings after the choices: the pangram flag alone of the old flags
/// (the theme-folder flag when the theme list comes from the folder), names by position.
TAutoFillRec StoreFillChoices(const TFillDialogChoices &choices, const TAutoFillRec &saved,
                              const std::vector<std::string> &lists,
                              const std::vector<std::string> &themeFiles);
