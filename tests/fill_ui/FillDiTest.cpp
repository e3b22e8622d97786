/*
 * Drives the fill dialog TAutoFillDi with simulated clicks and key presses, then checks its
 * controls, its result and the TFillDialogChoices it returns. The fixture keeps one visible dialog
 * at a time and finds controls by object name. Tests that run through several cases call SetUp
 * again for each, which replaces the dialog, so no choice or result carries over.
 * ScriptedMessageBoxes records the messages that a refusal shows.
 */
#include "fill/ui/FillDi.h"

#include "platform/ScriptedMessageBoxes.h"
#include "tests/platform_qt/NamedChild.h"
#include "tests/platform_qt/QtTestApplication.h"
#include "tests/support/WaitUntil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The order matters, because the tests name entries by position: row 0 is "Big" and row 2 is
// "Small".
const std::vector<std::string> Lists = {"Big", "Default", "Small"};
const std::vector<std::string> Themes = {"Animals", "Rivers"};

/// The dialog shown as the user sees it, driven by mouse clicks and keys.
class FillDiTest : public testing::Test
{
public:
    void SetUp() override
    {
        QtTestApplication();
        dialog_ = std::make_unique<TAutoFillDi>(nullptr, Lists, Themes);
        dialog_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }

    template <class Control> Control *control(const char *name)
    {
        return NamedChild<Control>(*dialog_, name);
    }
    /// Clicks a button near its left end, where its mark and caption are.
    void click(const char *name)
    {
        QWidget *button = control<QWidget>(name);
        // The default click point is the centre, which in a wide check box or radio button can lie
        // past the caption. A button 20 pixels high is clicked at (8, 10).
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    /// Chooses the next entry of a drop-down list with the keyboard.
    void pickNext(const char *name) { QTest::keyClick(control<QComboBox>(name), Qt::Key_Down); }
    bool checked(const char *name) { return control<QAbstractButton>(name)->isChecked(); }
    int index(const char *name) { return control<QComboBox>(name)->currentIndex(); }

    std::unique_ptr<TAutoFillDi> dialog_;
};

TEST_F(FillDiTest, TheControlsSteerOneAnother)
{
    EXPECT_TRUE(checked("Opt0"));
    EXPECT_FALSE(control<QComboBox>("ThemeLevel")->isEnabled());

    click("PanAlph");
    EXPECT_TRUE(checked("PanAlph"));
    // The pangram box moved the choice from Opt0 to Opt1 by itself; the next click checks the
    // opposite direction, where Opt0 clears the box.
    EXPECT_TRUE(checked("Opt1")) << "a pangram with Weak becomes Stronger";
    click("Opt0");
    EXPECT_FALSE(checked("PanAlph")) << "Weak drops the pangram";

    pickNext("ThemeListList");
    // Nothing was chosen before, so the Down key moves the index from -1 to 0.
    EXPECT_EQ(index("ThemeListList"), 0);
    EXPECT_TRUE(checked("Opt3")) << "a theme list chooses theme words";
    EXPECT_TRUE(control<QComboBox>("ThemeLevel")->isEnabled());
    pickNext("ThemeList");
    EXPECT_EQ(index("ThemeList"), 0);
    EXPECT_EQ(index("ThemeListList"), -1) << "one theme source at a time";
    pickNext("ThemeListList");
    EXPECT_EQ(index("ThemeList"), -1);

    click("Opt2");
    EXPECT_EQ(index("ThemeListList"), -1) << "another optimisation drops the theme lists";
    EXPECT_EQ(index("ThemeList"), -1);
    EXPECT_EQ(dialog_->Choices().Optimization, foMaximum);
}

// The Fill button and a double click on a base list run the same checks: a refused choice
// shows the dialog's message and keeps the dialog open; an accepted one closes it.
TEST_F(FillDiTest, FillAndDoubleClickRefuseTheSameChoices)
{
    struct Case
    {
        const char *what;
        // Takes the fixture as an argument because it runs after SetUp has made that pass's
        // dialog. The helpers it calls must be public: a test's class derives from the fixture and
        // can't reach protected members through a reference to the base.
        std::function<void(FillDiTest &)> choose;
        const char *refusal; // null: accepted
    };
    const Case cases[] = {
        {"theme words without a theme list", [](FillDiTest &t) { t.click("Opt3"); },
         "You must select a theme word list to optimize for theme words."},
        {"the base list as theme list", [](FillDiTest &t) { t.pickNext("ThemeList"); },
         "You can't use a list for both the theme and the base word list"},
        {"a theme list of the folder", [](FillDiTest &t) { t.pickNext("ThemeListList"); }, nullptr},
        {"plain Stronger", [](FillDiTest &t) { t.click("Opt1"); }, nullptr},
    };
    // Two ways of filling times four cases make eight passes, each with its own dialog.
    for (const bool doubleClick : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (doubleClick ? ", double click" : ", Fill"));
            SetUp();
            // The first list is the base list.
            c.choose(*this);
            // Made after the choice and anew in each pass, so the count covers only what the
            // double click or the Fill button causes.
            ScriptedMessageBoxes boxes;
            if (doubleClick) {
                auto *lists = control<QListWidget>("TheLIsts");
                // visualItemRect gives viewport coordinates, so the mouse events go to the
                // viewport and not to the list widget itself.
                const QPoint first = lists->visualItemRect(lists->item(0)).center();
                QTest::mouseClick(lists->viewport(), Qt::LeftButton, {}, first);
                QTest::mouseDClick(lists->viewport(), Qt::LeftButton, {}, first);
            } else {
                click("OKBtn");
            }
            if (c.refusal) {
                // Must be an ASSERT: the next lines read element 0, which an empty record doesn't
                // have.
                ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
                EXPECT_EQ(boxes.ShownBoxes()[0].text, c.refusal);
                EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Fill Grid");
                EXPECT_TRUE(dialog_->isVisible());
                EXPECT_NE(dialog_->result(), QDialog::Accepted);
            } else {
                EXPECT_TRUE(boxes.ShownBoxes().empty());
                EXPECT_EQ(dialog_->result(), QDialog::Accepted);
            }
        }
}

