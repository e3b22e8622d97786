/*
 * Carries out the opening of an address and asks the question that may come before it.
 * OpenWithDesktop turns the text into a URL through desktopAddress, where an invalid URL means
 * refusal, and shows one message for a refusal and for a failed opening alike.
 * InstallDesktopUrlOpener registers both functions.
 */
#include "common/ui/DesktopUrlOpener.h"

#include "common/OSProcs.h"
#include "common/StrConst.h"
#include "platform/MessageBox.h"
#include "platform/UiDispatcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

bool isWebOrMail(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

// The desktop's form of an address, or an invalid one when it may not go there.
QUrl desktopAddress(const std::string &address)
{
    const QString text = QString::fromStdString(address);
    const QUrl url(text);
    if (url.isValid() && isWebOrMail(url))
        return url;
    // Anything else only as a local file or folder that exists.
    const QFileInfo file(url.isLocalFile() ? url.toLocalFile() : text);
    // A file URL is reduced to its path and any other text is tried as a path, a relative one from
    // the current folder. Empty text gives an invalid URL.
    return !text.isEmpty() && file.exists() ? QUrl::fromLocalFile(file.absoluteFilePath()) : QUrl();
}

} // namespace

void OpenWithDesktop(const std::string &address)
{
    const QUrl url = desktopAddress(address);
    const bool opened =
        url.isValid() && RunOnUiThread([&] { return QDesktopServices::openUrl(url); });
    if (!opened)
        RunMessageBox(nullptr, "\"" + address + "\" cannot be opened.", ProductName(),
                      MB_OK | MB_ICONWARNING);
}

bool AgreeToOpen(const std::string &address)
{
    // The second button is the default, so pressing Enter answers No.
    return RunMessageBox(nullptr,
                         "\"" + address + "\" is not a web address.\r\n\r\nOpen it anyway?",
                         ProductName(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void InstallDesktopUrlOpener()
{
    SetUrlOpener(OpenWithDesktop);
    SetUrlQuestion(AgreeToOpen);
}
