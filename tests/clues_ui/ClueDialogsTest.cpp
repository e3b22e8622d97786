/*
 * Drives the clue database dialogs through their own widgets, found by object name, and checks
 * what the lists, buttons, hints and the file on disk hold. The fixture writes a small CSV file to
 * a scratch folder and gives the browser a service that opens databases from there and keeps them
 * open. Edits gather in the browser and reach the file when its OK button is clicked, so tests
 * compare the file with its first text before that and read it afresh afterwards. Whatever blocks
 * is prepared beforehand: actions in the editor are queued before it opens, and answers to message
 * boxes before the click that asks.
 */
#include "clues/AnswerKey.h"
#include "clues/ClueDatabase.h"
#include "clues/ClueLine.h"
#include "clues/ui/ClueDatabaseBoxes.h"
#include "clues/ui/ClueItemDelegate.h"
#include "clues/ui/DataBrowser.h"
#include "clues/ui/DataEditor.h"
#include "clues/ui/UseDataCluesDi.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/common/ScratchFolder.h"
#include "tests/platform_qt/QtTestApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using Texts = std::vector<std::string>;

// Rows are read in display order, so comparing the result checks the sorting as well as the
// content.
Texts Items(const QListWidget &list)
{
    Texts texts;
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(list.item(i)->text().toStdString());
    return texts;
}

// Without a current item the result is an empty string, which lets a test expect "nothing
// selected" without handling a null pointer.
std::string Selected(const QListWidget &list)
{
    return list.currentItem() ? list.currentItem()->text().toStdString() : std::string();
}

// Does what the user does in the editor as soon as it is open.
void InEditor(const std::function<void(TDataEditor &)> &act)
{
    // A zero-delay timer fires once an event loop runs, here the modal loop of the editor, so this
    // must be called before the call that opens it. The function is captured by copy because the
    // caller's temporary is gone by then. If another window is modal, the action is skipped.
    QTimer::singleShot(0, [act] {
        if (auto *editor = qobject_cast<TDataEditor *>(QApplication::activeModalWidget()))
            act(*editor);
    });
}

class ClueDialogsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Qt widgets can be built only while an application object exists, so this comes before
        // the browser.
        QtTestApplication();
        path_ = folder_.Write("Clues.csv", Original);
        services_.DatabaseFolder = folder_.File("");
        // The first request for a name opens its file and later ones get the same object, so the
        // test and the browser work on one database. The pointer handed out is still owned by
        // databases_. An empty name means no database.
        services_.UseDatabase = [this](const std::string &name) -> TClueDatabase * {
            if (name.empty())
                return nullptr;
            // Indexing the map adds an empty pointer for a new name, and the reference lets the
            // new database be stored straight into that entry.
            auto &database = databases_[name];
            if (!database)
                database = std::make_unique<TClueDatabase>(folder_.File(name + ".csv"),
                                                           folder_.File(""), TOpenMode::Quiet);
            return database.get();
        };
        browser_ = std::make_unique<TDataBrowser>(nullptr, services_);
        // "Other" is just a name on offer; the fixture writes no file for it.
        browser_->FillDatabaseNames({"Clues", "Other"}, "Clues");
        browser_->SetDatabase(services_.UseDatabase("Clues"));
    }

    // The pointer is dereferenced at once, so the name must belong to a child of the browser that
    // has type T.
    template <typename T> T &Find(const char *name) { return *browser_->findChild<T *>(name); }
    QListWidget &List(const char *name) { return Find<QListWidget>(name); }

    // The text of the clue hint on show; empty when none is.
    static std::string ShownHint()
    {
        // The hint is a window of its own, so it is looked for among the application's top-level
        // widgets and not among the browser's children.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *hint = qobject_cast<QLabel *>(window);
                hint && hint->objectName() == "ClueHint" && hint->isVisible())
                return hint->text().toStdString();
        return {};
    }
    void Choose(const char *list, const std::string &text)
    {
        // The match is on the whole text, so "AB" does not pick "ABC". A failed ASSERT leaves this
        // helper only; the test itself goes on.
        const auto items = List(list).findItems(QString::fromStdString(text), Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << text;
        List(list).setCurrentItem(items.front());
    }
    Texts FoundInFile(const std::string &word)
    {
        // A second database object reads the file from disk, so changes still held in memory by
        // the cached one do not show up here.
        TClueDatabase database(path_, folder_.File(""), TOpenMode::Quiet);
        std::vector<TFoundLine> lines;
        database.FindAnswer(word, lines, false);
        Texts texts;
        // Both sides are normalized before they are compared, so "zebra" finds a line that begins
        // with "Zebra", while lines for other answers are dropped.
        for (const TFoundLine &line : lines)
            if (LineAnswerKey(line.Text) == NormalizeAnswer(word))
                texts.push_back(line.Text);
        return texts;
    }

    // The lines are out of alphabetical order and ABC has two clues. Only the second of these
    // carries a date and a source, which gives it a hint and a ticked date in the editor.
    static constexpr const char *Original = "AB,One\r\n"
                                            "ABC,Clue two\r\n"
                                            "A,Letter\r\n"
                                            "ABC,Another,2001-05-06,Times\r\n"
                                            "BCD,Last\r\n";
    streams_test::ScratchFolder folder_;
    ScriptedMessageBoxes boxes_;
    std::string path_;
    std::map<std::string, std::unique_ptr<TClueDatabase>> databases_;
    TDataBrowserServices services_;
    // Members are destroyed in reverse order, so the browser, declared last, goes before the
    // services, databases and folder it uses.
    std::unique_ptr<TDataBrowser> browser_;
};

