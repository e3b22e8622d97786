/*
 * Lets the user edit clues in place on a scrolled page and writes them back to the grid. Changed
 * text goes through saveEdit, before the window closes, before the page is laid out again and
 * before the clue editor opens; it throws EAbort for a clue that cannot be stored, and callers
 * such as saveAll and applyNewSize then give up their work. saving_ stops editLeft from starting a
 * second save during the first. doShow runs at the first showing and after later resizes, while
 * keys and wheel turns arrive through eventFilter.
 */
#include "app/ui/ReviewDi.h"

#include "app/SettingsKey.h"
#include "app/ui/CaseMenu.h"
#include "app/ui/ClueRichText.h"
#include "app/ui/EditDi.h"
#include "app/ui/Main.h"
#include "app/ui/ReviewEdit.h"
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/ui/CaptionedErrorBox.h"
#include "model/Clue.h"
#include "model/Grid.h"
#include "model/Square.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "ui_ReviewDi.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <functional>

namespace {

// Whether every character of the selection (or the caret's format without one) passes test.
bool WholeSelectionHas(const QTextCursor &cursor,
                       const std::function<bool(const QTextCharFormat &)> &test)
{
    if (!cursor.hasSelection())
        return test(cursor.charFormat());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // Starts in the block that holds the selection's start and stops at the first block beginning
    // at or past its end.
    for (QTextBlock block = cursor.document()->findBlock(start);
         block.isValid() && block.position() < end; block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Only fragments that overlap the selection count. One at position 10 with length 5
            // counts for a selection from 14, as 15 > 14, but not for one from 15.
            if (fragment.position() + fragment.length() > start && fragment.position() < end &&
                !test(fragment.charFormat()))
                return false;
        }
    return true;
}

} // namespace

TReviewDi::TReviewDi(TMain &main, TGrid &grid)
    : QDialog(&main), ui_(std::make_unique<Ui::ReviewDi>()), main_(main), grid_(grid)
{
    ui_->setupUi(this);
    connect(ui_->SpeedButton2, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->SpeedButton1, &QToolButton::clicked, this, &TReviewDi::EditCurrentClue);
    connect(ui_->SpeedButton3, &QToolButton::clicked, this, &TReviewDi::CheckSpelling);
    for (QToolButton *button : {ui_->BoldBut, ui_->ItalicBut, ui_->ULBut})
        connect(button, &QToolButton::clicked, this, [this, button] { applyStyle(*button); });
    // Brings wheel turns over the page itself to wheelTurned.
    ui_->Scroller->viewport()->installEventFilter(this);
    caseMenu_ = MakeCaseMenu(this);
    buildFontMenu();
    main_.RestoreFormPlacement(*this, "Review");
    // Comes after RestoreFormPlacement so that a remembered size wins over the restored one; two
    // zeros mean that none is remembered.
    if (main_.Settings.ReviewWidth != 0 || main_.Settings.ReviewHeight != 0)
        resize(main_.Settings.ReviewWidth, main_.Settings.ReviewHeight);
    setMinimumSize(4 * ui_->SpeedButton2->sizeHint().width(),
                   6 * ui_->ToolPanel->sizeHint().height());
}

TReviewDi::~TReviewDi()
{
    main_.SaveFormPlacement(*this, "Review");
}

std::vector<TReviewEdit *> TReviewDi::Edits() const
{
    return edits_;
}

// Tries the focused edit first, but only if it belongs to this window, then the remembered current
// one, then the first editable one, which also gets the focus. The result is null when there is
// none of these.
TReviewEdit *TReviewDi::CurrentEdit()
{
    if (auto *focused = qobject_cast<TReviewEdit *>(QApplication::focusWidget());
        focused && focused->window() == this)
        return focused;
    if (current_)
        return current_;
    if (firstEditable_)
        firstEditable_->setFocus();
    return firstEditable_;
}

void TReviewDi::EditCurrentClue()
{
    RequestClueEditor(CurrentEdit());
}

void TReviewDi::RequestClueEditor(TReviewEdit *edit)
{
    // A linked entry holds reference text instead of a clue of its own, so there is nothing for
    // the clue editor to open.
    if (!edit || edit->LinkClue)
        return;
    if (!edit->isEnabled()) {
        RunMessageBox(this, "You can only edit clues for complete words", "Edit Clue",
                      MB_OK | MB_ICONERROR);
        return;
    }
    // Opening waits for the next turn of the event loop, so the key or click that asked for it is
    // finished before the page, and this edit with it, may be rebuilt.
    remembered_ = edit;
    QTimer::singleShot(0, this, &TReviewDi::editRememberedClue);
}