TEST_F(FillDiTest, EnterFillsWhicheverControlHasTheFocus)
{
    // Return is the key of the main block and Enter that of the number pad; Qt reports them as
    // different keys, so both are tried on a list, a number field, a check box and a radio button.
    for (const char *focused : {"TheLIsts", "MinScore", "PanAlph", "Opt2"})
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(focused);
            SetUp();
            // The local variable hides the helper of the same name, hence the call through this.
            QWidget *control = this->control<QWidget>(focused);
            control->setFocus();
            // Focus arrives only once the window is active, which the window system may do later,
            // so the test waits for it before it sends the key.
            ASSERT_TRUE(QTest::qWaitFor([control] { return control->hasFocus(); },
                                        int(test_support::PatientWait.count())));
            QTest::keyClick(control, key);
            EXPECT_EQ(dialog_->result(), QDialog::Accepted);
            EXPECT_FALSE(dialog_->isVisible());
        }
}

TEST_F(FillDiTest, TheDialogShowsAndReturnsItsChoices)
{
    TFillDialogChoices choices;
    choices.BaseList = 2;
    choices.MinScore = 40;
    // Entry 1 is "Rivers". This call alone must make the dialog check Opt3 and select that entry,
    // as the expectations below show.
    choices.ChooseThemeFile(1);
    choices.ThemeLevel = 2;
    choices.SaveAsSettings = false;
    dialog_->SetChoices(choices);
    EXPECT_EQ(control<QListWidget>("TheLIsts")->currentRow(), 2);
    EXPECT_TRUE(checked("Opt3"));
    EXPECT_EQ(index("ThemeListList"), 1);
    EXPECT_EQ(index("ThemeLevel"), 2);
    EXPECT_FALSE(checked("CheckBox1"));
    click("CheckBox1");
    // One step up takes the score from 40 to 41.
    QTest::keyClick(control<QWidget>("MinScore"), Qt::Key_Up);
    choices.SaveAsSettings = true;
    choices.MinScore = 41;
    // Compares the whole structure: the two edited values must have changed, and the base list,
    // theme file and theme level must come back as they were set.
    EXPECT_EQ(dialog_->Choices(), choices);
}

} // namespace
