/*
 * Carries out on this desktop the steps of looking a word up in an outside program. Key and window
 * requests go through one X11 keyboard object made on first use; the rest use Qt, the command
 * channel or the program's own helpers. Callers should ask KeystrokesUnavailable before the window
 * and key methods, which do not check the desktop themselves.
 */
#include "app/ui/DictLookupServices.h"

#include "clues/ui/AnsiText.h"
#include "common/OSProcs.h"
#include "platform/CommandChannel.h"
#include "platform/MessageBox.h"
#include "platform/x11/X11Keyboard.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>

TDictLookupServices::TDictLookupServices(QWidget *owner) : owner_(owner)
{
}

TDictLookupServices::~TDictLookupServices() = default;

// The object is kept between calls: BringWindowForward names no window, so it depends on what an
// earlier FindWindow left here.
TX11Keyboard &TDictLookupServices::keyboard()
{
    if (!keyboard_)
        keyboard_ = std::make_unique<TX11Keyboard>();
    return *keyboard_;
}

void TDictLookupServices::OpenUrl(const std::string &url)
{
    ::OpenUrl(url);
}

bool TDictLookupServices::StartProgram(const std::vector<std::string> &arguments,
                                       const std::string &folder)
{
    // The first element is the program and the others reach it as separate arguments, with no
    // shell to split or expand them.
    if (arguments.empty())
        return false;
    QStringList rest;
    for (size_t i = 1; i < arguments.size(); ++i)
        rest << QStringOfAnsi(arguments[i]);
    return QProcess::startDetached(QStringOfAnsi(arguments.front()), rest, QStringOfAnsi(folder));
}

bool TDictLookupServices::SendCommand(const std::string &service, const std::string &topic,
                                      const std::string &command)
{
    // Programs answer on channels of their own service name, topic "control" alone.
    if (!topic.empty() && topic != "control")
        return false;
    try {
        const std::optional<std::string> answer =
            SendChannelRequest(CommandChannelPath(service), "EXECUTE", command, 3000);
        // Only the exact answer "OK" counts; "BUSY", "FAIL", no answer and an exception all come
        // out as false.
        return answer.has_value() && *answer == "OK";
    } catch (const std::exception &) {
        return false;
    }
}

void TDictLookupServices::SetClipboardText(const std::string &text)
{
    QApplication::clipboard()->setText(QStringOfAnsi(text));
}

// An empty result means that keys can be sent. "xcb" is Qt's name for its X11 platform, and the
// keyboard object is asked only there.
std::string TDictLookupServices::KeystrokesUnavailable()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return "Keys can be sent to other programs only on an X11 desktop; this desktop runs " +
               QGuiApplication::platformName().toStdString() + ".";
    return keyboard().Unavailable();
}

bool TDictLookupServices::FindWindow(const std::string &title, bool visibleOnly)
{
    return keyboard().FindWindow(title, visibleOnly);
}

void TDictLookupServices::BringWindowForward()
{
    keyboard().BringWindowForward();
}

void TDictLookupServices::ClearFocusedEdit()
{
    // Select all, then delete: what empties an edit box in the programs that have one.
    keyboard().SendKeys(ParseKeyMacro("^a{DEL}").Keys);
}

bool TDictLookupServices::SendKeys(const std::vector<TKeyStroke> &keys)
{
    return keyboard().SendKeys(keys);
}

void TDictLookupServices::SendHotKey()
{
    ShowError("Hot keys cannot be sent to other programs on this desktop.");
}

// Keeps handling events while it waits, so windows repaint and user input runs inside this call.
// The result is false in every case.
bool TDictLookupServices::Wait(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return false;
}

void TDictLookupServices::ShowError(const std::string &text)
{
    RunMessageBox(owner_, text, "Error", MB_OK | MB_ICONERROR);
}
