/*
 * Shows the closing notice of an uninstall, choosing between the plain message box and one with a
 * details field.
 */
#include "install/ui/UninstallDoneBox.h"

#include "platform/MessageBox.h"
#include "platform/qt/QtMessageBox.h"

#include <QMessageBox>

std::unique_ptr<QMessageBox> MakeUninstallDoneBox(const TUninstallNotice &notice)
{
    std::unique_ptr<QMessageBox> box =
        MakeQtMessageBox(nullptr, notice.Text, notice.Caption, notice.Style);
    box->setDetailedText(QString::fromStdString(notice.Details));
    return box;
}

void ShowUninstallDone(const TUninstallNotice &notice)
{
    // Without details there is nothing to unfold, so the common routine serves.
    if (notice.Details.empty()) {
        RunMessageBox(nullptr, notice.Text, notice.Caption, notice.Style);
        return;
    }
    // The temporary owner keeps the box alive until exec() returns, then deletes it.
    MakeUninstallDoneBox(notice)->exec();
}
