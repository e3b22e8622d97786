/*
 * Asks for a file name, joins the lines into one text and hands it to WriteFileSafely. Cancelling
 * and a failed write both return false, but only the failure shows a message.
 */
#include "common/ui/SaveLinesDialog.h"

#include "platform/MessageBox.h"
#include "platform/SafeFile.h"

#include <QFileDialog>
#include <exception>

bool SaveLinesToTextFile(QWidget *owner, const QString &title,
                         const std::vector<std::string> &lines)
{
    QFileDialog dialog(owner, title, QString(), QStringLiteral("Text file (*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    std::string text;
    // The last line gets its CR LF too: "a" and "b" give six bytes, and an empty list writes an
    // empty text.
    for (const std::string &line : lines)
        text += line + "\r\n";
    const std::string path = dialog.selectedFiles().first().toStdString();
    try {
        WriteFileSafely(path, text);
    } catch (const std::exception &error) {
        RunMessageBox(owner, error.what(), title.toStdString(), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}