TEST_F(ClueDialogsTest, BrowsingByStartingLetters)
{
    // The five lines share three beginnings of at most two letters: A by itself, AB for AB and
    // ABC, and BC for BCD. The first one is already selected, so the other two lists are filled
    // without a choice.
    EXPECT_EQ(Items(List("StartLets")), (Texts{"A", "AB", "BC"}));
    EXPECT_EQ(Items(List("Words")), Texts{"A"});
    EXPECT_EQ(Items(List("Clues")), Texts{"Letter"});
    EXPECT_EQ(Find<QLabel>("CountLab").text().toStdString(), "Saved clues: 5");

    Choose("StartLets", "AB");
    EXPECT_EQ(Items(List("Words")), (Texts{"AB", "ABC"}));
    EXPECT_EQ(Items(List("Clues")), Texts{"One"});
    Choose("Words", "ABC");
    EXPECT_EQ(Items(List("Clues")), (Texts{"Clue two", "Another"}));
    // Choosing a word lists its clues but makes none of them current, so there is nothing to edit
    // until a row is set.
    EXPECT_FALSE(Find<QPushButton>("EditBut").isEnabled());
    List("Clues").setCurrentRow(1);
    EXPECT_TRUE(Find<QPushButton>("EditBut").isEnabled());
    // The date 2001-05-06 from the file is shown month first, with a two-digit year.
    EXPECT_EQ(ShownHint(), "Another\n[Times] 5/6/01") << "the selected clue's hint";
    List("Clues").setCurrentRow(0);
    EXPECT_EQ(ShownHint(), "") << "a clue shown whole with nothing more to tell has none";

    // Typing selects the first word that begins with the text, in the same case.
    Choose("StartLets", "BC");
    QLineEdit &lookup = Find<QLineEdit>("LookupEdit");
    lookup.setText("ABC");
    // The handler is called directly, so the test does not depend on which signal of the line edit
    // leads to it.
    browser_->LookupEditChange("ABC");
    // ABC is not under BC, so the lookup has to change the starting letters before it can select
    // the word.
    EXPECT_EQ(Selected(List("StartLets")), "AB");
    EXPECT_EQ(Selected(List("Words")), "ABC");
    browser_->LookupEditChange("abc");
    EXPECT_EQ(Selected(List("Words")), "ABC") << "no word begins with abc";
}

// The last column of a drawn row that holds anything but the row's background, which shows at
// the list's right edge.
int lastDrawnColumn(const QImage &image, const QRect &row)
{
    // The pixel at the right edge, halfway down the row, stands for the background, so nothing may
    // be drawn there.
    const QRgb background = image.pixel(image.width() - 1, row.center().y());
    // Columns are searched from the right and the first one with a differing pixel wins. The row's
    // rectangle can reach beyond the image, so its top and bottom are clipped. A blank row gives
    // -1.
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = std::max(row.top(), 0); y <= row.bottom() && y < image.height(); ++y)
            if (image.pixel(x, y) != background)
                return x;
    return -1;
}

