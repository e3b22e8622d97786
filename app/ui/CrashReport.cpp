/*
 * Builds a one-line error code with the error text below it, puts it on the clipboard and shows it
 * in a message box.
 */
#include "app/ui/CrashReport.h"

#include "platform/MessageBox.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

void ShowCrashReport(QWidget *owner, const std::string &message, int progress, uint32_t seed)
{
    // The executable's modification date stands in for a build date.
    const QDate built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date();
    // Progress 12 and seed 345 end the code as -12:345: after the date.
    const std::string report = "An error has occurred, code: " +
                               QLocale().toString(built, QLocale::ShortFormat).toStdString() + "-" +
                               std::to_string(progress) + ":" + std::to_string(seed) + ":" +
                               (message.empty() ? std::string() : "\r\r" + message);
    // Copied before the box appears, since its text says that this has been done.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(report));
    RunMessageBox(owner,
                  report +
                      "\r\rPlease send the message above, with details of what you were doing, "
                      "to the program's support address.\r\rThe text has been copied to the "
                      "clipboard.",
                  "Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
