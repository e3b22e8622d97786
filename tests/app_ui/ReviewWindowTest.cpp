#include "ClueEditorFixture.h"
#include "FillFixture.h"
#include "app/ui/ListUsageDi.h"
#include "app/ui/ReviewDi.h"
#include "app/ui/ReviewEdit.h"
#include "app/ui/SpellDi.h"
#include "model/CluePlainText.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <ctime>
#include <deque>

namespace {

using app_test::OnModalDialog;

constexpr char MisspellingsFile[] =
    "/usr/lib/python3/dist-packages/codespell_lib/data/dictionary.txt";

// Every word of letters of Debian's American word list, scoring 50.
std::map<std::string, int> AmericanWords()
{
    std::map<std::string, int> words;
    std::ifstream in("/usr/share/dict/american-english");
    for (std::string line; std::getline(in, line);)
        if (std::all_of(line.begin(), line.end(),
                        [](unsigned char c) { return c < 128 && std::isalpha(c); }))
            words[line] = 50;
    return words;
}

// The misspellings the codespell package lists for the corrections.
std::map<std::string, std::string> Misspellings()
{
    std::map<std::string, std::string> pairs;
    std::ifstream in(MisspellingsFile);
    for (std::string line; std::getline(in, line);)
        if (const size_t arrow = line.find("->"); arrow != std::string::npos)
            pairs[line.substr(0, arrow)] = line.substr(arrow + 2);
    return pairs;
}

/// One answer to the "Spelling" dialog: the button, and for "&Change" the replacement typed.
struct SpellStep
{
    const char *button;
    std::string replacement;
};

/// A shown 3 x 3 puzzle (CAT, ORE, WED across; COW, ARE, TED down) beside a spelling list
/// "Spelling" made from Debian's American word list.
class ReviewWindowTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        app_test::WriteWordList(home_.Path("program/Word Lists/Spelling.lst").string(),
                                AmericanWords());
        main_ = makeMain();
        ShownHintsMask = -1;
        main_->Settings.SpellingList = "Spelling";
        main_->show();
        window_ = main_->NewPuzzleFromTemplate("Default", 3, 3);
        ASSERT_NE(window_, nullptr);
        main_->ShowPuzzleWindow(window_);
        const char *rows[] = {"CAT", "ORE", "WED"};
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 3; ++x)
                grid().SetLetter(rows[y - 1][x - 1], *grid().SquareAt(x, y));
        grid().Renumber();
        grid().Cursor = {1, 1};
        grid().Direction = wdAcross;
    }

    TGrid &grid() { return window_->Grid(); }

    void setClue(int x, int y, TWordDirection d, const std::string &text)
    {
        auto &clue = grid().SquareAt(x, y)->ClueSlot(d);
        clue = grid().NewClueForEntry(*grid().SquareAt(x, y), d);
        clue->Text = text;
    }

    std::string clueText(const TGrid &g, int x, int y, TWordDirection d)
    {
        const TClue *clue = g.GetSquare(x, y).Clue(d);
        return clue ? GetCluePlainText(clue, g) : "(none)";
    }

    /// Opens the review through the Clue menu and acts in it; it is closed afterwards when the
    /// action left it open, so that a failing test ends.
    void review(const std::function<void(TReviewDi &)> &act)
    {
        OnModalDialog<TReviewDi>([act](TReviewDi &dialog) {
            act(dialog);
            if (dialog.isVisible())
                dialog.reject();
            if (dialog.isVisible())
                dialog.QDialog::done(QDialog::Rejected);
        });
        main_->findChild<QAction *>("ReviewCluesMenu")->trigger();
    }

    /// Answers the spelling dialogs in turn, noting the words shown.
    void answerSpelling(std::deque<SpellStep> steps)
    {
        if (steps.empty())
            return;
        OnModalDialog<TSpellDi>([this, steps](TSpellDi &dialog) mutable {
            shownWords_.push_back(dialog.findChild<QLineEdit *>("NotInList")->text().toStdString());
            const SpellStep step = steps.front();
            steps.pop_front();
            answerSpelling(steps);
            if (!step.replacement.empty()) {
                auto *replacement = dialog.findChild<QLineEdit *>("ReplaceWith");
                replacement->selectAll();
                QTest::keyClicks(replacement, QString::fromStdString(step.replacement));
            }
            auto *button = dialog.findChild<QPushButton *>(step.button);
            EXPECT_TRUE(button->isEnabled()) << step.button;
            QTest::mouseClick(button, Qt::LeftButton);
            if (dialog.isVisible())
                dialog.reject();
        });
    }

    std::unique_ptr<TMain> main_;
    TCWWin *window_ = nullptr;
    std::vector<std::string> shownWords_;
};