// A clue far wider than the list runs under the date column: the date stays where a short
// clue's date is, at its place from the list's right edge, in view.
TEST_F(ClueDialogsTest, TheDateColumnKeepsItsPlaceBesideAVeryLongClue)
{
    const std::string longClue(400, 'W');
    // Both clues have the same date, so one date string serves to measure either row.
    folder_.Write("Long.csv", "ABC,Short,2001-05-06\r\nABC," + longClue + ",2001-05-06\r\n");
    browser_->FillDatabaseNames({"Clues", "Long"}, "Long");
    browser_->SetDatabase(services_.UseDatabase("Long"));
    browser_->resize(600, 400);
    browser_->show();
    // The list has its final width only after the window is laid out and shown, and the date
    // column is computed from that width.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser_.get()));
    Choose("StartLets", "AB");
    Choose("Words", "ABC");
    QListWidget &clues = List("Clues");
    ASSERT_EQ(Items(clues), (Texts{"Short", longClue}));
    // A selected or current row may be painted with a highlight or focus frame, which would spoil
    // the comparison with the background.
    clues.setCurrentRow(-1);
    clues.clearSelection();
    EXPECT_EQ(clues.horizontalScrollBar()->maximum(), 0) << "nothing to scroll to";
    const QImage image = clues.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QFontMetrics metrics(clues.font());
    const int dateColumn = ClueDateColumn(metrics, clues.viewport()->width());
    ASSERT_GT(dateColumn, 0);
    const QString date = clues.item(0)->data(ClueDateRole).toString();
    ASSERT_FALSE(date.isEmpty());
    // The text at the date column is a prefix and the date: three blanks after a clue that fits,
    // three dots after one that is cut. Blanks and dots can differ in width, so each row gets its
    // own expected end.
    const struct
    {
        int row;
        QString prefix;
    } rows[] = {{0, QStringLiteral("   ")}, {1, QStringLiteral("...")}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.row);
        const int end = dateColumn + metrics.horizontalAdvance(row.prefix + date);
        // The advance width includes the blank margin beside the last digit, so the last inked
        // pixel can fall slightly short of it; three pixels are allowed for that.
        EXPECT_NEAR(lastDrawnColumn(image, clues.visualItemRect(clues.item(row.row))), end, 3);
    }
}

TEST_F(ClueDialogsTest, ChangesWaitForOk)
{
    Choose("StartLets", "AB");
    Choose("Words", "ABC");
    List("Clues").setCurrentRow(0);
    browser_->DeleteClue();
    EXPECT_EQ(Items(List("Clues")), Texts{"Another"});

    List("Clues").setCurrentRow(0);
    // The action is queued here and runs inside AddButClick(true), which opens the editor on the
    // selected clue. That clue is "Another", the one with a date, hence the ticked box.
    InEditor([](TDataEditor &editor) {
        EXPECT_EQ(editor.findChild<QLineEdit *>("Word")->text().toStdString(), "ABC");
        EXPECT_TRUE(editor.findChild<QCheckBox *>("DateTicked")->isChecked());
        editor.findChild<QLineEdit *>("Clue")->setText("Changed");
        editor.findChild<QPushButton *>("OKBtn")->click();
    });
    browser_->AddButClick(true);
    EXPECT_EQ(Items(List("Clues")), Texts{"Changed"}) << "the old clue leaves the view at once";

    InEditor([](TDataEditor &editor) {
        editor.findChild<QLineEdit *>("Word")->setText("Zebra");
        editor.findChild<QLineEdit *>("Clue")->setText("Striped, \"horse\"");
        editor.findChild<QPushButton *>("OKBtn")->click();
    });
    // With false the editor makes a new clue. The browser then moves to it: Zebra is filed under
    // ZE, its first two letters in capitals.
    browser_->AddButClick(false);
    EXPECT_EQ(Selected(List("StartLets")), "ZE");
    EXPECT_EQ(Items(List("Clues")), Texts{"Striped, \"horse\""});
    EXPECT_EQ(streams_test::ReadWholeFile(path_), Original) << "nothing written before OK";

    Find<QPushButton>("OKBtn").click();
    // Of the two ABC lines one was deleted and one edited. The edit touched the clue text only, so
    // the date and source are written back as they were.
    EXPECT_EQ(FoundInFile("ABC"), Texts{"ABC,Changed,2001-05-06,Times"});
    // A clue with a comma or quotes is written in quotes, with each inner quote doubled.
    EXPECT_EQ(FoundInFile("zebra"), Texts{"Zebra,\"Striped, \"\"horse\"\"\""});
    EXPECT_EQ(FoundInFile("AB"), Texts{"AB,One"});
}

