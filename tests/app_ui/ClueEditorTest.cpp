/*
 * Exercises the clue editor on a 3 x 3 puzzle: saving and dropping text, walking between entries,
 * refusals, keys, popups, the wheel and web addresses. A test usually opens an entry with openAt,
 * types or sends events to the fields, and reads the result from the grid with clueAt. Text
 * reaches the grid only when OK or a step to another entry saves it, so what is in the field and
 * what is stored are checked separately. Tests that depend on real window positions show the
 * editor and wait for it first.
 */
#include "ClueEditorFixture.h"
#include "app/ui/CWWin.h"
#include "app/ui/EditDi.h"
#include "common/Exceptions.h"
#include "common/OSProcs.h"
#include "common/ui/MyRichEdit.h"
#include "model/Clue.h"
#include "model/Grid.h"
#include "model/Square.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

TEST_F(ClueEditorTest, EditingAClueFromTheMenuStoresIt)
{
    // The cursor is in the middle of CAT, while the clue belongs to the first square of the entry.
    // That is why the clue is looked up at (1, 1) and the cursor is expected back at 2.
    grid().Cursor = {2, 1};
    grid().Direction = wdAcross;
    // Queued first, because the menu command below returns only when the editor has closed.
    QTimer::singleShot(0, [this] {
        ASSERT_EQ(QApplication::activeModalWidget(), &editor());
        type("Pet");
        editor().findChild<QPushButton *>("OKBtn")->click();
    });
    window_->EditClueMenuClick();
    EXPECT_EQ(clueAt(1, 1, wdAcross), "Pet");
    EXPECT_TRUE(grid().Modified());
    EXPECT_EQ(grid().Cursor.X, 2) << "the cursor goes back where the editor was opened";
}

TEST_F(ClueEditorTest, NextAndPreviousSaveCancelDropsOnlyTheCurrentEntry)
{
    openAt(1, 1, wdAcross);
    type("Feline");
    editor().NextClue();
    EXPECT_EQ(entry(), "1,1D") << "by clue number, the down entry of the same square";
    type("Milker");
    editor().NextClue();
    EXPECT_EQ(entry(), "2,1D");
    type("Also");
    editor().PreviousClue();
    EXPECT_EQ(entry(), "1,1D");
    EXPECT_EQ(clueAt(1, 1, wdAcross), "Feline");
    EXPECT_EQ(clueAt(1, 1, wdDown), "Milker");
    EXPECT_EQ(clueAt(2, 1, wdDown), "Also");
    // type adds at the end, so the field now holds "Milker too", which has not been saved. The
    // steps before have stored the other texts already, so Cancel cannot take those back.
    type(" too");
    editor().reject();
    EXPECT_EQ(clueAt(1, 1, wdDown), "Milker") << "Cancel drops the current entry's change";
    EXPECT_EQ(clueAt(2, 1, wdDown), "Also");
}

TEST_F(ClueEditorTest, AcrossThenDownWalksEveryAcrossEntryFirstAndWraps)
{
    // Set before the entry is opened. With it off, as in the test above, 1 Down follows 1 Across
    // directly.
    main_->Settings.CluesByDirection = true;
    openAt(1, 1, wdAcross);
    std::vector<std::string> order{entry()};
    // The puzzle has three across and three down entries, so the sixth step comes back to the
    // start.
    for (int i = 0; i < 6; ++i) {
        editor().NextClue();
        order.push_back(entry());
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"1,1A", "1,2A", "1,3A", "1,1D", "2,1D", "3,1D", "1,1A"}));
    editor().reject();
}

TEST_F(ClueEditorTest, RefusalsAndAnIncompleteWordOpenTheOtherEntry)
{
    ScriptedMessageBoxes boxes;
    // Row 2 now lacks its last letter, while column 1 still reads COW. The editor can therefore
    // fall back from the across entry to the down entry through the same square.
    grid().SetLetter('?', *grid().SquareAt(3, 2));
    grid().MakeEmptySquare(*grid().SquareAt(3, 2));
    openAt(1, 2, wdAcross);
    EXPECT_EQ(entry(), "1,1D") << "the across word ORE? is incomplete";
    editor().reject();
    // Without the O neither row 2 nor column 1 is complete, so no entry is left to fall back to: a
    // box is shown and EAbort thrown.
    grid().SetLetter('?', *grid().SquareAt(1, 2));
    grid().MakeEmptySquare(*grid().SquareAt(1, 2));
    EXPECT_THROW(openAt(1, 2, wdAcross), EAbort);
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "You can only edit clues for complete words");
}

