/*
 * Runs ShowHintOnce with its real box and checks the result, the mask of silenced hints and the
 * layout. The fixture's show() queues a callback that runs while the box is open, reaches it
 * through OpenHintForm, records its look and then performs the test's action, which ends the box
 * and lets ShowHintOnce return. ShownHintsMask is global, so it is zeroed around each test.
 */
#include "common/ui/HintDlg.h"

#include "common/HintMask.h"
#include "tests/platform_qt/QtTestApplication.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the user does once the hint box is up; also records how the box looked.
struct BoxLook
{
    bool shown = false;
    bool cancelVisible = false;
    QSize size;
    QRect label, ok, button2, cancel;
    QString text;
};

class HintDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApplication();
        ShownHintsMask = 0;
    }
    void TearDown() override { ShownHintsMask = 0; }

    // Shows a hint, doing `act` to the box as soon as it is open.
    int show(int32_t bit, int buttons, const std::function<void(THintForm &)> &act,
             const std::string &text = "A hint.")
    {
        // Cleared first, so that `shown` stays false when no box comes up for this call.
        look = {};
        QTimer::singleShot(0, [&] {
            THintForm *form = OpenHintForm;
            if (!form)
                return;
            // The look is taken before `act` runs, because acting usually closes the box.
            look.shown = true;
            look.cancelVisible = form->findChild<QPushButton *>("Cancel")->isVisible();
            look.size = form->size();
            look.label = form->findChild<QLabel *>("Label1")->geometry();
            look.text = form->findChild<QLabel *>("Label1")->text();
            look.ok = form->findChild<QPushButton *>("OK")->geometry();
            look.button2 = form->findChild<QPushButton *>("Button2")->geometry();
            look.cancel = form->findChild<QPushButton *>("Cancel")->geometry();
            act(*form);
        });
        return ShowHintOnce("Caption", text, bit, buttons, 0);
    }

    static std::function<void(THintForm &)> press(Qt::Key key)
    {
        // The key goes straight to the form and not to whichever button has the focus, so the
        // form's own key handling is what gets tested.
        return [key](THintForm &form) {
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&form, &down);
        };
    }

    static std::function<void(THintForm &)> click(const char *button)
    {
        return [button](THintForm &form) { form.findChild<QPushButton *>(button)->click(); };
    }

    BoxLook look;
};

} // namespace

TEST_F(HintDlgTest, HowTheBoxEnds)
{
    struct Case
    {
        const char *name;
        int buttons;
        std::function<void(THintForm &)> act;
        int result;
    };
    // Only bit 2 of `buttons` matters: 1 | 4 is 5, and 5 & 2 is 0, so there is no Cancel button
    // and Escape counts as OK. Closing the window gives HintCancel even when the box has no such
    // button.
    const Case cases[] = {
        {"OK", 0, click("OK"), HintOk},
        {"Enter", 0, press(Qt::Key_Return), HintOk},
        {"Escape without Cancel", 0, press(Qt::Key_Escape), HintOk},
        {"Escape with Cancel", 2, press(Qt::Key_Escape), HintCancel},
        {"Enter with Cancel", 2, press(Qt::Key_Return), HintOk},
        {"Cancel", 2, click("Cancel"), HintCancel},
        {"closed", 0, [](THintForm &form) { form.close(); }, HintCancel},
        {"other button bits ignored", 1 | 4, press(Qt::Key_Escape), HintOk},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(show(1024, c.buttons, c.act), c.result) << c.name;
        EXPECT_TRUE(look.shown) << c.name;
        EXPECT_EQ(look.cancelVisible, (c.buttons & 2) != 0) << c.name;
        EXPECT_EQ(OpenHintForm, nullptr) << c.name;
        // None of these endings silences the hint, which is also why every case can use the same
        // bit 1024.
        EXPECT_EQ(ShownHintsMask, 0) << c.name;
    }
}

// A silenced hint answers as "Don't show me this again" did, never as OK: a caller that acts
// only on OK stops acting on it.
TEST_F(HintDlgTest, DontShowAgainSilencesTheHint)
{
    EXPECT_EQ(show(0x40000, 2, click("Button2")), HintSkipped);
    EXPECT_EQ(ShownHintsMask, 0x40000);
    // The click on OK never happens: the bit is already in the mask, so the call returns without a
    // box.
    EXPECT_EQ(show(0x40000, 2, click("OK")), HintSkipped);
    EXPECT_FALSE(look.shown);
    EXPECT_EQ(show(1024, 0, click("OK")), HintOk);
    EXPECT_TRUE(look.shown) << "other hints still show";
}

TEST_F(HintDlgTest, ASecondHintWhileOneIsOpenIsNotShown)
{
    int nested = 0;
    BoxLook outer;
    EXPECT_EQ(show(1024, 0,
                   [&](THintForm &form) {
                       outer = look;
                       // Calls ShowHintOnce directly, since show() would clear `look` and queue a
                       // second callback while the first is still at work.
                       nested = ShowHintOnce("Other", "Nested", 2048, 0, 0);
                       EXPECT_EQ(OpenHintForm, &form);
                       form.findChild<QPushButton *>("OK")->click();
                   }),
              HintOk);
    EXPECT_TRUE(outer.shown);
    EXPECT_EQ(nested, HintSkipped);
    // The refused hint is not marked as silenced either, so bit 2048 can still be shown later.
    EXPECT_EQ(ShownHintsMask, 0);
}

TEST_F(HintDlgTest, LongTextsMakeTheBoxTallerNeverWider)
{
    show(1, 0, click("OK"), "Short.");
    const BoxLook small = look;
    show(1, 0, click("OK"),
         std::string(40, 'x') + "\r\n" + std::string(60, ' ') + "\r" + std::string(30, 'y'));
    const BoxLook tall = look;
    for (const BoxLook &box : {small, tall}) {
        EXPECT_EQ(box.size.width(), 328);
        EXPECT_EQ(box.label.topLeft(), QPoint(8, 8));
        EXPECT_EQ(box.label.right(), box.ok.right());
        // QRect::bottom() is the last row inside the label, hence the + 1. A label 13 high
        // starting at row 8 ends at row 20, the buttons start at 21 + 25 = 46, and the box is 13 +
        // 75 = 88 high.
        EXPECT_EQ(box.button2.top(), box.label.bottom() + 1 + 25);
        EXPECT_EQ(box.ok.top(), box.button2.top());
        EXPECT_EQ(box.size.height(), box.label.height() + 3 * 25);
        EXPECT_EQ(box.ok.left(), 232);
        EXPECT_EQ(box.button2.left(), 8);
    }
    EXPECT_GT(tall.label.height(), small.label.height());
    EXPECT_EQ(tall.text.count('\n'), 2) << "CR LF and CR end lines";

    show(1, 2, click("OK"), "With Cancel.");
    // Cancel adds one column of 96 to the right: OK stays at 232, Cancel starts at 232 + 96 = 328,
    // and the label stretches by the same 96.
    EXPECT_EQ(look.size.width(), 328 + 96);
    EXPECT_EQ(look.label.right(), look.ok.right() + 96);
    EXPECT_EQ(look.cancel.left(), 328);
    EXPECT_EQ(look.cancel.top(), look.ok.top());
}
