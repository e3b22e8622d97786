/*
 * Small helpers for forms: one switches the contents of a group box, two run a file dialog and
 * hand back the chosen name.
 */
#include "common/ui/FormHelpers.h"

#include <QFileDialog>
#include <QGroupBox>

void EnableGroupControls(QGroupBox &groupBox, bool enabled)
{
    // The box itself stays enabled, and deeper widgets follow their parents. A control that was
    // disabled for a reason of its own is enabled along with the rest.
    for (QWidget *control : groupBox.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        control->setEnabled(enabled);
}

bool ChooseFileToOpen(QWidget *owner, const std::string &title, const std::string &description,
                      const std::string &extension, std::string &fileName,
                      const std::string &initialFolder)
{
    QFileDialog dialog(owner, QString::fromStdString(title), QString::fromStdString(initialFolder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // "Text files" with ".txt" gives the filter "Text files (*.txt)".
    dialog.setNameFilter(QString::fromStdString(description + " (*" + extension + ")"));
    // The suffix is passed without its dot, ".txt" as "txt"; an extension that is empty or lacks
    // the dot sets none.
    if (!extension.empty() && extension[0] == '.')
        dialog.setDefaultSuffix(QString::fromStdString(extension.substr(1)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first().toStdString();
    return true;
}

bool ChooseFileToSave(QWidget *owner, const std::string &title, const std::string &description,
                      const std::string &extension, std::string &fileName,
                      const std::string &initialName)
{
    QFileDialog dialog(owner, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Allows a name that does not exist yet, unlike ExistingFile in ChooseFileToOpen.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromStdString(description + " (*" + extension + ")"));
    if (!extension.empty() && extension[0] == '.')
        dialog.setDefaultSuffix(QString::fromStdString(extension.substr(1)));
    if (!initialName.empty())
        dialog.selectFile(QString::fromStdString(initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Written after acceptance, so a cancelled dialog leaves the caller's name untouched.
    fileName = dialog.selectedFiles().first().toStdString();
    return true;
}
