#pragma once

#include "app/ui/Main.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace app_test {

/// The one application object of the test program. It is never destroyed: the input devices
/// that key events create are registered in Qt's own statics, which may be gone by the time
/// a static application object would be destroyed at exit.
inline QApplication &TestApplication()
{
    static int argc = 1;
    static char name[] = "test_app_ui";
    static char *argv[] = {name, nullptr};
    static QApplication *application = new QApplication(argc, argv);
    return *application;
}

/// Runs the event loop until the condition holds or the time is up; true when it held.
inline bool RunEventsUntil(const std::function<bool()> &condition,
                           int timeoutMs = int(test_support::PatientWait.count()))
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

/// The name of the timers that wait for a modal dialog to act on it (OnModalDialog).
inline constexpr char ModalDialogWaitName[] = "modal dialog wait";

/// A temporary home with an installed program folder (machine-wide settings pointing at its
/// data), ready for a main window to start in.
class ShellTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestApplication();
        const std::string data = home_.Path("program").string();
        home_.Write("program/machine.reg",
                    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\8]\n"
                    "\"List Dir\"=\"" +
                        data +
                        "/Word Lists\"\n"
                        "\"Template Dir\"=\"" +
                        data +
                        "/Templates\"\n"
                        "\"Database Dir\"=\"" +
                        data +
                        "/Clue Databases/\"\n"
                        "\"Settings File\"=\"" +
                        data +
                        "/settings.bin\"\n"
                        "\"Use Count\"=dword:00000000\n");
        std::filesystem::create_directories(home_.Path("program/Templates"));
        // The default template the build stages beside the program.
        const auto staged =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
            "stage/Templates/Default.ctm";
        if (std::filesystem::exists(staged))
            std::filesystem::copy_file(staged, home_.Path("program/Templates/Default.ctm"));
        std::filesystem::create_directories(home_.Path("program/Word Lists"));
    }

    /// A wait for a dialog that never showed must not act on the next test's dialog.
    void TearDown() override
    {
        for (QTimer *wait : TestApplication().findChildren<QTimer *>(ModalDialogWaitName,
                                                                     Qt::FindDirectChildrenOnly))
            delete wait;
        releaseModifierKeys();
    }

    /// A key pressed with Ctrl that opened a modal dialog leaves the application thinking Ctrl
    /// is still down (the release went to a window the dialog blocked); opening a file reads
    /// the modifiers, so the next test would open its files as if Ctrl were held.
    static void releaseModifierKeys()
    {
        if (QGuiApplication::queryKeyboardModifiers() == Qt::NoModifier)
            return;
        QWidget receiver;
        QTest::keyRelease(&receiver, Qt::Key_Control);
    }

    std::unique_ptr<TMain> makeMain()
    {
        return std::make_unique<TMain>(home_.Path("program").string());
    }

    TempHome home_;
};

} // namespace app_test
