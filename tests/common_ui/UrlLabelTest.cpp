/*
 * Drives the link label with synthetic mouse events and records which addresses reach the opener.
 * The fixture swaps two program-wide hooks, the opener and the question, and clears the global
 * NoUrls. TearDown puts the hooks back, so tests must not leave a label that outlives them.
 */
#include "common/ui/UrlLabel.h"

#include "common/OSProcs.h"
#include "common/ui/DesktopUrlOpener.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/platform_qt/QtTestApplication.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

class UrlLabelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Qt widgets need a running application object, so this comes before a test builds its
        // label.
        QtTestApplication();
        // The callback captures the fixture, so it must be unhooked before the fixture dies.
        previous_ = SetUrlOpener([this](const std::string &url) { opened.push_back(url); });
        // The program's question for addresses that are not web addresses, as it installs it.
        previousQuestion_ = SetUrlQuestion(AgreeToOpen);
        NoUrls = false;
    }
    void TearDown() override
    {
        SetUrlOpener(previous_);
        SetUrlQuestion(previousQuestion_);
        NoUrls = false;
    }

    void press(TUrlLabel &label, QEvent::Type type, QPoint at = {2, 2})
    {
        // Qt reports the buttons still held after the event, hence none on a release.
        QMouseEvent event(type, at, label.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&label, &event);
    }

    void clickOn(TUrlLabel &label, QPoint releaseAt = {2, 2})
    {
        press(label, QEvent::MouseButtonPress);
        press(label, QEvent::MouseButtonRelease, releaseAt);
    }

    std::vector<std::string> opened;

private:
    UrlOpener previous_;
    UrlQuestion previousQuestion_;
};

} // namespace

TEST_F(UrlLabelTest, LooksLikeALink)
{
    TUrlLabel label;
    EXPECT_TRUE(label.font().underline());
    EXPECT_EQ(label.FontColor(), clBlue);
    EXPECT_EQ(label.ActiveColor, clPurple);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(UrlLabelTest, ClicksOpenTheAddress)
{
    // One IDNO is enough: only the file address should raise a question.
    ScriptedMessageBoxes boxes({IDNO});
    struct Case
    {
        const char *name;
        std::string url;
        bool noUrls;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"web address with a path",
         "https://example.org/help/",
         false,
         {"https://example.org/help/"}},
        {"bare host, opened as given", "https://example.org", false, {"https://example.org"}},
        {"mail", "mailto:someone@example.org", false, {"mailto:someone@example.org"}},
        {"blank", "   ", false, {}},
        {"No URLs is not the label's business",
         "https://example.org/help/",
         true,
         {"https://example.org/help/"}},
        {"not a web address, refused by the user", "file:///etc/passwd", false, {}},
    };
    for (const Case &c : cases) {
        // The list is shared by the cases, so each starts it empty.
        opened.clear();
        NoUrls = c.noUrls;
        TUrlLabel label;
        label.resize(50, 20);
        label.URL = c.url;
        int clicks = 0;
        // Checking inside the handler proves the order: the opener has not run when OnClick does.
        label.OnClick = [&](TUrlLabel &) {
            ++clicks;
            EXPECT_TRUE(opened.empty()) << "the click event comes first";
        };
        clickOn(label);
        EXPECT_EQ(clicks, 1) << c.name;
        EXPECT_EQ(opened, c.opened) << c.name;
    }
    // One box after six clicks shows that mail, blank and web addresses ask nothing.
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_NE(boxes.ShownBoxes()[0].text.find("file:///etc/passwd"), std::string::npos);
}

TEST_F(UrlLabelTest, ShowsTheActiveColourWhileTheButtonIsDown)
{
    TUrlLabel label;
    label.resize(50, 20);
    label.SetFontColor(0x123456);
    label.ActiveColor = 0x0000FF;
    press(label, QEvent::MouseButtonPress);
    // Colours keep red in the lowest byte: 0x0000FF becomes QColor(255, 0, 0) in the palette.
    EXPECT_EQ(label.FontColor(), 0x0000FF);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(label.SavedColor, 0x123456);
    // The label is 50 by 20, so {200, 200} is outside: the old colour returns, but nothing opens.
    press(label, QEvent::MouseButtonRelease, {200, 200});
    EXPECT_EQ(label.FontColor(), 0x123456);
    EXPECT_TRUE(opened.empty()) << "released outside: no click";
}
