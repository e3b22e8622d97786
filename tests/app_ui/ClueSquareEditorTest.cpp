/*
 * Tests the dialog that edits a clue square: its arrows, its lines of text, the list of database
 * clues and the fitting of the font. The fixture makes a 4 by 4 puzzle whose top left square is a
 * clue square. Most tests queue their steps on a zero timer and then call EditClueMenuClick, whose
 * modal dialog runs them before the call returns. The font test builds the dialog directly and
 * shows it without a modal loop, so it can work straight through.
 */
#include "ShellFixture.h"
#include "app/ui/CWWin.h"
#include "app/ui/ClueSqDi.h"
#include "clues/ui/ClueItemDelegate.h"
#include "common/ui/MyRichEdit.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "platform/RecordingCanvas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

// The text of the clue hint on show; empty when none is.
std::string shownHint()
{
    // The hint is a window of its own, not a child of the list, so it is looked for among the
    // top-level widgets. One that exists but is hidden counts as none.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *hint = qobject_cast<QLabel *>(window);
            hint && hint->objectName() == "ClueHint" && hint->isVisible())
            return hint->text().toStdString();
    return {};
}

class ClueSquareEditorTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        window_ = main_->NewPuzzleFromTemplate("Default", 4, 4);
        ASSERT_NE(window_, nullptr);
        // Numbering comes after the change, since a clue square takes no letter and so alters
        // where words begin.
        grid().MakeClueSquare(*grid().SquareAt(1, 1));
        grid().Renumber();
    }

    TGrid &grid() { return window_->Grid(); }
    // The cast holds only because SetUp has turned this square into a clue square.
    TClueSquare &clueSquare() { return static_cast<TClueSquare &>(*grid().SquareAt(1, 1)); }

    std::unique_ptr<TMain> main_;
    TCWWin *window_ = nullptr;
};

TEST_F(ClueSquareEditorTest, ArrowsLinesAndOffsetsReachTheSquareAndAreDrawn)
{
    std::vector<std::string> visible;
    QTimer::singleShot(0, [&visible] {
        auto *dialog = qobject_cast<TClueSqDi *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The square is in the top left corner, so the buttons for arrows going up or left must be
        // hidden and four of the twelve remain.
        for (const char *name :
             {"UpLeft", "UpClue", "UpRight", "RightUp", "RightClue", "RightDown", "DownLeft",
              "DownClue", "DownRight", "LeftUp", "LeftClue", "LeftDown"})
            if (!dialog->findChild<QToolButton *>(name)->isHidden())
                visible.push_back(name);
        // Two arrows on the right side: the preferred one (pointing right) is kept.
        dialog->findChild<QToolButton *>("RightClue")->setChecked(true);
        dialog->findChild<QToolButton *>("RightDown")->setChecked(true);
        dialog->findChild<QCheckBox *>("LowerRight")->setChecked(true);
        auto *memo = dialog->findChild<TMyRichEdit *>("Memo1");
        // Selecting all first makes the new text replace the old. The line break in it must come
        // out as two entries in ClueLines.
        memo->selectAll();
        memo->InsertText("Feline\r\npet");
        dialog->findChild<QPushButton *>("OKBtn")->click();
    });
    grid().Cursor = {1, 1};
    window_->EditClueMenuClick();
    EXPECT_EQ(visible,
              (std::vector<std::string>{"RightClue", "RightDown", "DownClue", "DownRight"}));
    EXPECT_EQ(clueSquare().Arrows, ArrowBit(akRight));
    // Ticking LowerRight gives the right arrow an offset of 1, while the left one, not touched,
    // keeps 0.
    EXPECT_EQ(clueSquare().RightArrowOffset, 1);
    EXPECT_EQ(clueSquare().LeftArrowOffset, 0);
    EXPECT_EQ(clueSquare().ClueLines, (std::vector<std::string>{"Feline", "pet"}));
    EXPECT_TRUE(grid().Modified());

    TRecordingCanvas canvas;
    grid().DrawArrows(&canvas, nullptr);
    // The arrow may be made of polygons, lines or polylines, so the three counts are added and
    // only their sum matters.
    EXPECT_GT(canvas.Count(TCanvasCall::Polygon) + canvas.Count(TCanvasCall::Line) +
                  canvas.Count(TCanvasCall::Polyline),
              0u)
        << "the arrow is drawn";
    // Cleared so that the texts looked at next come from the square's own drawing.
    canvas.Clear();
    clueSquare().Draw(40, 10, canvas);
    const auto texts = canvas.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Feline"), texts.end());
}