std::string EntryOf(const TReviewEdit &edit)
{
    return std::to_string(edit.Square().X) + "," + std::to_string(edit.Square().Y) +
           (edit.Direction() == wdAcross ? "A" : "D");
}

// Clues typed, formatted and undone in the page reach the puzzle, and its XML file keeps them.
TEST_F(ReviewWindowTest, CluesEditedInPlaceAreSavedAndReadBackFromXml)
{
    setClue(3, 1, wdDown, "Spoken");
    ScriptedMessageBoxes boxes;
    review([&](TReviewDi &dialog) {
        std::vector<std::string> entries;
        for (const TReviewEdit *edit : dialog.Edits())
            entries.push_back(EntryOf(*edit));
        EXPECT_EQ(entries,
                  (std::vector<std::string>{"1,1A", "1,2A", "1,3A", "1,1D", "2,1D", "3,1D"}));
        const std::vector<TReviewEdit *> edits = dialog.Edits();
        ASSERT_EQ(edits[0], dialog.CurrentEdit()) << "the cursor's entry has the focus";
        EXPECT_EQ(edits[5]->toPlainText(), "Spoken");
        // "Feline pet" with its first word in bold; Down goes on to the next clue.
        QTest::keyClicks(edits[0], "Feline pet");
        QTest::keyClick(edits[0], Qt::Key_Home);
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(edits[0], Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(edits[0], Qt::Key_B, Qt::ControlModifier);
        EXPECT_TRUE(dialog.findChild<QToolButton *>("BoldBut")->isChecked());
        QTest::keyClick(edits[0], Qt::Key_Down);
        EXPECT_TRUE(edits[1]->hasFocus());
        EXPECT_EQ(clueText(grid(), 1, 1, wdAcross), "Feline pet");
        // Typing undone leaves the clue as it was.
        QTest::keyClicks(edits[1], "Rock");
        QTest::keyClick(edits[1], Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(edits[1]->toPlainText(), "");
        QTest::keyClick(edits[1], Qt::Key_Down);
        EXPECT_EQ(clueText(grid(), 1, 2, wdAcross), "(none)");
        // A clue of two lines is refused, and the window stays open until it is one line.
        QTest::keyClicks(edits[2], "Got married");
        QTextCursor end = edits[2]->textCursor();
        end.insertBlock();
        edits[2]->setTextCursor(end);
        QTest::keyClick(edits[2], Qt::Key_Escape);
        ASSERT_TRUE(dialog.isVisible());
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].text, "The clue must not contain multiple lines");
        QTest::keyClick(edits[2], Qt::Key_Backspace);
        QTest::keyClick(edits[2], Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible()) << "Escape closes, keeping the clue typed";
    });
    EXPECT_EQ(clueText(grid(), 1, 3, wdAcross), "Got married");
    const TClue &bold = *grid().GetSquare(1, 1).Clue(wdAcross);
    EXPECT_FALSE(bold.PlainText);
    EXPECT_NE(bold.Text.find("\\b"), std::string::npos);
    EXPECT_EQ(bold.Answer, "CAT");
    EXPECT_TRUE(grid().Modified());

    const std::string file = home_.Path("home/reviewed.xml").string();
    grid().FileName = file;
    ASSERT_TRUE(main_->SaveWindow(*window_, false));
    TCWWin *opened = nullptr;
    main_->OpenPuzzleFile(file, opened);
    ASSERT_NE(opened, nullptr);
    const TGrid &read = opened->Grid();
    EXPECT_EQ(clueText(read, 1, 1, wdAcross), "Feline pet");
    EXPECT_FALSE(read.GetSquare(1, 1).Clue(wdAcross)->PlainText) << "the bold word stays bold";
    EXPECT_EQ(clueText(read, 1, 2, wdAcross), "(none)");
    EXPECT_EQ(clueText(read, 1, 3, wdAcross), "Got married");
    EXPECT_EQ(clueText(read, 3, 1, wdDown), "Spoken");
}

