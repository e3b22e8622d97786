#pragma once

#include "ShellFixture.h"
#include "app/ui/CWWin.h"
#include "common/HintMask.h"
#include "fill/FillThread.h"
#include "model/Grid.h"
#include "tests/support/WordListFile.h"
#include "words/WordList.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace app_test {

/// Words of Debian's American word list of the given lengths, upper-cased, a-z only, each
/// step-th of them, with a score from 10 to 90 that depends on the word alone.
inline std::map<std::string, int> DictionaryWords(size_t minLength, size_t maxLength, int step)
{
    std::map<std::string, int> words;
    std::ifstream in("/usr/share/dict/american-english");
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.size() < minLength || line.size() > maxLength ||
            !std::all_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            continue;
        if (n++ % step != 0)
            continue;
        unsigned hash = 0;
        for (char &c : line) {
            c = static_cast<char>(c - 'a' + 'A');
            hash = hash * 31 + static_cast<unsigned char>(c);
        }
        words[line] = 10 + static_cast<int>(hash % 81);
    }
    return words;
}

/// Types the words into the word box ("Strs") of the vocabulary and word-search dialog, one a
/// line, in place of what it held.
inline void TypeBuilderWords(QWidget &dialog, const std::vector<std::string> &words)
{
    auto *strs = dialog.findChild<QPlainTextEdit *>("Strs");
    ASSERT_NE(strs, nullptr);
    strs->clear();
    strs->setFocus();
    for (const std::string &word : words) {
        QTest::keyClicks(strs, QString::fromStdString(word));
        QTest::keyClick(strs, Qt::Key_Return);
    }
}

/// Runs action on the modal dialog of that class as soon as it shows and is ready (within the
/// timeout).
template <class Dialog>
void OnModalDialogWhen(const std::function<bool(Dialog &)> &ready,
                       const std::function<void(Dialog &)> &action,
                       int timeoutMs = int(test_support::PatientWait.count()))
{
    auto *timer = new QTimer(&TestApplication());
    timer->setObjectName(ModalDialogWaitName);
    auto waited = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, ready, action, timeoutMs] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (dialog && ready(*dialog)) {
            timer->stop();
            timer->deleteLater();
            // On a busy machine the dialog can turn modal before it is first shown and laid
            // out; clicks need its controls where they will be drawn.
            if (!QTest::qWaitForWindowExposed(dialog))
                ADD_FAILURE() << "the dialog was never shown";
            action(*dialog);
        } else if ((*waited += 10) > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

/// Runs action on the modal dialog of that class as soon as it shows (within the timeout).
template <class Dialog>
void OnModalDialog(const std::function<void(Dialog &)> &action,
                   int timeoutMs = int(test_support::PatientWait.count()))
{
    OnModalDialogWhen<Dialog>([](Dialog &) { return true; }, action, timeoutMs);
}

/// A main window with a word list "Small" of 3- to 5-letter words and the hints silenced, and
/// a shown puzzle window of its own size.
class FillWindowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        WriteWordList(home_.Path("program/Word Lists/Small.lst").string(),
                      DictionaryWords(3, 5, 3));
        main_ = makeMain();
        ShownHintsMask = -1;
        main_->show();
    }

    TCWWin *openPuzzle(int side)
    {
        TCWWin *window = main_->NewPuzzleFromTemplate("Default", side, side);
        if (window) {
            main_->ShowPuzzleWindow(window);
            window->Grid().Words.FillSettings.BaseList = "Small";
            window->Grid().Words.FillSettings.Optimization = foWeak;
        }
        return window;
    }

    QAction *action(const char *name) { return main_->findChild<QAction *>(name); }

    /// Clicks a button of the fill tool bar with the mouse.
    void clickFillButton(const char *name)
    {
        auto *panel = main_->findChild<QToolBar *>("FillPanel");
        ASSERT_NE(panel, nullptr);
        QWidget *button = panel->widgetForAction(action(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    /// Waits until the fill of that number is on show and the tool bar shows it: the fill is
    /// stored and paused a moment before the tool bar learns of it.
    bool waitForFillShown(TCWWin *window, int index)
    {
        return RunEventsUntil([&] {
            return window->FillStateValue == 2 && window->Filler() &&
                   window->Filler()->ShownIndex() == index && window->Filler()->Paused() &&
                   action("PrevBut")->isVisible();
        });
    }

    std::unique_ptr<TMain> main_;
};

} // namespace app_test
