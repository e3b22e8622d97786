// Page Setup: margins shown in centimetres and read back, bad values refused with the edit
// focused and nothing kept, driven by typed keys and button clicks offscreen.
#include "output/ui/PageSetupDi.h"

#include "platform/MessageBox.h"
#include "tests/platform_qt/QtTestApplication.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Types margins into the page setup dialog and checks what it keeps. Margins are held in
// thousandths of a centimetre, in the order top, bottom, left, right, and shown in centimetres.
// Clicking OK either takes over all four or, on a bad value, shows one message and changes none. A
// handler installed for each test records messages in place of real boxes.
class PageSetup : public testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApplication();
        // Answers each box at once, since a real one would wait for a user. The handler captures
        // this fixture, so it must be removed before the fixture is gone.
        previous = SetMessageBoxHandler(
            [this](void *, const std::string &text, const std::string &caption, unsigned) {
                boxes.push_back(caption + ": " + text);
                return IDOK;
            });
    }
    void TearDown() override { SetMessageBoxHandler(previous); }

    QLineEdit *edit(TPageSetupDi &dialog, const char *name)
    {
        return dialog.findChild<QLineEdit *>(name);
    }
    // Sends real key events, so the edit treats the text as typed. With an empty text only the
    // deletion remains and the edit ends up empty.
    void type(QLineEdit *line, const QString &text)
    {
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }
    void clickOk(TPageSetupDi &dialog)
    {
        QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }
    // A decimal number as the user writes it.
    static QString decimal(const char *text)
    {
        // The tests write a point; a locale with a decimal comma gets 2,5 for 2.5.
        return QString(text).replace('.', QLocale().decimalPoint());
    }

    MessageBoxHandler previous;
    std::vector<std::string> boxes;
};

TEST_F(PageSetup, ShowsCentimetresAndKeepsWhatOkReads)
{
    TPageSetupDi dialog;
    dialog.SetMargins({2500, 2300, 2400, 0});
    dialog.show();
    EXPECT_EQ(edit(dialog, "TopMargin")->text(), decimal("2.5"));
    EXPECT_EQ(edit(dialog, "RightMargin")->text(), "0");
    // 1.2345 cm is 1234.5 thousandths, which must round to 1235.
    type(edit(dialog, "TopMargin"), decimal("1.2345"));
    // Exactly 10 is accepted and gives 10000.
    type(edit(dialog, "LeftMargin"), "10");
    clickOk(dialog);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Margins(), (TPageMargins{1235, 2300, 10000, 0}));
}

TEST_F(PageSetup, BadValuesAreRefusedAndNothingIsKept)
{
    struct Case
    {
        const char *Edit;
        const char *Text;
    };
    // No number, too large, negative, empty, and a huge value in exponent form.
    for (const Case bad :
         {Case{"TopMargin", "abc"}, Case{"BottomMargin", "10.5"}, Case{"LeftMargin", "-1"},
          Case{"RightMargin", ""}, Case{"BottomMargin", "1e9"}}) {
        // The recorded boxes belong to the fixture, so the previous case's message must go before
        // this one is counted.
        boxes.clear();
        TPageSetupDi dialog;
        dialog.SetMargins({2500, 2300, 2400, 2300});
        dialog.show();
        // A widget has the focus only in the active window, and offscreen nothing else activates
        // the dialog.
        QApplication::setActiveWindow(&dialog);
        // A valid change before the bad one is not kept either.
        type(edit(dialog, "TopMargin"), "3");
        // When the bad edit is TopMargin itself, this replaces the 3 typed above.
        type(edit(dialog, bad.Edit), decimal(bad.Text));
        clickOk(dialog);
        ASSERT_EQ(boxes.size(), 1u) << bad.Text;
        EXPECT_EQ(boxes[0], "Number error: Margin values must be numbers less than 10cm");
        EXPECT_TRUE(dialog.isVisible()) << bad.Text;
        EXPECT_TRUE(edit(dialog, bad.Edit)->hasFocus()) << bad.Text;
        // The margins are those set before showing, so even the good 3 is dropped.
        EXPECT_EQ(dialog.Margins(), (TPageMargins{2500, 2300, 2400, 2300})) << bad.Text;
    }
}

} // namespace
