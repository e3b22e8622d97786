/*
 * Checks how calls pass from a worker thread to Qt's UI thread, and how message boxes and
 * clipboard text work. The QtThreading fixture makes the test's own thread the UI thread: it
 * installs a QtUiDispatcher, and runWorker starts a thread and processes events meanwhile, so that
 * calls the worker hands over get their turn. Tests share locals with the worker by reference and
 * read them after it has been joined. The QtMessageBox tests need no worker: they build a box
 * without showing it and read its state.
 */
#include "QtTestApplication.h"
#include "platform/ScriptedMessageBoxes.h"
#include "platform/qt/ClipboardText.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtUiDispatcher.h"
#include "tests/support/WaitUntil.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

// Installs the Qt dispatcher for one test and keeps the event loop of the test's thread turning
// while a worker waits for it.
class QtThreading : public testing::Test
{
protected:
    void SetUp() override
    {
        // The application has to exist before a test processes events or asks
        // QCoreApplication::instance() for its thread.
        QtTestApplication();
        previous_ = SetUiDispatcher(std::make_unique<QtUiDispatcher>());
    }
    void TearDown() override { SetUiDispatcher(std::move(previous_)); }

    // Runs work on a worker thread and processes events until it has finished.
    void runWorker(const std::function<void()> &work)
    {
        // Atomic because the worker sets it while this thread polls it.
        std::atomic<bool> done = false;
        std::thread worker([&] {
            work();
            done = true;
        });
        QElapsedTimer timer;
        timer.start();
        // A blocking call from the worker can finish only while this thread processes events, so a
        // plain join here would deadlock. Each pass handles at most about 10 ms of events before
        // it looks at done and the clock again.
        while (!done && timer.elapsed() < test_support::PatientWait.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The join also makes the worker's writes to plain, non-atomic locals visible to the test
        // that reads them next.
        worker.join();
    }

private:
    std::unique_ptr<TUiDispatcher> previous_;
};

} // namespace

TEST_F(QtThreading, ABlockingCallFromAWorkerRunsOnTheUiThreadAndReturnsItsResult)
{
    // The three start values are the opposite of what is expected, so the checks fail if the
    // worker or the call never ran.
    QThread *ranOn = nullptr;
    int result = 0;
    bool workerOnUiThread = true;
    runWorker([&] {
        workerOnUiThread = UiDispatcher().OnUiThread();
        result = RunOnUiThread([&] {
            ranOn = QThread::currentThread();
            return 42;
        });
    });
    EXPECT_FALSE(workerOnUiThread);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(UiDispatcher().OnUiThread());
    // No event loop is turning here, so a call that was queued and waited for would never return;
    // it has to run in place.
    EXPECT_EQ(RunOnUiThread([] { return 7; }), 7) << "direct on the UI thread";
}

TEST_F(QtThreading, AnExceptionOnTheUiThreadReachesTheWaitingWorker)
{
    bool caught = false;
    runWorker([&] {
        try {
            // Thrown inside runWorker's event processing, yet it must surface here in the worker.
            // The catch sits in the worker too, since an exception that leaves a std::thread's
            // function ends the process.
            RunOnUiThread([] { throw std::runtime_error("refused"); });
        } catch (const std::runtime_error &) {
            caught = true;
        }
    });
    EXPECT_TRUE(caught);
}