TEST_F(ClueEditorTest, AMultiLineClueIsRefusedAndAnEmptiedClueGoes)
{
    ScriptedMessageBoxes boxes;
    openAt(1, 1, wdAcross);
    // Inserted through the text cursor, since Enter in this field means OK. That gets a line break
    // into the field for OK to refuse.
    type("Two\nlines");
    editor().findChild<QPushButton *>("OKBtn")->click();
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "The clue must not contain multiple lines");
    EXPECT_EQ(clueAt(1, 1, wdAcross), "(none)");
    // The refusal left the editor on the same entry, so the text can be corrected and OK pressed
    // again.
    clueField().clear();
    type("Pet");
    editor().findChild<QPushButton *>("OKBtn")->click();
    EXPECT_EQ(clueAt(1, 1, wdAcross), "Pet");
    openAt(1, 1, wdAcross);
    // Deleting empties the entry in the editor; OK then carries the removal to the grid.
    editor().DeleteClue();
    editor().findChild<QPushButton *>("OKBtn")->click();
    EXPECT_EQ(clueAt(1, 1, wdAcross), "(none)") << "a clue left with nothing is removed";
}

TEST_F(ClueEditorTest, AFormatThatDoesNotAddUpIsShownAndKeepsTheEntryOpen)
{
    ScriptedMessageBoxes boxes;
    openAt(1, 1, wdAcross);
    type("Pet");
    auto *format = editor().findChild<QLineEdit *>("FormatText");
    // 2 + 2 makes 4, but CAT has three letters.
    format->setText("2,2");
    editor().findChild<QPushButton *>("OKBtn")->click();
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text,
              "Lengths in format don't add up to the length of the solution word.\r\rIf you want "
              "to make a specialty puzzle with a different solution, type your solution in "
              "replacing the solution word above the clue in the clue editor.");
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Word format");
    EXPECT_EQ(boxes.ShownBoxes()[0].style, unsigned(MB_ICONERROR | MB_TASKMODAL));
    EXPECT_EQ(clueAt(1, 1, wdAcross), "(none)") << "nothing is saved";

    format->setText("3");
    editor().findChild<QPushButton *>("OKBtn")->click();
    // Still one box, the earlier one: a format of 3 adds up and is accepted without a word.
    EXPECT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(clueAt(1, 1, wdAcross), "Pet");
}

// The clue field takes Ctrl+B, Ctrl+I and Ctrl+U for the style buttons; Tab leaves it, pasted
// lines join and Enter is OK: nothing the field takes is refused on OK.
TEST_F(ClueEditorTest, StyleKeysTabPasteAndEnterInTheClueField)
{
    ScriptedMessageBoxes boxes;
    openAt(1, 1, wdAcross);
    TMyRichEdit &field = clueField();
    field.setFocus();
    const auto ctrl = Qt::ControlModifier;
    const std::pair<Qt::Key, const char *> styled[] = {
        {Qt::Key_B, "Big"}, {Qt::Key_I, "cat"}, {Qt::Key_U, "s"}};
    // Each shortcut is pressed before and after its text, switching the style on and off again, so
    // that no style runs on into the next piece.
    for (const auto &[key, text] : styled) {
        QTest::keyClick(&field, key, ctrl);
        QTest::keyClicks(&field, text);
        QTest::keyClick(&field, key, ctrl);
    }
    QTest::keyClick(&field, Qt::Key_Tab);
    EXPECT_EQ(field.toPlainText(), QStringLiteral("Bigcats")) << "Tab adds nothing";
    std::string styles;
    // A cursor's character format is that of the character before it, so positions 1 to 7 cover
    // the seven letters of "Bigcats".
    for (int at = 1; at <= 7; ++at) {
        QTextCursor cursor(field.document());
        cursor.setPosition(at);
        const QTextCharFormat format = cursor.charFormat();
        // One mark per letter: bold for "Big", italic for "cat" and underline for "s" give
        // bbbiiiu.
        styles += format.fontWeight() >= QFont::Bold ? 'b'
                  : format.fontItalic()              ? 'i'
                  : format.fontUnderline()           ? 'u'
                                                     : '.';
    }
    EXPECT_EQ(styles, "bbbiiiu");
    // Holds a line break and a tab, both of which must arrive as single blanks. A line break left
    // in would make OK refuse the clue.
    QApplication::clipboard()->setText(QStringLiteral(" two\nlines\tand a tab"));
    QTextCursor end = field.textCursor();
    end.movePosition(QTextCursor::End);
    field.setTextCursor(end);
    QTest::keyClick(&field, Qt::Key_V, ctrl);
    EXPECT_EQ(field.toPlainText(), QStringLiteral("Bigcats two lines and a tab"));
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_TRUE(boxes.ShownBoxes().empty()) << "OK refuses nothing the field took";
    EXPECT_EQ(editor().result(), QDialog::Accepted) << "Enter is OK";
    // Looks only for the pasted tail, which has no style of its own to check; the styled start was
    // checked in the field.
    EXPECT_NE(clueAt(1, 1, wdAcross).find("two lines and a tab"), std::string::npos)
        << clueAt(1, 1, wdAcross);
}

