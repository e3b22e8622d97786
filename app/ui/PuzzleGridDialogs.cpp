// The puzzle window's dialogs for the puzzle's settings: grid properties, the grid font and
// clue properties; and the lock against editing.

#include "app/ui/CWWin.h"
#include "app/ui/CluePropDi.h"
#include "app/ui/GridPropDialog.h"
#include "app/ui/Main.h"
#include "model/Grid.h"
#include "platform/qt/RichTextBridge.h"

#include <QApplication>
#include <QFontDialog>
#include <QPointer>

namespace {

// The one "Grid Properties" dialog, made on first use and kept by the main window.
QPointer<TGridPropDialog> gridPropDialog;

} // namespace

void TCWWin::EditClueFormat()
{
    if (grid_ && !filler_)
        ::EditClueFormat(main_, *grid_);
}

void TCWWin::ChangeGridProperties()
{
    if (!grid_ || filler_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!gridPropDialog)
        gridPropDialog = new TGridPropDialog(&main_);
    TGridPropDialog &dialog = *gridPropDialog;
    dialog.Load(ReadGridProperties(*grid_), grid_->Width(), grid_->Height());
    dialog.SetWindow(this);
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (dialog.exec() == QDialog::Accepted)
        ApplyGridProperties(dialog.Values());
    dialog.SetWindow(nullptr);
}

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