// The remembered clue goes to the clue editor; when the editor changed anything the page is
// built again, as the clue numbers and answers may have changed with it.
void TReviewDi::editRememberedClue()
{
    TReviewEdit *edit = remembered_;
    // Cleared at once: if two requests were queued, the first call handles the latest edit and the
    // second finds null and returns.
    remembered_ = nullptr;
    if (!edit)
        return;
    try {
        // Text typed on the page must be in the grid before the editor loads the clue from there.
        saveEdit(*edit);
    } catch (const EAbort &) {
        return;
    }
    // Taken after the save above, so that storing the page's own text does not count as a change
    // made in the editor.
    const int changes = grid_.ChangeCount();
    grid_.MoveCursorTo(edit->Square());
    grid_.Direction = edit->Direction();
    TEditDi &editor = main_.ClueEditor();
    try {
        editor.LoadClueForCursor(grid_);
    } catch (const EAbort &) {
        return;
    }
    main_.HideWordDialogs();
    editor.exec();
    grid_.ClearSelection();
    // The place is asked of the editor after it closes, so the page returns to the entry the
    // editor ended on rather than the one it started from.
    const TPoint square = editor.EntryPosition();
    const TWordDirection d = editor.EntryDirection();
    if (grid_.ChangeCount() == changes)
        focusEntry(square, d);
    else
        rebuildKeepingPlace(square, d);
}

// Stores a changed edit into its clue, or into the reference text of a linked entry. A clue of
// several lines is refused with EAbort, the caret on the line break.
void TReviewDi::saveEdit(TReviewEdit &edit)
{
    QTextCursor cursor = edit.textCursor();
    // An unchanged edit writes nothing to the grid; its caret goes back to the start, which also
    // drops any selection.
    if (!edit.document()->isModified()) {
        cursor.setPosition(0);
        edit.setTextCursor(cursor);
        return;
    }
    const std::u16string text = edit.WholeWideText();
    if (const size_t lineEnd = text.find_first_of(u"\r\n\u2028\u2029");
        lineEnd != std::u16string::npos) {
        RunMessageBox(this, "The clue must not contain multiple lines", "Error",
                      MB_OK | MB_ICONERROR);
        // The caret lands just past the break: a break found at index 2 gives position 3.
        cursor.setPosition(static_cast<int>(lineEnd) + 1);
        edit.setTextCursor(cursor);
        edit.setFocus();
        scrollIntoView(edit);
        throw EAbort();
    }
    if (edit.LinkClue) {
        edit.LinkClue->Link->ReferenceText = GetEditTextForCharset(edit);
        grid_.SetModified(true);
    } else {
        TSquare &square = *grid_.SquareAt(edit.Square());
        // A reference to the square's own slot, so a clue made here belongs to the square at once.
        // Since unchanged edits have returned already, merely visiting an entry creates no clue.
        std::unique_ptr<TClue> &clue = square.ClueSlot(edit.Direction());
        if (!clue)
            clue = grid_.NewClueForEntry(square, edit.Direction());
        clue->Answer = grid_.GetWord(square.Position(), edit.Direction(), false);
        edit.setUpdatesEnabled(false);
        // Painting is turned on again even if the save throws.
        const auto redraw = qScopeGuard([&edit] { edit.setUpdatesEnabled(true); });
        // Caret and selection are put back after the save, which works on the same edit.
        const QTextCursor kept = edit.textCursor();
        SaveClueFromRichEdit(*clue, edit, grid_);
        edit.setTextCursor(kept);
    }
    // Reached only when the text was stored; a refused edit stays modified and is tried again at
    // the next save.
    edit.document()->setModified(false);
}

// Every changed clue is kept when the window closes, however it closes; false (after telling
// the user) when one cannot be.
bool TReviewDi::saveAll()
{
    try {
        // Stops at the first refused clue. Those before it are stored and no longer modified, so
        // another attempt passes over them.
        for (TReviewEdit *edit : edits_)
            saveEdit(*edit);
    } catch (const EAbort &) {
        return false;
    }
    return true;
}

// OK, Escape and the title bar's close button all end in done, so this one check covers them.
// Returning without the base call keeps the window open.
void TReviewDi::done(int result)
{
    if (!saveAll())
        return;
    QDialog::done(result);
}

void TReviewDi::editLeft(TReviewEdit *edit)
{
    // The message box in saveEdit can take the focus from the edit and lead back here; without the
    // counter the same error would be shown again.
    if (saving_ > 0)
        return;
    ++saving_;
    const auto done = qScopeGuard([this] { --saving_; });
    try {
        // A refusal needs no more handling here, as saveEdit has already told the user and put the
        // caret back in the edit.
        saveEdit(*edit);
    } catch (const EAbort &) {
    }
}

