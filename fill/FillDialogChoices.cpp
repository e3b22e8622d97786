/*
 * Keeps the choices of the fill dialog consistent and converts them from and to a grid's saved
 * settings. LoadFillChoices turns saved names into positions, the choosing methods adjust the
 * fields that depend on one another, CheckFillChoices looks for a reason to refuse, and
 * StoreFillChoices turns positions back into names. Positions have meaning only for the lists they
 * came from, so loading and storing need the same lists in the same order.
 */
#include "fill/FillDialogChoices.h"

#include <algorithm>

namespace {

int positionOf(const std::vector<std::string> &names, const std::string &name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

// The reverse of positionOf: -1 or a position past the end gives an empty name.
std::string nameAt(const std::vector<std::string> &names, int index)
{
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

} // namespace

void TFillDialogChoices::ChooseOptimization(TFillOptimization optimization)
{
    Optimization = optimization;
    if (optimization != foThemeWords) {
        ThemeFile = -1;
        ThemeWordList = -1;
    }
    // SetPangram keeps the same rule from the other side, so Weak and a pangram do not stand
    // together after either call.
    if (optimization == foWeak)
        Pangram = false;
}

void TFillDialogChoices::SetPangram(bool on)
{
    Pangram = on;
    if (on && Optimization == foWeak)
        Optimization = foStronger;
}

void TFillDialogChoices::ChooseThemeFile(int index)
{
    Optimization = foThemeWords;
    ThemeFile = index;
    ThemeWordList = -1;
}

void TFillDialogChoices::ChooseThemeWordList(int index)
{
    Optimization = foThemeWords;
    ThemeWordList = index;
    ThemeFile = -1;
}

TFillDialogChoices LoadFillChoices(const TAutoFillRec &saved, const std::vector<std::string> &lists,
                                   const std::vector<std::string> &themeFiles)
{
    TFillDialogChoices choices;
    // An unknown name gives -1, which is raised to 0, the first list; without lists it stays -1.
    choices.BaseList = std::max(positionOf(lists, saved.BaseList), lists.empty() ? -1 : 0);
    choices.MinScore = std::clamp(static_cast<int>(saved.MinScore), 0, 99);
    // A saved value above foNone falls back to Weak.
    choices.Optimization = saved.Optimization <= foNone ? saved.Optimization : foWeak;
    if (choices.Optimization == foThemeWords) {
        // The flag decides where the name is looked up. A name no longer offered gives -1, which
        // CheckFillChoices then refuses.
        if (saved.Flags & TAutoFillRec::ThemeFromFolder)
            choices.ThemeFile = positionOf(themeFiles, saved.ThemeList);
        else
            choices.ThemeWordList = positionOf(lists, saved.ThemeList);
    }
    choices.ThemeLevel = std::clamp(static_cast<int>(saved.ThemeLevel), 0, 2);
    choices.Pangram = (saved.Flags & TAutoFillRec::PangramFill) != 0;
    return choices;
}

std::optional<std::string> CheckFillChoices(const TFillDialogChoices &choices)
{
    if (choices.Optimization == foThemeWords && choices.ThemeWordList < 0 && choices.ThemeFile < 0)
        return "You must select a theme word list to optimize for theme words.";
    // Both are positions in the same lists, so equal means the same list; the first test keeps two
    // -1 values from matching.
    if (choices.ThemeWordList >= 0 && choices.ThemeWordList == choices.BaseList)
        return "You can't use a list for both the theme and the base word list";
    return std::nullopt;
}

TAutoFillRec StoreFillChoices(const TFillDialogChoices &choices, const TAutoFillRec &saved,
                              const std::vector<std::string> &lists,
                              const std::vector<std::string> &themeFiles)
{
    // Starting from the saved record keeps the fields that are not set below.
    TAutoFillRec stored = saved;
    stored.MinScore = choices.MinScore;
    stored.BaseList = nameAt(lists, choices.BaseList);
    stored.ThemeList.clear();
    stored.Flags = choices.Pangram ? TAutoFillRec::PangramFill : 0;
    stored.Optimization = choices.Optimization;
    stored.ThemeLevel = static_cast<uint8_t>(choices.ThemeLevel);
    if (choices.Optimization == foThemeWords) {
        if (choices.ThemeWordList >= 0) {
            stored.ThemeList = nameAt(lists, choices.ThemeWordList);
        } else if (choices.ThemeFile >= 0) {
            stored.ThemeList = nameAt(themeFiles, choices.ThemeFile);
            stored.Flags |= TAutoFillRec::ThemeFromFolder;
        }
    }
    return stored;
}