// The database clues of the word an arrow points at are listed with their dates, and the one
// chosen in the dropped-down list has its hint, as in the clue editor's list.
TEST_F(ClueSquareEditorTest, TheDatabaseCluesShowTheirDatesAndAHint)
{
    std::filesystem::create_directories(main_->Settings.DatabaseDir);
    // The first clue has neither date nor source and the second has both. The file must exist
    // before SetClueDatabase opens it.
    std::ofstream(main_->Settings.DatabaseDir + "Pets.csv", std::ios::binary)
        << "CAT,Purring pet\r\nCAT,Feline,2001-05-06,Times\r\n";
    grid().SetClueDatabase("Pets");
    ASSERT_NE(grid().ClueDatabase, nullptr);
    // Spells CAT in the three squares to the right of the clue square, column 2 taking "CAT"[0].
    // This is the word the right arrow points at and whose clues are listed.
    for (int x = 2; x <= 4; ++x)
        grid().SquareAt(x, 1)->Letter = "CAT"[x - 2];
    std::map<std::string, std::string> dates;
    bool drawnAsClues = false;
    std::string hint;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TClueSqDi *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *arrow = dialog->findChild<QToolButton *>("RightClue");
        // Switching off and on again makes sure the button really changes, whatever its state when
        // the dialog opened.
        arrow->setChecked(false);
        arrow->setChecked(true);
        auto *combo = dialog->findChild<QComboBox *>("DataItems");
        for (int i = 0; i < combo->count(); ++i)
            dates[combo->itemText(i).toStdString()] =
                combo->itemData(i, ClueDateRole).toString().toStdString();
        drawnAsClues = dynamic_cast<TClueItemDelegate *>(combo->view()->itemDelegate());
        // Each time the list drops down, the hint follows the clue chosen in it.
        for (int time = 0; time < 2; ++time) {
            combo->showPopup();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->view()->window()));
            const QAbstractItemModel &clues = *combo->model();
            combo->view()->setCurrentIndex(clues.index(combo->findText("Purring pet"), 0));
            EXPECT_EQ(shownHint(), "") << "a short clue with nothing more to tell has none";
            combo->view()->setCurrentIndex(clues.index(combo->findText("Feline"), 0));
            // Emptied so that the hint from the first pass cannot count for the second. The hint
            // comes after a delay, so the wait reads it again until there is one.
            hint.clear();
            app_test::RunEventsUntil([&hint] { return !(hint = shownHint()).empty(); });
            EXPECT_EQ(hint, "Feline\n[Times] 5/6/01") << time;
            combo->hidePopup();
            EXPECT_EQ(shownHint(), "") << "the hint goes with the list";
        }
        dialog->reject();
    });
    grid().Cursor = {1, 1};
    window_->EditClueMenuClick();
    // Checked after the dialog has closed, so steps that stopped early also fail here. The stored
    // 2001-05-06 is shown as 5/6/01, and the clue without a date has an empty one.
    EXPECT_EQ(dates,
              (std::map<std::string, std::string>{{"Feline", "5/6/01"}, {"Purring pet", ""}}));
    EXPECT_TRUE(drawnAsClues);
    EXPECT_EQ(hint, "Feline\n[Times] 5/6/01");
}