TEST_F(ClueEditorTest, SymbolKeysCaseOfAWordAndPastePlainText)
{
    openAt(1, 1, wdAcross);
    TMyRichEdit &field = clueField();
    field.setFocus();
    const auto ctrl = Qt::ControlModifier;
    const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::keyClicks(&field, "big");
    // The symbol keys give, in order, an em dash, an en dash, an ellipsis, an opening and a
    // closing single quote and an opening double quote. The closing double quote comes after
    // "dog".
    QTest::keyClick(&field, Qt::Key_Underscore, ctrlShift);
    QTest::keyClicks(&field, "cat");
    QTest::keyClick(&field, Qt::Key_Minus, ctrl);
    QTest::keyClick(&field, Qt::Key_Period, ctrl);
    QTest::keyClick(&field, Qt::Key_QuoteLeft, ctrl);
    QTest::keyClick(&field, Qt::Key_AsciiTilde, ctrlShift);
    QTest::keyClick(&field, Qt::Key_L, ctrlShift);
    QTest::keyClicks(&field, " the dog");
    QTest::keyClick(&field, Qt::Key_R, ctrlShift);
    EXPECT_EQ(field.toPlainText(),
              QString::fromUtf8("big\u2014cat\u2013\u2026\u2018\u2019\u201C the "
                                "dog\u201D"));
    // In this field Ctrl+Z switches the case of a word's first letter; it does not undo.
    QTest::keyClick(&field, Qt::Key_Z, ctrl);
    EXPECT_EQ(field.toPlainText().right(5), QString::fromUtf8(" dog\u201D"))
        << "right after a closing quote there is no letter to change";
    // Moves the caret from behind the closing quote to right behind the g, where there is a word
    // to change.
    QTest::keyClick(&field, Qt::Key_Left);
    QTest::keyClick(&field, Qt::Key_Z, ctrl);
    EXPECT_EQ(field.toPlainText().right(5), QString::fromUtf8(" Dog\u201D"))
        << "the word at the caret, after its blank";
    QTest::keyClick(&field, Qt::Key_Z, ctrl);
    EXPECT_EQ(field.toPlainText().right(5), QString::fromUtf8(" dog\u201D")) << "toggled back";
    const int caret = field.textCursor().position();
    // The text has 21 characters and the caret is at 20. Sixteen steps left put it at 4, just
    // after the em dash and in front of "cat".
    for (int i = 0; i < 16; ++i)
        QTest::keyClick(&field, Qt::Key_Left);
    QTest::keyClick(&field, Qt::Key_Z, ctrl);
    EXPECT_TRUE(field.toPlainText().startsWith(QString::fromUtf8("big\u2014Cat")))
        << "a dash separates words";
    QTest::keyClick(&field, Qt::Key_Home);
    QTest::keyClick(&field, Qt::Key_Z, ctrl);
    EXPECT_TRUE(field.toPlainText().startsWith(QStringLiteral("Big")));
    EXPECT_EQ(field.textCursor().position(), 0) << "the caret stays where it was";
    // Changing case keeps the length at 21, so the remembered position 20 still lies just before
    // the closing quote.
    EXPECT_EQ(caret, field.toPlainText().size() - 1);

    field.clear();
    QApplication::clipboard()->setText(QString::fromUtf8("sly \u00e9lan  "));
    QTest::keyClick(&field, Qt::Key_V, ctrlShift);
    // Typed right after the paste, the mark would show any blanks left in front of it.
    QTest::keyClicks(&field, "!");
    EXPECT_EQ(field.toPlainText(), QString::fromUtf8("Sly \u00e9lan!"))
        << "first letter raised at the start, trailing blanks dropped";
    editor().findChild<QPushButton *>("OKBtn")->click();
    // The grid stores the accented letter as the one byte E9, not as a UTF-8 pair.
    EXPECT_EQ(clueAt(1, 1, wdAcross), "Sly \xe9lan!");
}

