// The clue-square editor on a real X server with a window manager and a 1,280-pixel screen:
// where its window and its clue hint come to lie, and which lies over which.
#include "ShellFixture.h"
#include "app/ui/CWWin.h"
#include "app/ui/ClueSqDi.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "tests/support/RunProgram.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// How long a window may take to come on a screen under a window manager, on a busy machine.
constexpr int ShownWithinMs = int(test_support::PatientWait.count());

QLabel *shownHint()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *hint = qobject_cast<QLabel *>(window);
            hint && hint->objectName() == "ClueHint" && hint->isVisible())
            return hint;
    return nullptr;
}

/// The windows at the top of the screen's stack, topmost first, as the X server tells them.
std::vector<WId> stackFromTop(const fs::path &scratch)
{
    const std::string listing =
        ProgramOutput({"xwininfo", "-root", "-children"}, (scratch / "stack.txt").string());
    std::vector<WId> windows;
    static const std::regex line(R"(^\s+(0x[0-9a-f]+) )");
    std::istringstream lines(listing);
    for (std::string text; std::getline(lines, text);)
        if (std::smatch match; std::regex_search(text, match, line))
            windows.push_back(static_cast<WId>(std::stoull(match[1].str(), nullptr, 16)));
    return windows;
}

bool isAbove(WId upper, WId lower, const fs::path &scratch)
{
    const std::vector<WId> stack = stackFromTop(scratch);
    const auto top = std::find(stack.begin(), stack.end(), upper);
    return top != stack.end() && std::find(top, stack.end(), lower) != stack.end();
}

bool within(const QRect &inner, const QRect &outer)
{
    return outer.contains(inner.topLeft()) && outer.contains(inner.bottomRight());
}

QRect onScreen(const QWidget &widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

class ClueSquareScreenTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server: run through tools/with-x-server";
        main_ = makeMain();
        window_ = main_->NewPuzzleFromTemplate("Default", 4, 4);
        ASSERT_NE(window_, nullptr);
        TGrid &grid = window_->Grid();
        grid.MakeClueSquare(*grid.SquareAt(1, 1));
        grid.Renumber();
        // The square's arrow points at CAT: its clues are listed before the editor first shows.
        static_cast<TClueSquare &>(*grid.SquareAt(1, 1)).Arrows = ArrowBit(akRight);
        for (int x = 2; x <= 4; ++x)
            grid.SquareAt(x, 1)->Letter = "CAT"[x - 2];
        std::string longClue;
        while (longClue.size() < LongClueLength)
            longClue += "A cat that sat on the mat of a neighbour who kept a dog ";
        longClue.resize(LongClueLength);
        fs::create_directories(main_->Settings.DatabaseDir);
        std::ofstream(main_->Settings.DatabaseDir + "Pets.csv", std::ios::binary)
            << "CAT," << longClue << "\r\nCAT,Feline,2001-05-06,Times\r\n"
            << "CAT,Purring pet,2002-07-08,Daily\r\n";
        grid.SetClueDatabase("Pets");
        ASSERT_NE(grid.ClueDatabase, nullptr);
        grid.Cursor = {1, 1};
    }

    /// Opens the editor on the clue square, runs the check on it once it is on the screen with
    /// the database clues of CAT listed, and closes it.
    void onEditor(const std::function<void(TClueSqDi &, QComboBox &)> &check)
    {
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TClueSqDi *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto *combo = dialog->findChild<QComboBox *>("DataItems");
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, ShownWithinMs));
            EXPECT_EQ(combo->count(), 3);
            check(*dialog, *combo);
            checked = true;
            dialog->reject();
        });
        window_->EditClueMenuClick();
        EXPECT_TRUE(checked);
    }

    static constexpr size_t LongClueLength = 278;
    std::unique_ptr<TMain> main_;
    TCWWin *window_ = nullptr;
};

// One long clue in the database does not widen the editor: it stays on the screen with OK,
// Cancel and "Use clue" within reach, and the clue is cut short in the list.
TEST_F(ClueSquareScreenTest, ALongDatabaseClueKeepsTheEditorOnTheScreen)
{
    onEditor([](TClueSqDi &dialog, QComboBox &combo) {
        const QRect screen = dialog.screen()->availableGeometry();
        ASSERT_EQ(dialog.screen()->geometry().width(), 1280);
        EXPECT_TRUE(within(dialog.frameGeometry(), screen))
            << dialog.frameGeometry().width() << " pixels wide";
        for (const char *button : {"OKBtn", "Button2", "UseButton"})
            EXPECT_TRUE(within(onScreen(*dialog.findChild<QPushButton *>(button)), screen))
                << button;
        qsizetype longest = 0;
        for (int row = 0; row < combo.count(); ++row)
            longest = std::max(longest, combo.itemText(row).size());
        EXPECT_EQ(longest, static_cast<qsizetype>(LongClueLength));
        combo.showPopup();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(combo.view()->window(), ShownWithinMs));
        EXPECT_TRUE(within(combo.view()->window()->frameGeometry(), screen));
        combo.hidePopup();
    });
}

// The hint of the clue chosen in the dropped-down list lies over the list, for each row under
// which the list goes on, and within the screen; the long clue's hint tells it whole.
TEST_F(ClueSquareScreenTest, TheHintLiesOverTheDroppedDownList)
{
    const fs::path scratch = home_.Path("scratch");
    fs::create_directories(scratch);
    onEditor([&scratch](TClueSqDi &dialog, QComboBox &combo) {
        const QRect screen = dialog.screen()->availableGeometry();
        for (int row = 0; row + 1 < combo.count(); ++row) {
            combo.setCurrentIndex(row);
            combo.showPopup();
            QWidget *list = combo.view()->window();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(list, ShownWithinMs));
            QLabel *hint = nullptr;
            ASSERT_TRUE(app_test::RunEventsUntil([&hint] { return (hint = shownHint()); }))
                << "row " << row;
            EXPECT_TRUE(hint->frameGeometry().intersects(list->frameGeometry()))
                << "row " << row << ": the hint lies on the list, so which is on top matters";
            const auto hintAbove = [&] {
                return isAbove(hint->windowHandle()->winId(), list->windowHandle()->winId(),
                               scratch);
            };
            EXPECT_TRUE(app_test::RunEventsUntil(hintAbove)) << "row " << row;
            EXPECT_TRUE(within(hint->frameGeometry(), screen)) << "row " << row;
            if (combo.itemText(row).size() == static_cast<qsizetype>(LongClueLength)) {
                EXPECT_TRUE(hint->text().simplified().contains(combo.itemText(row).simplified()))
                    << "the long clue whole in its hint";
            }
            combo.hidePopup();
        }
    });
}

} // namespace