TEST_F(ClueSquareEditorTest, CancelLeavesTheSquareAsItWas)
{
    // The square starts with a down arrow, which the dialog must show as pressed. The right arrow
    // switched on in the dialog must stay there and not reach the square, since Button2 leaves
    // without storing.
    clueSquare().Arrows = ArrowBit(akDown);
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TClueSqDi *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->findChild<QToolButton *>("DownClue")->isChecked());
        dialog->findChild<QToolButton *>("RightClue")->setChecked(true);
        dialog->findChild<QPushButton *>("Button2")->click();
    });
    grid().Cursor = {1, 1};
    window_->EditClueMenuClick();
    EXPECT_EQ(clueSquare().Arrows, ArrowBit(akDown));
}

// The lines of the chosen count fit the square in the largest such font, centred; more lines
// than that cannot be typed or pasted, and a square too small for any font still opens.
TEST_F(ClueSquareEditorTest, TheFontFitsTheLineCountAndTheLinesStayWithinIt)
{
    TClueSqDi dialog(window_, grid(), 0);
    dialog.SetBox(clueSquare());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto &memo = *dialog.findChild<TMyRichEdit *>("Memo1");
    auto &lines = *dialog.findChild<QSpinBox *>("SqLines");
    auto &square = *dialog.findChild<QFrame *>("TheSquare");
    const QMargins margins = square.layout()->contentsMargins();
    // The height the lines may take: the inside of the frame less the margins of its layout.
    const int panel = square.contentsRect().height() - margins.top() - margins.bottom();
    // Larger than any size expected, so the first comparison passes. From then on the size may
    // only stay or fall as the lines increase.
    int previous = 1000;
    for (const int n : {1, 2, 3, 5, 8, 10}) {
        lines.setValue(n);
        // Lets the layout settle, since the positions of the memo are read below.
        QApplication::processEvents();
        const QFont font = memo.currentFont();
        const int size = memo.Font().Size();
        EXPECT_LE(size, previous) << n << " lines";
        previous = size;
        EXPECT_LE(QFontMetrics(font).lineSpacing() * n, panel) << n << " lines fit";
        // The search starts from the square's height shared among one line more than asked.
        QFont larger = font;
        larger.setPointSize(size + 2);
        // Either the size is still the one the search starts from, or a font two points larger
        // would come within 10 pixels of the panel's height or pass it. With a panel of 120 and 3
        // lines, the start is 120 / 4 = 30.
        EXPECT_TRUE(size == panel / (n + 1) || QFontMetrics(larger).lineSpacing() * n > panel - 10)
            << n << " lines: the largest font that fits ";
        const int above = memo.geometry().top() - square.contentsRect().top();
        const int below = square.contentsRect().bottom() - memo.geometry().bottom();
        // Two pixels are allowed for an odd remainder that cannot be shared equally.
        EXPECT_LE(std::abs(above - below), 2) << n << " lines: centred";
    }

    lines.setValue(3);
    memo.clear();
    memo.setFocus();
    QTest::keyClicks(&memo, "a");
    // The Return before d is ignored but the letter is not, so it joins the third line as "cd".
    for (const char *line : {"b", "c", "d"}) {
        QTest::keyClick(&memo, Qt::Key_Return);
        QTest::keyClicks(&memo, line);
    }
    EXPECT_EQ(memo.toPlainText(), "a\nb\ncd") << "a fourth line break is ignored";
    // Four lines and a final break: the fourth line goes, and so does the break after the third.
    QApplication::clipboard()->setText("one\ntwo\nthree\nfour\n");
    memo.clear();
    QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), "one\ntwo\nthree") << "pasted lines beyond three go";

    // A height of 6 shared among 11 lines is 0 in whole numbers, so the search would start below
    // any usable size and must stop at 1.
    square.setFixedSize(6, 6);
    lines.setValue(10);
    EXPECT_EQ(memo.Font().Size(), 1) << "the smallest font, not an endless search";
    dialog.reject();
}

} // namespace