// Answers that no longer match, web citations and incomplete words show as such.
TEST_F(ReviewWindowTest, AnswersNumbersAndIncompleteWords)
{
    setClue(1, 1, wdAcross, "Pet");
    grid().SquareAt(1, 1)->Clue(wdAcross)->DisplayAnswer = "DOG";
    setClue(1, 1, wdDown, "Milker");
    grid().SquareAt(1, 1)->Clue(wdDown)->Citation = "https://example.org/cow";
    grid().EmptyLetterSquare(*grid().SquareAt(3, 3));
    RecordedUrls urls;
    ScriptedMessageBoxes boxes;
    review([&](TReviewDi &dialog) {
        std::map<std::string, TSolLabel *> answers;
        for (TSolLabel *label : dialog.findChildren<TSolLabel *>())
            answers[EntryOf(label->Edit())] = label;
        ASSERT_EQ(answers.size(), 6u);
        EXPECT_EQ(answers["1,1A"]->text(), "DOG");
        EXPECT_TRUE(answers["1,1A"]->styleSheet().contains("red"));
        EXPECT_FALSE(answers["1,2A"]->styleSheet().contains("red"));
        EXPECT_EQ(answers["1,1D"]->toolTip(), "https://example.org/cow");
        // The number of the clue with the citation opens it.
        TNumLabel *cited = nullptr;
        for (TNumLabel *number : dialog.findChildren<TNumLabel *>())
            if (!number->Address().empty())
                cited = number;
        ASSERT_NE(cited, nullptr);
        EXPECT_TRUE(cited->font().underline());
        QTest::mouseClick(cited, Qt::LeftButton);
        EXPECT_EQ(urls.Addresses, std::vector<std::string>{"https://example.org/cow"});
        // WE? and TE? have no clue to edit.
        TReviewEdit &incomplete = answers["1,3A"]->Edit();
        EXPECT_FALSE(incomplete.isVisible());
        QTest::mouseDClick(answers["1,3A"], Qt::LeftButton);
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].text, "You can only edit clues for complete words");
        EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Edit Clue");
        dialog.accept();
    });
}

// The clues are checked against the spelling list from the current clue round; Change puts the
// replacement in the clue, Ignore All passes the word for the rest of the check, and Add puts
// the word into the list with the score asked for. Cancel ends the check at once.
TEST_F(ReviewWindowTest, SpellingFindsMisspelledWordsAndActsOnTheAnswers)
{
    const std::map<std::string, std::string> misspellings = Misspellings();
    for (const char *word : {"recieve", "seperate", "definately", "occured"})
        ASSERT_EQ(misspellings.count(word), 1u) << word << " is among codespell's misspellings";
    setClue(1, 1, wdAcross, "They recieve guests");
    setClue(1, 2, wdAcross, "Don't seperate the definately wrong");
    setClue(1, 3, wdAcross, "A seperate thing occured");
    setClue(1, 1, wdDown, "Kitten's mother");
    ScriptedMessageBoxes boxes;
    bool scoreAsked = false;
    review([&](TReviewDi &dialog) {
        answerSpelling({{"ChangeBut", misspellings.at("recieve")},
                        {"IgnoreAllBut", ""},
                        {"AddBut", ""},
                        {"IgnoreBut", ""}});
        OnModalDialog<TSpellSc>([&scoreAsked](TSpellSc &score) {
            scoreAsked = true;
            auto *spin = score.findChild<QSpinBox *>("Score");
            spin->selectAll();
            QTest::keyClicks(spin, "77");
            QTest::keyClick(spin, Qt::Key_Return);
        });
        QTest::mouseClick(dialog.findChild<QToolButton *>("SpeedButton3"), Qt::LeftButton);
        EXPECT_EQ(shownWords_,
                  (std::vector<std::string>{"recieve", "seperate", "definately", "occured"}));
        EXPECT_EQ(dialog.Edits()[0]->toPlainText(), "They receive guests");
        // A second check stops at its first word.
        shownWords_.clear();
        answerSpelling({{"CancelBut", ""}});
        QTest::keyClick(dialog.CurrentEdit(), Qt::Key_F7);
        EXPECT_EQ(shownWords_, std::vector<std::string>{"seperate"});
        dialog.accept();
    });
    std::vector<std::string> texts;
    for (const auto &box : boxes.ShownBoxes())
        texts.push_back(box.text);
    EXPECT_EQ(texts, std::vector<std::string>{"Spell-check complete"});
    EXPECT_TRUE(scoreAsked);
    EXPECT_EQ(clueText(grid(), 1, 1, wdAcross), "They receive guests");
    EXPECT_EQ(clueText(grid(), 1, 2, wdAcross), "Don't seperate the definately wrong");
    // The program reads and changes the user's own copy of the list.
    TWordList list(main_->WordLists().at("Spelling")->FileName());
    std::vector<std::string> scored;
    list.EnumWords(
        10, 0, [&](std::string_view word) { scored.emplace_back(word); }, TWordForm::TabScore, 0);
    EXPECT_NE(std::find(scored.begin(), scored.end(), "definately\t77"), scored.end());
}

