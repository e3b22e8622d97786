/*
 * Checks that the word search dialog can serve the clue editor while the editor is modal. The
 * dialog is first opened from the main window, and the editor then calls the same dialog up with
 * its own button. The steps run inside the editor's event loop, and clicks and typed letters go to
 * window handles, so a dialog blocked by the editor would not receive them.
 */
#include "FillFixture.h"
#include "app/ui/CWWin.h"
#include "app/ui/EditDi.h"
#include "common/ui/MyRichEdit.h"
#include "model/Clue.h"
#include "model/Grid.h"
#include "model/Square.h"
#include "words/ui/FindWordsQV.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// A click that goes through the window system, which holds back input from windows that a
// modal dialog blocks.
void ClickThroughWindow(QWidget &widget, QPoint at = {})
{
    // A null point means the middle of the widget, so position (0, 0) itself cannot be asked for.
    // The window must have been shown, since it has no handle before that.
    QWidget &window = *widget.window();
    if (at.isNull())
        at = widget.rect().center();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, widget.mapTo(&window, at));
}

// The keys go to the window, which passes them to the widget with the focus, so the field must be
// clicked first.
void TypeThroughWindow(QWidget &widget, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(widget.window()->windowHandle(), *c);
}

class ClueEditorWordsTest : public app_test::FillWindowTest
{
protected:
    TCWWin &openWords()
    {
        TCWWin *window = openPuzzle(3);
        EXPECT_NE(window, nullptr);
        // Squares count from 1 and the rows here from 0: square (2, 1) takes rows[0][1], the A of
        // CAT.
        const char *rows[] = {"CAT", "ORE", "WED"};
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 3; ++x)
                window->Grid().SetLetter(rows[y - 1][x - 1], *window->Grid().SquareAt(x, y));
        window->Grid().Renumber();
        window->Grid().Cursor = {1, 1};
        window->Grid().Direction = wdAcross;
        return *window;
    }
};

// While the clue editor holds the input, its Find Word dialog still takes clicks and keys, and
// the word chosen there goes into the clue, not into the grid.
TEST_F(ClueEditorWordsTest, FindWordFromTheEditorGivesItsWordToTheClue)
{
    TCWWin &window = openWords();
    main_->FindWord1Click();
    auto *dialog = main_->findChild<TWordFindDiQV *>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    std::string chosen;
    // Registered before the editor is opened, since EditClueMenuClick below returns only after the
    // editor closes.
    app_test::OnModalDialog<TEditDi>([&](TEditDi &editor) {
        EXPECT_FALSE(dialog->isVisible()) << "closed before the editor opened";
        ClickThroughWindow(*editor.findChild<QToolButton *>("SpeedButton3"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto &search = *dialog->findChild<QLineEdit *>("SearchText");
        ClickThroughWindow(search);
        TypeThroughWindow(search, "DO?");
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
        auto &matches = *dialog->findChild<QListWidget *>("Matches");
        // The matches arrive while events run, so the test waits for the first. Any word that fits
        // will do, because its text is read from the list.
        ASSERT_TRUE(app_test::RunEventsUntil([&] { return matches.count() > 0; }));
        ClickThroughWindow(*matches.viewport(), matches.visualItemRect(matches.item(0)).center());
        chosen = matches.item(0)->text().toStdString();
        ClickThroughWindow(*dialog->findChild<QPushButton *>("CopyButton"));
        EXPECT_EQ(editor.findChild<TMyRichEdit *>("ClueText")->toPlainText().toStdString(), chosen);
        ClickThroughWindow(*editor.findChild<QPushButton *>("OKBtn"));
    });
    window.EditClueMenuClick();
    // Still empty if the steps in the editor stopped early, so this also shows that they got as
    // far as choosing a word.
    ASSERT_EQ(chosen.size(), 3u);
    const TClue *clue = window.Grid().SquareAt(1, 1)->Clue(wdAcross);
    ASSERT_NE(clue, nullptr);
    EXPECT_EQ(clue->Text, chosen);
    EXPECT_EQ(window.Grid().GetWord({1, 1}, wdAcross, false), "CAT") << "the grid is untouched";
}

} // namespace