// Right-clicks a field and picks an item of the popup that opens.
void PickFromPopup(QTextEdit &field, const QString &item)
{
    // Through the window, so that the context-menu event comes from the mouse as it does live.
    QWidget &window = *field.window();
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {},
                      field.viewport()->mapTo(&window, QPoint(5, 5)));
    // The popup must be open as soon as the click has been handled, because nothing waits for it
    // here.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no popup for " << field.objectName().toStdString();
    // Items are found by their visible text, which must match exactly; if none does, the test
    // fails by name below.
    for (QAction *action : menu->actions())
        if (action->text() == item) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    FAIL() << "no item " << item.toStdString();
}

TEST_F(ClueEditorTest, TheCaseMenuChangesTheAnswerAndNumberFields)
{
    openAt(1, 1, wdAcross);
    editor().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor()));
    auto &light = *editor().findChild<TMyRichEdit *>("TheLight");
    auto &number = *editor().findChild<TMyRichEdit *>("NumberEdit");
    // The cases run one after the other on the same field, each starting from the last result:
    // CAT, then cat, then Cat.
    const std::pair<const char *, const char *> cases[] = {
        {"Upper case", "CAT"}, {"Lower case", "cat"}, {"Capitalize", "Cat"}};
    for (const auto &[item, shown] : cases) {
        PickFromPopup(light, QString::fromLatin1(item));
        EXPECT_EQ(light.toPlainText().toStdString(), shown) << item;
    }
    light.selectAll();
    // The blank makes two words, which tells the two items apart: "Initial caps" gives "Ca T",
    // while "Capitalize" further down gives "Ca t".
    QTest::keyClicks(&light, "ca t");
    PickFromPopup(light, QStringLiteral("Initial caps"));
    EXPECT_EQ(light.toPlainText(), QStringLiteral("Ca T"));
    number.selectAll();
    QTest::keyClicks(&number, "1a");
    PickFromPopup(number, QStringLiteral("Upper case"));
    EXPECT_EQ(number.toPlainText(), QStringLiteral("1A"));
    PickFromPopup(light, QStringLiteral("Capitalize"));
    editor().findChild<QPushButton *>("OKBtn")->click();
    const TClue *clue = grid().SquareAt(1, 1)->Clue(wdAcross);
    ASSERT_NE(clue, nullptr);
    // What is stored is the field as the last menu choice left it, with the blank and the case
    // that the grid's own letters do not have.
    EXPECT_EQ(clue->DisplayAnswer, "Ca t");
    EXPECT_EQ(clue->NumberLabel, u"1A");
}

// Sends one vertical wheel turn straight to the widget and returns when it has been handled. A
// delta of 120 is one notch, and a negative one turns towards the user.
void Wheel(QWidget &widget, int delta)
{
    const QPointF at(5, 5);
    QWheelEvent wheel(at, widget.mapToGlobal(at), {}, {0, delta}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &wheel);
}