// The spelling settings open on their page from the spelling dialog, and by themselves when the
// list they name is not there.
TEST_F(ReviewWindowTest, SpellingOptionsOpenTheListUsageOnItsSpellingPage)
{
    setClue(1, 1, wdAcross, "Thier home");
    ScriptedMessageBoxes boxes;
    std::vector<int> pages;
    const auto cancelUsage = [&pages] {
        OnModalDialog<TListUsageDi>([&pages](TListUsageDi &usage) {
            pages.push_back(usage.findChild<QTabWidget *>("PageControl1")->currentIndex());
            usage.reject();
        });
    };
    review([&](TReviewDi &dialog) {
        OnModalDialog<TSpellDi>([&](TSpellDi &spelling) {
            cancelUsage();
            QTest::mouseClick(spelling.findChild<QPushButton *>("OptionsBut"), Qt::LeftButton);
            EXPECT_TRUE(spelling.isVisible()) << "the same list: the check goes on";
            spelling.reject();
        });
        dialog.CheckSpelling();
        main_->Settings.SpellingList = "Missing";
        cancelUsage();
        dialog.CheckSpelling();
        dialog.accept();
    });
    EXPECT_EQ(pages, (std::vector<int>{TListUsageDi::pgSpelling, TListUsageDi::pgSpelling}));
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "Couldn't open word list for spell check");
}

// Clue > Import clues: the lines of a text file become the clues, which the review then shows;
// a file the program cannot take is refused with a message and no review.
TEST_F(ReviewWindowTest, ImportedCluesOpenInTheReview)
{
    const std::string clues = home_.Path("home/clues.txt").string();
    const std::string tooFew = home_.Path("home/two.txt").string();
    std::ofstream(clues) << "ACROSS\n1 Feline pet\n4 Mineral\n5 Got married\nDOWN\n"
                            "1 Milker\n2 Exist\n3 Spoken\n";
    std::ofstream(tooFew) << "1 Feline pet\n4 Mineral\n";
    const auto choose = [](const std::string &file) {
        OnModalDialog<QFileDialog>([file](QFileDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Import Clues");
            auto *name = dialog.findChild<QLineEdit *>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            QTest::keyClicks(name, QString::fromStdString(file));
            QTest::keyClick(name, Qt::Key_Return);
            EXPECT_FALSE(dialog.isVisible()) << "the file was taken";
            if (dialog.isVisible())
                dialog.reject();
        });
    };
    ScriptedMessageBoxes boxes;
    std::vector<std::string> shown;
    choose(clues);
    OnModalDialog<TReviewDi>([&shown](TReviewDi &dialog) {
        for (const TReviewEdit *edit : dialog.Edits())
            shown.push_back(edit->toPlainText().toStdString());
        dialog.accept();
    });
    main_->findChild<QAction *>("ImportClueMen")->trigger();
    EXPECT_EQ(shown, (std::vector<std::string>{"Feline pet", "Mineral", "Got married", "Milker",
                                               "Exist", "Spoken"}));
    EXPECT_EQ(clueText(grid(), 3, 1, wdDown), "Spoken");

    choose(tooFew);
    main_->findChild<QAction *>("ImportClueMen")->trigger();
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "Bad format: text file does not have enough clues");
}

// A clue of megabytes and clue mark-up that cannot be read open, check and close in bounded
// processor time (which other work on the machine does not lengthen), and the clues the user did
// not touch stay as they were.
TEST_F(ReviewWindowTest, HugeAndHostileCluesNeitherHangNorCrash)
{
    std::string huge;
    while (huge.size() < 2 * 1024 * 1024)
        huge += "Qzxv plugh ";
    huge += "end";
    std::string hostile = "{";
    for (int i = 0; i < 100000; ++i)
        hostile += "{\\b\\f99999999999 ";
    hostile += "\\bin999999999 x";
    setClue(1, 1, wdAcross, huge);
    setClue(1, 2, wdAcross, hostile);
    grid().SquareAt(1, 2)->Clue(wdAcross)->PlainText = false;
    setClue(1, 3, wdAcross, "{\\rtf1}}}}}\\u-99999999?\\'zz");
    grid().SquareAt(1, 3)->Clue(wdAcross)->PlainText = false;
    ScriptedMessageBoxes boxes;
    const std::clock_t started = std::clock();
    review([&](TReviewDi &dialog) {
        EXPECT_EQ(dialog.Edits().size(), 6u);
        answerSpelling({{"CancelBut", ""}});
        QTest::mouseClick(dialog.findChild<QToolButton *>("SpeedButton3"), Qt::LeftButton);
        EXPECT_EQ(shownWords_, std::vector<std::string>{"Qzxv"});
        QTest::mouseClick(dialog.findChild<QPushButton *>("SpeedButton2"), Qt::LeftButton);
    });
    EXPECT_LT(double(std::clock() - started) / CLOCKS_PER_SEC, 120.0);
    EXPECT_EQ(grid().GetSquare(1, 1).Clue(wdAcross)->Text, huge);
    EXPECT_EQ(grid().GetSquare(1, 2).Clue(wdAcross)->Text, hostile);
}

} // namespace
