/*
 * Runs the word finding window over a small Cyrillic list and checks typed patterns, shown
 * matches, saved bytes and refused patterns. Text crosses between Unicode in the widgets and
 * single bytes in the list, so the tests compare both sides. Matches arrive while events are
 * processed and have to be waited for. Menus and file dialogs block their caller, so WhenShown
 * arranges beforehand what is to be done in them.
 */
#include "platform/ScriptedMessageBoxes.h"
#include "tests/platform_qt/QtTestApplication.h"
#include "tests/support/WaitUntil.h"
#include "words/WordList.h"
#include "words/ui/FindWordsQV.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

namespace {

/// Runs action on the first widget of that class to become the active popup or modal window.
template <class Window> void WhenShown(const std::function<void(Window &)> &action)
{
    // Must be called before the code that opens the window, since that call does not return until
    // the window closes. The timer looks every 10 ms, also from within the window's own event
    // loop, and a popup is preferred to a modal window.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget *shown = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                           : QApplication::activeModalWidget();
        if (auto *window = qobject_cast<Window *>(shown)) {
            // Stopped before action runs, because action may open another window whose event loop
            // would fire the timer again. deleteLater is used since this lambda, which holds
            // action, belongs to the timer's connection and is still running.
            timer->stop();
            timer->deleteLater();
            action(*window);
        }
    });
    timer->start();
}

/// Types text key by key, as a keyboard layout of its script would (QTest's own typing knows
/// only Latin-1).
void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The key code is 0; the character travels as the event's text, which is what the line
        // edit inserts.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

/// A Cyrillic word list (Windows-1251, character set 204): the window must show and read its
/// words in that character set, and keep their own bytes.
class FindWordDiTest : public testing::Test
{
public:
    void SetUp() override
    {
        QtTestApplication();
        const std::string path = folder_.filePath("Russian.lst").toStdString();
        TLetterMap map;
        // Lower case at 0xE0 to 0xFF maps 0x20 down to its capital, for example 0xEA to 0xCA;
        // other bytes map to themselves.
        for (int c = 0; c < 256; ++c)
            map[c] = static_cast<unsigned char>(c >= 0xE0 ? c - 0x20 : c);
        CreateEmptyWordList(path, 204, map, "test list");
        list_ = std::make_unique<TWordList>(path);
        std::vector<std::string> words;
        for (const char *word : {"\xCA\xCE\xD2", "\xCA\xC8\xD2", "\xCA\xCE\xC4", "\xD2\xCE\xCA"})
            words.push_back(std::string(word) + '\x32');
        list_->UpdateWords(words, {}, {.Quiet = true});
        dialog_ = std::make_unique<TWordFindDiQV>(nullptr);
        dialog_->SetWordLists({{"Russian", list_.get()}});
        dialog_->SetVowels("[\xC0\xC5\xC8\xCE\xD3]");
        dialog_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }

    std::unique_ptr<TWordList> list_;
    std::unique_ptr<TWordFindDiQV> dialog_;
    QTemporaryDir folder_;
};

TEST_F(FindWordDiTest, ACyrillicPatternFindsCyrillicWordsAndSavesTheirBytes)
{
    auto *search = dialog_->findChild<QLineEdit *>("SearchText");
    Type(search, QString::fromUtf8("К?Т"));
    QTest::keyClick(search, Qt::Key_Return);
    auto *matches = dialog_->findChild<QListWidget *>("Matches");
    ASSERT_TRUE(QTest::qWaitFor([&] { return matches->count() == 2; },
                                int(test_support::PatientWait.count())));
    // The pattern fixes the first and last letters: CA C8 D2 and CA CE D2 fit, CA CE C4 ends
    // differently and D2 CE CA starts differently. The matches come in byte order, C8 before CE.
    EXPECT_EQ(matches->item(0)->text() + " " + matches->item(1)->text(),
              QString::fromUtf8("КИТ КОТ"));
    EXPECT_EQ(dialog_->MatchWords(), (std::vector<std::string>{"\xCA\xC8\xD2", "\xCA\xCE\xD2"}));

    const QString file = folder_.filePath("found");
    WhenShown<QMenu>([&](QMenu &menu) {
        auto *save = menu.findChild<QAction *>("SaveWordMen");
        // Set up before trigger, which opens the file dialog and returns only once it has been
        // accepted. Closing the menu afterwards lets the sendEvent call below return.
        WhenShown<QFileDialog>([&](QFileDialog &dialog) {
            dialog.selectFile(file);
            // accept is protected in QFileDialog but public in QDialog; the call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog &>(dialog).accept();
        });
        save->trigger();
        menu.close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                matches->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(matches->viewport(), &menuEvent);
    std::ifstream in((file + ".txt").toStdString(), std::ios::binary);
    const std::string saved{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(saved, "\xCA\xC8\xD2\r\n\xCA\xCE\xD2\r\n") << "with .txt added";

    // "@" takes the vowels, which are Cyrillic too.
    search->selectAll();
    Type(search, QString::fromUtf8("К@Д"));
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return matches->count() == 1; },
                                int(test_support::PatientWait.count())));
    EXPECT_EQ(matches->item(0)->text(), QString::fromUtf8("КОД"));
}

TEST_F(FindWordDiTest, ARefusedPatternIsShownByTheWindowAndNothingIsSearched)
{
    const struct
    {
        const char *pattern;
        const char *message;
    } cases[] = {{"A--B", "Search pattern is invalid"}, {"[AE", "Search pattern is invalid"}};
    auto *search = dialog_->findChild<QLineEdit *>("SearchText");
    auto *matches = dialog_->findChild<QListWidget *>("Matches");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        // Created anew in each pass, so the count of shown boxes starts at zero for every pattern.
        ScriptedMessageBoxes boxes;
        search->setText(c.pattern);
        QTest::keyClick(search, Qt::Key_Return);
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].text, c.message);
        EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Find Words");
        EXPECT_EQ(boxes.ShownBoxes()[0].style, MB_OK | MB_ICONERROR);
        EXPECT_EQ(boxes.ShownBoxes()[0].owner, dialog_.get());
        EXPECT_EQ(matches->count(), 0);
    }
}

} // namespace