// Changes the answer as it is displayed, not the answer itself: the label's new text goes into
// DisplayAnswer, in the grid's character set. An entry without a clue gets one to hold it.
void TReviewDi::changeAnswerCase(TSolLabel &label, int tag)
{
    const QString text = WithCase(label.text(), tag);
    label.setText(text);
    TReviewEdit &edit = label.Edit();
    TSquare &square = *grid_.SquareAt(edit.Square());
    std::unique_ptr<TClue> &clue = square.ClueSlot(edit.Direction());
    if (!clue)
        clue = grid_.NewClueForEntry(square, edit.Direction());
    clue->DisplayAnswer = WideToAnsi(text.toStdU16String(), grid_.Charset());
    grid_.SetModified(true);
}

void TReviewDi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The page is built at the first showing only; hiding the window and showing it again keeps
    // the page and its focus.
    if (shown_)
        return;
    shown_ = true;
    doShow();
    if (focusFirst_) {
        focusFirst_->setFocus();
        current_ = focusFirst_;
        scrollIntoView(*focusFirst_);
    }
}

// The first resize comes with the first showing; each later one lays the page out again at
// the new width, once the resizing has stopped for this turn of the event loop.
void TReviewDi::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The count goes up at every resize, whatever the other tests say. While a layout is pending
    // further events are dropped, so a burst of them costs one layout.
    if (++resizeCount_ == 1 || !shown_ || resizePending_)
        return;
    resizePending_ = true;
    QTimer::singleShot(0, this, &TReviewDi::applyNewSize);
}

