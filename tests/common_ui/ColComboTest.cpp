/*
 * Checks the colour combo box: which entries it lists, how a colour is matched to an entry, what a
 * user's choice does and how an entry is drawn. Entries 0 to 17 are built in, with the custom
 * colour last; the default and no-colour entries follow when switched on. Selecting a colour
 * updates the current index, SelectedColor, CustomColor and PreviousIndex together, and
 * PreviousIndex is what a cancelled dialog returns to. Most tests set these from code, while one
 * drives the real colour dialog through a timer.
 */
#include "common/ui/ColCombo.h"

#include "common/CustomColors.h"
#include "tests/platform_qt/QtTestApplication.h"

#include <QColorDialog>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

/// A combo box whose colour dialog answers from the test.
class ScriptedColorCombo : public TColorComboBox
{
public:
    using TColorComboBox::TColorComboBox;

    // Without a value the dialog counts as cancelled.
    std::optional<TColor> dialogAnswer;
    int dialogs = 0;
    TColor dialogStart = clNone;

    // Stands for a user's choice. setCurrentIndex alone does not send Qt's activated signal, so
    // the click is made by hand.
    void choose(int index)
    {
        setCurrentIndex(index);
        Click();
    }

protected:
    bool ExecuteColorDialog(TColor &color) override
    {
        ++dialogs;
        dialogStart = color;
        // On a cancel the colour is left untouched and false tells the combo box to go back.
        if (!dialogAnswer)
            return false;
        color = *dialogAnswer;
        return true;
    }
};

std::vector<std::string> names(QComboBox &combo)
{
    std::vector<std::string> result;
    for (int index = 0; index < combo.count(); ++index)
        result.push_back(combo.itemText(index).toStdString());
    return result;
}

class ColComboTest : public testing::Test
{
protected:
    // Qt widgets can only be created once an application object exists.
    void SetUp() override { QtTestApplication(); }
};

} // namespace

TEST_F(ColComboTest, EntriesForEachFlag)
{
    struct Case
    {
        bool showDefault, showNone;
        int count;
        // The last two entries are enough to tell the flag combinations apart; the count fixes
        // where they stand.
        std::vector<std::string> last;
        std::vector<TColor> lastColors;
    };
    const Case cases[] = {
        {false, false, 18, {"White", "Custom"}, {0xFFFFFF, 0x808080}},
        {true, false, 19, {"Custom", "Default"}, {0x808080, clDefault}},
        // The no-colour entry stands at 18 and is named for what it holds.
        {false, true, 19, {"Custom", "None"}, {0x808080, clNone}},
        {true, true, 20, {"Default", "None"}, {clDefault, clNone}},
    };
    for (const Case &c : cases) {
        TColorComboBox combo;
        combo.SetShowDefault(c.showDefault);
        combo.SetShowNone(c.showNone);
        ASSERT_EQ(combo.count(), c.count);
        const std::vector<std::string> all = names(combo);
        EXPECT_EQ(std::vector<std::string>(all.end() - 2, all.end()), c.last);
        for (int n = 0; n < 2; ++n) {
            TColor color = 0;
            std::string name;
            combo.GetColor(c.count - 2 + n, color, name);
            EXPECT_EQ(color, c.lastColors[n]);
        }
        EXPECT_EQ(all.front(), "Black");
        EXPECT_EQ(all[9], "Pale gray");
    }
}

TEST_F(ColComboTest, FlagsInEitherOrder)
{
    TColorComboBox combo;
    combo.SetShowNone(true);
    combo.SetShowDefault(true);
    EXPECT_EQ(names(combo).back(), "None");
    EXPECT_EQ(names(combo)[18], "Default");
    // Without the default entry the no-colour entry moves from 19 down to 18, so code must not
    // rely on a fixed index for it.
    combo.SetShowDefault(false);
    EXPECT_EQ(combo.count(), 19);
    EXPECT_EQ(names(combo)[18], "None");
    combo.SetShowNone(false);
    EXPECT_EQ(combo.count(), 18);
}