TEST_F(ClueEditorTest, TheWheelStepsThroughEntriesButNotOverTheDatabaseList)
{
    openAt(1, 1, wdAcross);
    editor().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor()));
    clueField().setFocus();
    type("Feline");
    // Sent to the viewport, the part of a scrolling field that receives the mouse.
    Wheel(*clueField().viewport(), -120);
    EXPECT_EQ(entry(), "1,1D") << "down is next";
    EXPECT_EQ(clueAt(1, 1, wdAcross), "Feline") << "stepping saves";
    Wheel(*clueField().viewport(), -120);
    EXPECT_EQ(entry(), "2,1D");
    Wheel(*clueField().viewport(), 120);
    EXPECT_EQ(entry(), "1,1D") << "up is previous";
    auto &list = *editor().findChild<QListWidget *>("DataItems");
    list.setEnabled(true); // as it is while the puzzle has a clue database
    // The list gets both the focus and the event, so neither can be the reason for a step to
    // another entry.
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    Wheel(*list.viewport(), -120);
    EXPECT_EQ(entry(), "1,1D") << "the database list scrolls instead";
    editor().reject();
}

TEST_F(ClueEditorTest, TheCitationOpensOnDoubleClickAndTakesADroppedAddress)
{
    // Lives to the end of the test, so that a double click never starts a real browser.
    RecordedUrls opened;
    openAt(1, 1, wdAcross);
    editor().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor()));
    QLineEdit &citation = *editor().findChild<QComboBox *>("CiteText")->lineEdit();
    citation.setText(QStringLiteral("https://example.org/cat"));
    QTest::mouseDClick(&citation, Qt::LeftButton);
    citation.setText(QStringLiteral("A remark"));
    QTest::mouseDClick(&citation, Qt::LeftButton);
    // Two double clicks but one address: a citation that is plain text opens nothing.
    EXPECT_EQ(opened.Addresses, std::vector<std::string>{"https://example.org/cat"});

    // Follows the order of a real drag: the field is first asked whether it takes the data, and
    // the drop is sent only if it agrees.
    const auto drop = [&citation](const QString &text, Qt::DropActions actions) {
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter({5, 5}, actions, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&citation, &enter);
        if (!enter.isAccepted())
            return;
        QDropEvent dropped(QPointF(5, 5), actions, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&citation, &dropped);
    };
    drop(QStringLiteral("not an address"), Qt::CopyAction);
    EXPECT_EQ(citation.text(), QStringLiteral("A remark"));
    drop(QStringLiteral("www.example.org/dog"), Qt::MoveAction);
    EXPECT_EQ(citation.text(), QStringLiteral("A remark")) << "only copied or linked";
    // The same text that was refused as a move is taken as a link. An address may start with www
    // and needs no scheme.
    drop(QStringLiteral("www.example.org/dog"), Qt::LinkAction);
    EXPECT_EQ(citation.text(), QStringLiteral("www.example.org/dog")) << "replaces, not inserts";
    editor().findChild<QPushButton *>("OKBtn")->click();
    // No clue text was typed, so a citation alone is enough for a clue to be stored.
    EXPECT_EQ(grid().SquareAt(1, 1)->Clue(wdAcross)->Citation, "www.example.org/dog");
}

TEST_F(ClueEditorTest, TheWebLookUpOpensThePatternWithTheEncodedAnswer)
{
    RecordedUrls opened;
    openAt(1, 1, wdAcross);
    editor().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor()));
    auto &light = *editor().findChild<TMyRichEdit *>("TheLight");
    // The first look-up uses the pattern that is set at the start; CAT goes into it in lower case.
    QTest::mouseClick(editor().findChild<QToolButton *>("URLBut"), Qt::LeftButton);
    // Changed while the editor is open, so the next look-up has to read the setting afresh. The
    // answer takes the place of %s in the middle of the address.
    main_->Settings.DefWebLookup = "https://words.example.net/find?q=%s&lang=en";
    light.selectAll();
    // Each special character must be encoded: & becomes %26, the blank %20 and ? becomes %3F. A
    // bare & would end the q parameter after the c.
    QTest::keyClicks(&light, "c&a t?");
    // The shortcut in the answer field must do the same as the button, using the text just typed
    // rather than the grid's letters.
    QTest::keyClick(&light, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(opened.Addresses,
              (std::vector<std::string>{"https://quorvane.example.org/cgi-bin/lookup.pl?cat",
                                        "https://words.example.net/find?q=c%26a%20t%3F&lang=en"}));
    editor().reject();
}

} // namespace