TEST_F(QtThreading, PostedCallsRunLaterOnTheUiThreadInOrder)
{
    std::vector<int> order;
    QThread *ranOn = nullptr;
    runWorker([&] {
        PostToUiThread([&] {
            ranOn = QThread::currentThread();
            order.push_back(1);
        });
        // The failing call stands between the two others: the order {1, 2} shows that its
        // exception neither escapes the event loop nor stops the calls behind it.
        PostToUiThread([] { throw std::runtime_error("a posted call fails"); });
        PostToUiThread([&] { order.push_back(2); });
    });
    // Posting does not wait, so the worker may be done before its calls have run; this pass runs
    // those still queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST_F(QtThreading, AMessageBoxFromAWorkerRunsOnTheUiThreadWhileTheWorkerWaits)
{
    QThread *shownOn = nullptr;
    std::string shownText;
    MessageBoxHandler previous = SetMessageBoxHandler(OnUiThreadMessageBoxes(
        [&](QWidget *, const std::string &text, const std::string &, unsigned) {
            shownOn = QThread::currentThread();
            shownText = text;
            // An answer other than the 0 that answer starts with, so the check proves that the
            // handler's value travelled back to the worker.
            return IDNO;
        }));
    int answer = 0;
    runWorker([&] { answer = RunMessageBox(nullptr, "Stop the fill?", "Fill", MB_YESNO); });
    // The handler refers to this test's locals, so it must be replaced before they go out of
    // scope.
    SetMessageBoxHandler(std::move(previous));
    EXPECT_EQ(shownOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(shownText, "Stop the fill?");
    EXPECT_EQ(answer, IDNO);
}

TEST(QtMessageBox, TheStyleChoosesButtonsIconAndDefault)
{
    QtTestApplication();
    struct Case
    {
        unsigned style;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
    };
    // MB_DEFBUTTON picks by position: the third of Yes, No, Cancel is Cancel. The last case asks
    // for the third of only two buttons and expects the first, Retry.
    const Case cases[] = {
        {MB_OK, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok},
        {MB_OKCANCEL | MB_ICONINFORMATION, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Information, QMessageBox::Ok},
        {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question,
         QMessageBox::Cancel},
        {MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Warning, QMessageBox::No},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR,
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Critical,
         QMessageBox::Abort},
        {MB_RETRYCANCEL | MB_DEFBUTTON3, QMessageBox::Retry | QMessageBox::Cancel,
         QMessageBox::NoIcon, QMessageBox::Retry},
    };
    for (const Case &c : cases) {
        const auto box = MakeQtMessageBox(nullptr, "<b>1 < 2</b>", "Caption", c.style);
        EXPECT_EQ(box->standardButtons(), c.buttons) << c.style;
        EXPECT_EQ(box->icon(), c.icon) << c.style;
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton) << c.style;
        // Left to guess the format, Qt would take the tags for rich text and show a bold word; as
        // plain text they appear literally.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), "<b>1 < 2</b>");
        EXPECT_EQ(box->windowTitle(), "Caption");
    }
}

// As a box of Windows does, Ctrl+C copies what the box says, whatever the box shows.
TEST(QtMessageBox, CtrlCCopiesTheCaptionAndText)
{
    QtTestApplication();
    const auto box = MakeQtMessageBox(nullptr, "<b>1 < 2</b>\nsecond line", "Caption", MB_OK);
    auto *copy = box->findChild<QShortcut *>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->key(), QKeySequence(QKeySequence::Copy));
    // Emitting the signal directly spares the test a shown, focused box and a real key press.
    emit copy->activated();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Caption\n<b>1 < 2</b>\nsecond line\n");
}

TEST(QtMessageBox, TheButtonPressedGivesItsIdentifier)
{
    QtTestApplication();
    const auto box = MakeQtMessageBox(nullptr, "Save?", "Save", MB_YESNOCANCEL);
    // Nothing has been clicked yet, which stands for closing the box: with a Cancel button among
    // the choices that counts as IDCANCEL.
    EXPECT_EQ(QtMessageBoxResult(*box, MB_YESNOCANCEL), IDCANCEL) << "closed without a button";
    box->button(QMessageBox::No)->click();
    EXPECT_EQ(QtMessageBoxResult(*box, MB_YESNOCANCEL), IDNO);

    const auto yesNo = MakeQtMessageBox(nullptr, "Go on?", "Fill", MB_YESNO);
    // Without a Cancel button to fall back on, an unanswered Yes/No box is expected to give IDYES.
    EXPECT_EQ(QtMessageBoxResult(*yesNo, MB_YESNO), IDYES);
}

TEST_F(QtThreading, WideTextReachesTheClipboardFromAnyThread)
{
    // The last character lies beyond U+FFFF and takes a surrogate pair, so the text is 9 UTF-16
    // units for 8 characters; a conversion that treats units one by one would break it.
    const std::u16string text = u"Caf\u00e9 \u0416 \U0001F600";
    runWorker([&] { SetClipboardWideText(text); });
    const QString held = QGuiApplication::clipboard()->text();
    EXPECT_EQ(held.toStdU16String(), text);
}