void TReviewDi::applyNewSize()
{
    resizePending_ = false;
    // The current edit is stored first, as doShow lays the page out anew. If its text is refused,
    // the old layout stays and the new size is not remembered.
    if (current_) {
        ++saving_;
        const auto done = qScopeGuard([this] { --saving_; });
        try {
            saveEdit(*current_);
        } catch (const EAbort &) {
            return;
        }
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    doShow();
    setUpdatesEnabled(true);
    QGuiApplication::restoreOverrideCursor();
    // Settings serve the next review window, whose constructor reads them; the registry gets the
    // same numbers.
    main_.Settings.ReviewWidth = width();
    main_.Settings.ReviewHeight = height();
    ShowingCaptionedErrors(this, [this] {
        const std::unique_ptr<TRegistry> reg = OpenSettingsKey(false);
        reg->WriteInteger("Review Width", width());
        reg->WriteInteger("Review Height", height());
    });
    if (firstEditable_)
        firstEditable_->setFocus();
}

bool TReviewDi::eventFilter(QObject *watched, QEvent *event)
{
    // Wheel turns are taken from any watched object, so an edit under the mouse does not scroll
    // its own text.
    if (event->type() == QEvent::Wheel)
        return wheelTurned(static_cast<const QWheelEvent &>(*event));
    if (auto *edit = qobject_cast<TReviewEdit *>(watched);
        edit && event->type() == QEvent::KeyPress)
        return editKeyPressed(*edit, static_cast<const QKeyEvent &>(*event));
    return QDialog::eventFilter(watched, event);
}

// The page sees the keys of the clue edits first.
bool TReviewDi::editKeyPressed(TReviewEdit &edit, const QKeyEvent &key)
{
    scrollIntoView(edit);
    // From here true means that the page has used the key, and false lets the edit handle it as
    // usual.
    const bool plain = !(key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    const bool control = key.modifiers() & Qt::ControlModifier;
    QScrollBar &bar = *ui_->Scroller->verticalScrollBar();
    switch (key.key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        bar.triggerAction(key.key() == Qt::Key_PageUp ? QAbstractSlider::SliderPageStepSub
                                                      : QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The probe is a copy, so trying the move leaves the edit's own caret alone. If it cannot
        // move, the caret is on the edit's first or last line and a plain arrow goes on to the
        // neighbouring edit; the first and last editable ones keep the key.
        QTextCursor probe = edit.textCursor();
        const bool up = key.key() == Qt::Key_Up;
        const bool edge = !probe.movePosition(up ? QTextCursor::Up : QTextCursor::Down);
        if (!plain || !edge || &edit == (up ? firstEditable_ : lastEditable_))
            return false;
        moveToNeighbour(edit, up ? -1 : 1);
        return true;
    }
    case Qt::Key_Escape:
        reject();
        return true;
    // Used up even while the tools are disabled, because a typed line break would make saveEdit
    // refuse the clue.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ui_->ToolPanel->isEnabled())
            EditCurrentClue();
        return true;
    case Qt::Key_F7:
        if (ui_->ToolPanel->isEnabled())
            CheckSpelling();
        return true;
    case Qt::Key_B:
    case Qt::Key_I:
    case Qt::Key_U:
        // Without Ctrl these are ordinary letters and must reach the edit.
        if (!control || !ui_->ToolPanel->isEnabled())
            return false;
        toggleStyle(key.key() == Qt::Key_B   ? *ui_->BoldBut
                    : key.key() == Qt::Key_I ? *ui_->ItalicBut
                                             : *ui_->ULBut);
        return true;
    default:
        return false;
    }
}

// One page a notch with Ctrl or Shift, else two lines.
bool TReviewDi::wheelTurned(const QWheelEvent &wheel)
{
    QScrollBar &bar = *ui_->Scroller->verticalScrollBar();
    // An angle of 120 is one notch. A delta of -240 gives -2, which moves the bar down by four
    // single steps, or by two pages with Ctrl or Shift.
    const int notches = wheel.angleDelta().y() / 120;
    const bool pages = wheel.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    bar.setValue(bar.value() - notches * (pages ? bar.pageStep() : 2 * bar.singleStep()));
    return true;
}

void TReviewDi::moveToNeighbour(TReviewEdit &edit, int step)
{
    const auto at = std::find(edits_.begin(), edits_.end(), &edit);
    if (at == edits_.end())
        return;
    // The index is signed so that stepping back from the first edit gives -1 and ends the loop.
    // Disabled and hidden edits are passed over; if no other is left, the focus stays where it is.
    for (auto index = (at - edits_.begin()) + step;
         index >= 0 && index < static_cast<std::ptrdiff_t>(edits_.size()); index += step)
        if (edits_[index]->isEnabled() && edits_[index]->isVisible()) {
            edits_[index]->setFocus();
            scrollIntoView(*edits_[index]);
            return;
        }
}

void TReviewDi::scrollIntoView(QWidget &control)
{
    ui_->Scroller->ensureWidgetVisible(&control, 0, 0);
}

void TReviewDi::toggleStyle(QToolButton &button)
{
    // toggle() does not send the clicked signal that applyStyle is connected to, hence the direct
    // call.
    button.toggle();
    applyStyle(button);
}

// The buttons set or clear their style on the selection of the current clue.
void TReviewDi::applyStyle(QToolButton &button)
{
    TReviewEdit *edit = CurrentEdit();
    if (!edit || edit->LinkClue)
        return;
    const bool on = button.isChecked();
    // The format carries just the one property set below, so merging it leaves the other styles of
    // the selected text as they are.
    QTextCharFormat format;
    if (&button == ui_->BoldBut)
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    else if (&button == ui_->ItalicBut)
        format.setFontItalic(on);
    else
        format.setFontUnderline(on);
    edit->mergeCurrentCharFormat(format);
    edit->setFocus();
}

void TReviewDi::updateStyleButtons()
{
    if (!current_)
        return;
    const QTextCursor cursor = current_->textCursor();
    // A selection of mixed style shows its button as off, so the next click sets the style on all
    // of it. setChecked sends no clicked signal, so refreshing the buttons does not alter the
    // text.
    ui_->BoldBut->setChecked(WholeSelectionHas(
        cursor, [](const QTextCharFormat &f) { return f.fontWeight() >= QFont::Bold; }));
    ui_->ItalicBut->setChecked(
        WholeSelectionHas(cursor, [](const QTextCharFormat &f) { return f.fontItalic(); }));
    ui_->ULBut->setChecked(
        WholeSelectionHas(cursor, [](const QTextCharFormat &f) { return f.fontUnderline(); }));
}

// The clue edits' pop-up: the style items carry the buttons' states.
void TReviewDi::buildFontMenu()
{
    fontMenu_ = new QMenu(this);
    fontMenu_->setObjectName(QStringLiteral("FontMen"));
    const std::pair<const char *, QToolButton *> styles[] = {{"&Bold\tCtrl+B", ui_->BoldBut},
                                                             {"&Italic\tCtrl+I", ui_->ItalicBut},
                                                             {"&Underline\tCtrl+U", ui_->ULBut}};
    for (const auto &[caption, button] : styles) {
        // The text after the tab only shows the shortcut; the keys themselves are handled in
        // editKeyPressed.
        QAction *item = fontMenu_->addAction(QString::fromLatin1(caption));
        item->setCheckable(true);
        // A structured binding is captured here through a named copy. The item's check mark is
        // renewed from the button each time the menu opens, so both start from the same state when
        // the item is chosen.
        connect(item, &QAction::triggered, this, [this, button = button] { toggleStyle(*button); });
        connect(fontMenu_, &QMenu::aboutToShow, item,
                [item, button = button] { item->setChecked(button->isChecked()); });
    }
    connect(fontMenu_->addAction(QStringLiteral("&Edit clue\tEnter")), &QAction::triggered, this,
            &TReviewDi::EditCurrentClue);
    connect(fontMenu_->addAction(QStringLiteral("Check &Spelling\tF7")), &QAction::triggered, this,
            &TReviewDi::CheckSpelling);
}
