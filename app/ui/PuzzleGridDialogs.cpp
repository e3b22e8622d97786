// The puzzle window's dialogs for the puzzle's settings: grid properties, the grid font and
// clue properties; and the lock against editing.

#include "app/ui/CWWin.h"
#include "app/ui/CluePropDi.h"
#include "app/ui/GridPropDialog.h"
#include "app/ui/Main.h"
#include "model/Grid.h"
#include "model/ui/LinkWordsDi.h"
#include "output/ClueListFormatter.h"
#include "platform/MessageBox.h"
#include "platform/qt/RichTextBridge.h"

#include <QApplication>
#include <QFontDialog>
#include <QPointer>
#include <algorithm>

namespace {

// The one "Grid Properties" dialog, made on first use and kept by the main window.
QPointer<TGridPropDialog> gridPropDialog;
constexpr unsigned LinkCluesHintBit = 0x400;

} // namespace

// The leading :: is needed because this method hides the free function of the same name; without
// it the call would look up the member.
void TCWWin::EditClueFormat()
{
    if (grid_ && !filler_)
        ::EditClueFormat(main_, *grid_);
}

// The dialog is reused by every puzzle window, so each use loads this grid's values and names this
// window before showing it. Nothing is applied unless the dialog is accepted.
void TCWWin::ChangeGridProperties()
{
    if (!grid_ || filler_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The dialog belongs to the main window and is deleted with it; the QPointer then turns null,
    // so a dead dialog is not used again.
    if (!gridPropDialog)
        gridPropDialog = new TGridPropDialog(&main_);
    TGridPropDialog &dialog = *gridPropDialog;
    dialog.Load(ReadGridProperties(*grid_), grid_->Width(), grid_->Height());
    dialog.SetWindow(this);
    // The wait cursor covers only the loading and must be gone before exec, or it would stay while
    // the user works in the dialog.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (dialog.exec() == QDialog::Accepted)
        ApplyGridProperties(dialog.Values());
    // The dialog outlives this call and may outlive this window, so it must not keep the pointer.
    dialog.SetWindow(nullptr);
}

// The view and cursor are reset before the values are written, and renumbering comes after, so
// that the numbers follow the new properties.
void TCWWin::ApplyGridProperties(const TGridPropertyValues &values)
{
    ScrollToOrigin();
    grid_->Cursor = {1, 1};
    grid_->SetModified(true);
    WriteGridProperties(values, *grid_);
    grid_->Renumber();
    SetWindowZoom(values.Zoom);
    InvalidateGrid();
    main_.SetFillPanelState(FillStateValue);
}

void TCWWin::LockGridMenClick()
{
    if (!grid_)
        return;
    grid_->Locked = !grid_->Locked;
    // The lock is kept in the file, so it is a change to save.
    grid_->SetModified(true);
    main_.UpdateUndoButton();
}

// Takes the typeface and style from the dialog but not the size. The height is read before
// AssignQFont overwrites the font and put back after: with letters 20 high, choosing a bold face
// at 48 points gives bold letters still 20 high.
void TCWWin::Font1Click()
{
    if (!grid_)
        return;
    bool chosen = false;
    TFont letters = grid_->GetLetterFont();
    const QFont font = QFontDialog::getFont(&chosen, QFontOf(letters), this, QStringLiteral("Font"),
                                            QFontDialog::ScalableFonts);
    if (!chosen)
        return;
    grid_->SetModified(true);
    const int height = letters.Height();
    AssignQFont(letters, font);
    letters.SetHeight(height);
    grid_->SetLetterFont(letters);
}

void TCWWin::WordSearchClueFontClick()
{
    if (!grid_ || filler_)
        return;
    QFontDialog dialog(QFontOf(grid_->ClueSettings.ClueFont), this);
    dialog.setWindowTitle(QStringLiteral("Font"));
    dialog.setObjectName(QStringLiteral("WordSearchFontDialog"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The clue lists are printed between these sizes.
    QFont font = dialog.selectedFont();
    // A choice of 72 points becomes 36 and one of 2 becomes 4. Qt reports -1 for a font sized in
    // pixels, which also ends as 4.
    font.setPointSize(std::clamp(font.pointSize(), 4, 36));
    AssignQFont(grid_->ClueSettings.ClueFont, font);
    // Must follow the assignment, as it works from the clue font just stored.
    SyncClueFontSize(*grid_);
    grid_->SetModified(true);
}

// Refused during a fill and for clues numbered by position; other clue orders are let through.
void TCWWin::LinkMenuClick()
{
    if (!grid_ || filler_)
        return;
    if (grid_->ClueSettings.ClueProps.ClueOrder == coByPosition) {
        RunMessageBox(this, "You can't link clues when they are numbered by position", "Link Clues",
                      MB_OK | MB_ICONERROR);
        return;
    }
    // Brings the clues into step with the grid's answers before the dialog lists the words.
    grid_->SyncCluesWithAnswers(false);
    main_.ShowHintOnce("Link Clues",
                       "Make sure that you have finished designing the grid before linking "
                       "clues.\r\rIf you change the grid after linking clues the clue number text "
                       "may no longer be correct.",
                       MB_OK, LinkCluesHintBit);
    TLinkWordsDi dialog(&main_, *grid_);
    dialog.FillWordList();
    dialog.exec();
}
