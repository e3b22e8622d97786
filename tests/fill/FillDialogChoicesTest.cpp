/*
 * Checks the conversion between the Fill dialog's choices and the saved fill settings in both
 * directions. The first test applies choices, stores them over older settings and loads the result
 * back; the second loads saved names that are missing from the lists. Both use the two fixed name
 * lists below, and the choices refer to a name by its position there.
 */
#include "fill/FillDialogChoices.h"

#include <gtest/gtest.h>

namespace {

// The cases choose by index from zero, so the order matters: base list 1 is "Default", word list 2
// is "Small" and theme file 1 is "Rivers".
const std::vector<std::string> Lists = {"Big", "Default", "Small"};
const std::vector<std::string> Themes = {"Animals", "Rivers"};

// What the Fill button stores: the pangram flag alone of the old flags, the theme-folder flag
// when the theme list comes from the folder, and a theme list only with theme words.
TEST(FillDialogChoicesTest, StoredSettingsFollowTheChoices)
{
    TAutoFillRec saved;
    // No case expects PaintEveryStep, "Old" or the score 7, so any of them carried over from the
    // earlier settings fails a comparison.
    saved.Flags = TAutoFillRec::PaintEveryStep | TAutoFillRec::ThemeFromFolder;
    saved.ThemeList = "Old";
    saved.MinScore = 7;
    struct Case
    {
        const char *what;
        std::function<void(TFillDialogChoices &)> choose;
        uint8_t flags;
        std::string themeList;
        TFillOptimization optimization;
    };
    const Case cases[] = {
        {"plain", [](TFillDialogChoices &) {}, 0, "", foWeak},
        {"pangram", [](TFillDialogChoices &c) { c.SetPangram(true); }, TAutoFillRec::PangramFill,
         "", foStronger},
        {"folder theme", [](TFillDialogChoices &c) { c.ChooseThemeFile(1); },
         TAutoFillRec::ThemeFromFolder, "Rivers", foThemeWords},
        {"word-list theme with pangram",
         [](TFillDialogChoices &c) {
             c.SetPangram(true);
             c.ChooseThemeWordList(2);
         },
         TAutoFillRec::PangramFill, "Small", foThemeWords},
        {"theme chosen, then another optimisation",
         [](TFillDialogChoices &c) {
             c.ChooseThemeWordList(2);
             c.ChooseOptimization(foNone);
         },
         0, "", foNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TFillDialogChoices choices;
        choices.BaseList = 1;
        choices.MinScore = 30;
        c.choose(choices);
        const TAutoFillRec stored = StoreFillChoices(choices, saved, Lists, Themes);
        EXPECT_EQ(stored.Flags, c.flags);
        EXPECT_EQ(stored.ThemeList, c.themeList);
        EXPECT_EQ(stored.Optimization, c.optimization);
        EXPECT_EQ(stored.BaseList, "Default");
        EXPECT_EQ(stored.MinScore, 30);
        // Shown again, the stored settings give the same choices.
        TFillDialogChoices again = LoadFillChoices(stored, Lists, Themes);
        // In the last case the stored theme list is empty, so loading cannot bring back the index
        // 2 picked before foNone.
        EXPECT_EQ(again, choices);
    }
}

TEST(FillDialogChoicesTest, SavedNamesThatAreNotListedSelectNothing)
{
    TAutoFillRec saved;
    saved.BaseList = "Gone";
    saved.Optimization = foThemeWords;
    saved.ThemeList = "Gone too";
    const TFillDialogChoices choices = LoadFillChoices(saved, Lists, Themes);
    EXPECT_EQ(choices.BaseList, 0) << "the first list stands in";
    EXPECT_EQ(choices.ThemeWordList, -1);
    EXPECT_EQ(choices.ThemeFile, -1);
    // Theme words stay the chosen optimisation while both theme indexes are -1, and that
    // combination yields the message.
    EXPECT_EQ(CheckFillChoices(choices),
              "You must select a theme word list to optimize for theme words.");
}

} // namespace