TEST_F(ColComboTest, TheOwnerChangesTheEntries)
{
    TColorComboBox combo;
    // The count comes in by reference as 18 and leaves as 19. The second handler changes entry 0
    // only, so the others keep their built-in colour and name.
    combo.OnGetColorNum = [](QObject *, int &count) { ++count; };
    combo.OnGetColor = [](QObject *, int index, TColor &color, std::string &name) {
        if (index == 0) {
            color = 0x010203;
            name = "Ink";
        }
    };
    // Builds the entries again, now that both handlers are set.
    combo.FillItems();
    ASSERT_EQ(combo.count(), 19);
    EXPECT_EQ(names(combo)[18], "Default") << "entry 18 of the built-in table";
    EXPECT_EQ(names(combo)[0], "Ink");
    combo.SetSelectedColor(0x010203);
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST_F(ColComboTest, SelectingAColour)
{
    struct Case
    {
        const char *name;
        bool showDefault, showNone;
        TColor defaultColor;
        TColor color;
        int index;
        TColor customColor;
    };
    // Colours hold red in the lowest byte, so 0x0000FF is red, entry 10. The search runs from the
    // end: 0x808080 meets the custom entry at 17, which starts out with that gray, before the real
    // Gray. A colour found nowhere becomes the custom colour and also selects 17.
    const Case cases[] = {
        {"exact", false, false, clNone, 0x0000FF, 10, 0x808080},
        {"gray is found last to first: Custom before Gray", false, false, clNone, 0x808080, 17,
         0x808080},
        {"system colour by its RGB value", false, false, clNone, clWindowText, 0, 0x808080},
        {"system colour white", false, false, clNone, clWindow, 16, 0x808080},
        {"not listed: the custom colour", false, false, clNone, 0x123456, 17, 0x123456},
        {"system colour not listed", false, false, clNone, static_cast<TColor>(0x8000000F), 17,
         0xF0F0F0},
        {"none without its entry", false, false, clNone, clNone, -1, 0x808080},
        {"none with its entry", false, true, clNone, clNone, 18, 0x808080},
        {"none with both entries", true, true, clNone, clNone, 19, 0x808080},
        {"default with its entry", true, false, 0x0000FF, clDefault, 18, 0x808080},
        {"default without its entry, matched by what it stands for", false, false, 0x0000FF,
         clDefault, 10, 0x808080},
        {"a colour equal to what the default stands for", true, false, 0x0000FF, 0x0000FF, 10,
         0x808080},
    };
    for (const Case &c : cases) {
        TColorComboBox combo;
        combo.SetShowDefault(c.showDefault);
        combo.SetShowNone(c.showNone);
        // Must be set before selecting, because clDefault is matched through this colour.
        combo.DefaultColor = c.defaultColor;
        combo.SetSelectedColor(c.color);
        EXPECT_EQ(combo.currentIndex(), c.index) << c.name;
        // The colour comes back as it was given: clWindowText stays clWindowText although the
        // black entry is selected, and clNone is kept even with no entry at all.
        EXPECT_EQ(combo.SelectedColor(), c.color) << c.name;
        EXPECT_EQ(combo.CustomColor, c.customColor) << c.name;
        EXPECT_EQ(combo.PreviousIndex, c.index) << c.name;
    }
}

TEST_F(ColComboTest, FlagsKeepTheSelectedColour)
{
    TColorComboBox combo;
    combo.SetSelectedColor(0x00FFFF);
    // Changing a flag fills the list again, and the selection must survive that.
    combo.SetShowNone(true);
    combo.SetShowDefault(true);
    EXPECT_EQ(combo.currentIndex(), 12);
    EXPECT_EQ(combo.SelectedColor(), 0x00FFFF);
}

TEST_F(ColComboTest, ChoosingEntries)
{
    ScriptedColorCombo combo;
    combo.SetShowNone(true);
    int clicks = 0;
    combo.OnClick = [&](TCustomColorComboBox &) { ++clicks; };
    combo.SetSelectedColor(0xFF0000);
    ASSERT_EQ(combo.currentIndex(), 13);

    combo.choose(18);
    EXPECT_EQ(combo.SelectedColor(), clNone);
    EXPECT_EQ(clicks, 1);

    combo.choose(17);
    EXPECT_EQ(combo.dialogs, 1);
    // The dialog opens with the current custom colour, not with the clNone selected before.
    EXPECT_EQ(combo.dialogStart, 0x808080);
    EXPECT_EQ(combo.currentIndex(), 18) << "cancelled: the previous entry again";
    EXPECT_EQ(combo.SelectedColor(), clNone);
    EXPECT_EQ(clicks, 1) << "no click event for a cancelled dialog";

    combo.dialogAnswer = 0x445566;
    combo.choose(17);
    EXPECT_EQ(combo.SelectedColor(), 0x445566);
    EXPECT_EQ(combo.CustomColor, 0x445566);
    // An accepted colour makes 17 the entry that a later cancel would return to.
    EXPECT_EQ(combo.PreviousIndex, 17);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ColComboTest, TheColourDialogKeepsTheSharedCustomColours)
{
    // The list is shared by the whole program. clNone marks a slot without a colour; the colours
    // around it must keep their positions 0 and 2.
    CustomColorList = CustomColorEntries({0x0000FF, clNone, 0x00FF00});
    TColorComboBox combo;
    bool checked = false;
    // The timer must be started first: the modal dialog blocks the code below in its own event
    // loop, and the timer fires inside that loop.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));
        EXPECT_EQ(QColorDialog::customColor(2), QColor(0, 255, 0));
        EXPECT_EQ(dialog->currentColor(), QColor(128, 128, 128));
        QColorDialog::setCustomColor(1, QColor(1, 2, 3));
        dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
        checked = true;
        dialog->accept();
    });
    // Selecting the entry from code sends no activated signal, so the signal is emitted by hand to
    // take the same way as a user's choice.
    combo.setCurrentIndex(TCustomColorComboBox::CustomIndex);
    emit combo.activated(TCustomColorComboBox::CustomIndex);
    EXPECT_TRUE(checked);
    // Red 0x12, green 0x34 and blue 0x56 are stored with blue highest, giving 0x563412.
    EXPECT_EQ(combo.SelectedColor(), 0x563412);
    EXPECT_EQ(CustomColorAt(CustomColorList, 0), 0x0000FF);
    EXPECT_EQ(CustomColorAt(CustomColorList, 1), 0x030201);
    // Emptied again so that other tests do not start with these colours.
    CustomColorList.clear();
}

TEST_F(ColComboTest, DrawsASwatchAndTheName)
{
    TColorComboBox combo;
    combo.DefaultColor = 0x00FF00;
    combo.SetShowDefault(true);
    int drawn = -1;
    // The handler runs in addition to the built-in drawing, as the swatch checked below is still
    // painted.
    combo.OnDrawItem = [&](QPainter &, int index, const QRect &, QStyle::State) { drawn = index; };
    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is read or filled again.
        QPainter painter(&image);
        combo.DrawItem(painter, 18, image.rect(), QStyle::State_None);
    }
    EXPECT_EQ(drawn, 18);
    // The swatch starts 3 pixels in and is drawn in the colour the default stands for.
    EXPECT_EQ(image.pixelColor(3 + 10, 10), QColor(0, 255, 0));
    // A width of 0 leaves the swatch out, so the same pixel is no longer green.
    combo.SetPictureWidth(0);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        combo.DrawItem(painter, 18, image.rect(), QStyle::State_None);
    }
    EXPECT_NE(image.pixelColor(3 + 10, 10), QColor(0, 255, 0));
    // A negative width is not stored; 32 takes its place.
    combo.SetPictureWidth(-5);
    EXPECT_EQ(combo.PictureWidth(), 32);
}