TEST_F(ClueDialogsTest, CancellingAPendingChangeAsksFirst)
{
    Choose("StartLets", "BC");
    List("Clues").setCurrentRow(0);
    browser_->DeleteClue();
    EXPECT_EQ(Items(List("StartLets")), (Texts{"A", "AB"})) << "the last clue of its letters";
    // The answer is queued before the click, because the box asks while the click is being
    // handled.
    boxes_.Answer(IDNO);
    Find<QPushButton>("CancelBtn").click();
    EXPECT_EQ(browser_->result(), QDialog::Rejected);
    // After No the deletion is still pending, so the user can go on working or press OK.
    EXPECT_TRUE(browser_->HasPendingChanges());
    boxes_.Answer(IDYES);
    Find<QPushButton>("CancelBtn").click();
    // Each click asked once. The count is asserted first because the next line indexes the list.
    ASSERT_EQ(boxes_.ShownBoxes().size(), 2u);
    EXPECT_EQ(boxes_.ShownBoxes()[0].text,
              "Database has changed. Are you sure you want to cancel?");
    EXPECT_FALSE(browser_->HasPendingChanges());
    EXPECT_EQ(streams_test::ReadWholeFile(path_), Original);
}

TEST_F(ClueDialogsTest, TheEditorRefusesWhatIsNoWordOrClue)
{
    TDataEditor editor(nullptr, nullptr);
    std::vector<std::string> saved;
    // Every saved record is kept as its CSV line, so the final comparison also shows that nothing
    // else was saved on the way.
    editor.OnSave = [&](const TClueData &record) { saved.push_back(record.GetLine()); };
    auto &word = *editor.findChild<QLineEdit *>("Word");
    auto &clue = *editor.findChild<QLineEdit *>("Clue");
    auto &ok = *editor.findChild<QPushButton *>("OKBtn");
    // Punctuation alone leaves no letters for an answer, so OK stays off although both fields hold
    // text.
    word.setText("?!.");
    clue.setText("A clue");
    EXPECT_FALSE(ok.isEnabled());
    word.setText("A");
    EXPECT_TRUE(ok.isEnabled());
    editor.findChild<QPushButton *>("Button1")->click();
    EXPECT_TRUE(saved.empty()) << "a one-character word is not saved by New clue";
    word.setText("Ice-cream");
    clue.setText("Cold, sweet");
    ok.click();
    EXPECT_EQ(saved, Texts{"Ice-cream,\"Cold, sweet\""});
}

TEST(UseDataCluesDiTest, OkWaitsForADatabase)
{
    QtTestApplication();
    TUseDataCluesDi none(nullptr, {"Quotes", "Clues"}, "", "/tmp/");
    EXPECT_FALSE(none.findChild<QPushButton *>("OKBtn")->isEnabled());
    auto &names = *none.findChild<QListWidget *>("DataNames");
    // The names are passed unsorted and listed alphabetically, which makes row 1 "Quotes".
    EXPECT_EQ(Items(names), (Texts{"Clues", "Quotes"}));
    names.setCurrentRow(1);
    EXPECT_TRUE(none.findChild<QPushButton *>("OKBtn")->isEnabled());
    EXPECT_EQ(none.SelectedName(), "Quotes");

    // A current name that is in the list is selected from the start, so OK is available without a
    // click.
    TUseDataCluesDi current(nullptr, {"Quotes", "Clues"}, "Clues", "/tmp/");
    EXPECT_TRUE(current.findChild<QPushButton *>("OKBtn")->isEnabled());
    EXPECT_EQ(current.SelectedName(), "Clues");
    EXPECT_FALSE(current.MakeActive());
}

// The databases' questions keep their boxes; only a yes lets the database go on.
TEST(ClueDatabaseBoxesTest, EachQuestionIsItsBoxAndAYesAgrees)
{
    TClueDatabaseBoxes boxes;
    // Each question is kept as a call to be made later, since its box may open only after the
    // answer has been scripted. The functions refer to boxes, which outlives them.
    const struct
    {
        std::function<bool()> ask;
        std::string text;
        unsigned style;
    } questions[] = {
        {[&] { return boxes.AllowConversion("/tmp/Clues.csv"); },
         "The file is not in the required comma separated format.\r\rAttempt to convert it to "
         "the correct format, replacing the existing file?",
         MB_YESNO | MB_ICONQUESTION},
        {[&] { return boxes.AllowDeleteOldDatabase("/tmp/OLD.CDB"); },
         "The old database has been converted into a new file in the new format. Delete the old "
         "file?",
         MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL},
    };
    for (const auto &question : questions) {
        for (const int answer : {IDYES, IDNO}) {
            // A new script for every round means its record holds just the box of that round, so
            // the expected count is one.
            ScriptedMessageBoxes shown({answer});
            EXPECT_EQ(question.ask(), answer == IDYES);
            ASSERT_EQ(shown.ShownBoxes().size(), 1u);
            EXPECT_EQ(shown.ShownBoxes()[0].text, question.text);
            EXPECT_EQ(shown.ShownBoxes()[0].caption, "Clue Database");
            EXPECT_EQ(shown.ShownBoxes()[0].style, question.style);
        }
    }
}

} // namespace
