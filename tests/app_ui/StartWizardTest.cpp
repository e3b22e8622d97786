/*
 * Drives the new-puzzle wizard through its own controls and checks the puzzle, template, library
 * file or setting that comes out. Helpers find widgets by object name in the wizard `main_` has
 * open, and clicks or typed sizes lead from the size page to the pattern, shape or fill page. The
 * puzzle already exists as a hidden window while its pattern is previewed, and finishing the
 * wizard shows it. Handlers for modal dialogs are registered before the step that opens them, and
 * the tests then run events until `closed()` holds, since the wizard finishes its work through the
 * event loop.
 */
#include "FillFixture.h"
#include "app/ui/CWWin.h"
#include "app/ui/FillBlockDi.h"
#include "app/ui/StartWizDi.h"
#include "common/HintMask.h"
#include "common/LangSet.h"
#include "common/ui/HintDlg.h"
#include "fill/FillThread.h"
#include "fill/ui/SudokuFillDi.h"
#include "fill/ui/VocabDi.h"
#include "model/Grid.h"
#include "model/GridLibrary.h"
#include "model/HeadlessMain.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

namespace {

namespace fs = std::filesystem;
using app_test::OnModalDialog;
using app_test::RunEventsUntil;

// The answers for good that change the wizard's way; every other hint stays silent.
constexpr int32_t WizardAnswers = 0x80 | 0x100 | 0x200;

/// A grid's squares row by row: '#' a block, ' ' a void, '.' a letter square, or its letter.
std::string squares(const TGrid &grid)
{
    std::string text;
    // Position i in the text is the square with index i. In a grid 5 wide, position 6 is the
    // second square of the second row, the first '#' of Pattern5a. Bars between squares leave no
    // trace in this text.
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        if (square.SquareType == stBlock)
            text += '#';
        else if (square.SquareType == stVoid)
            text += ' ';
        else
            text += square.HasLetter() ? square.Letter : '.';
    }
    return text;
}

/// Rejects every dialog of that class as it shows, for as long as it lives, and counts them.
template <class Dialog> class DialogRefuser : public QObject
{
public:
    // A filter on the application object sees the events of its widgets, so dialogs not yet
    // created are covered too.
    DialogRefuser() { QApplication::instance()->installEventFilter(this); }
    ~DialogRefuser() override { QApplication::instance()->removeEventFilter(this); }
    int Shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *dialog = qobject_cast<Dialog *>(watched);
            dialog && event->type() == QEvent::Show) {
            ++Shown;
            // Queued, so the reject runs after the show event is finished. A direct call would
            // hide the dialog before the loop of its `exec()` has started, leaving nothing to end
            // that loop.
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        // The event is passed on, so the dialog really shows before it is refused.
        return false;
    }
};

// Adds the wizard's helpers to the fill window fixture. They ask `main_` for the open wizard at
// each call instead of keeping a pointer, so a test can close one wizard and go on with the next.
class StartWizardTest : public app_test::FillWindowTest
{
protected:
    void SetUp() override
    {
        // Must come first: it provides the `main_` used below.
        FillWindowTest::SetUp();
        // A set bit silences its hint. -1 has all bits set, so taking out 0x380 leaves just the
        // three wizard answers open; a test that wants another message clears its bit.
        ShownHintsMask = -1 & ~WizardAnswers;
        fs::create_directories(main_->Settings.GridLibrary);
    }

    /// Adds patterns to a library of the grid-library folder: each a size and its squares as
    /// squares() writes them.
    void writeLibrary(const std::string &name,
                      const std::vector<std::tuple<std::string, int, int, std::string>> &patterns)
    {
        TGridLibrary library(main_->Settings.GridLibrary + "/" + name + ".glb");
        // Loading first keeps the patterns the file already has, as saving writes the library as a
        // whole. Two zeros load patterns of all sizes, while a real width and height load that
        // size only.
        library.LoadFromFile(0, 0);
        THeadlessMain program;
        TGridHost host;
        for (const auto &[patternName, width, height, cells] : patterns) {
            TGrid grid(width, height, program, host);
            // One character is read for each square, so the text must be width times height long:
            // 49 for a 7 by 7 grid.
            for (int i = 0; i < grid.SquareCount(); ++i) {
                // The blank has two meanings here: passed to `SetLetter` it makes a block, while
                // in the pattern text it stands for a void. Other characters leave the square as
                // the new grid has it.
                if (cells[i] == '#')
                    grid.SetLetter(' ', grid.SquareAtIndex(i));
                else if (cells[i] == ' ')
                    grid.MakeVoid(grid.SquareAtIndex(i));
            }
            library.AddPattern(patternName, grid, TShapeHeld::Skip);
        }
        // Until this call the patterns are only in memory, and the wizard reads the file.
        library.SaveToFile();
    }

    TStartWizDi *openWizard()
    {
        main_->findChild<QAction *>("New1")->trigger();
        TStartWizDi *wizard = main_->StartWizard();
        // Not ASSERT, because googletest's fatal checks can only be used in functions returning
        // void. The caller may therefore get null after a failure.
        EXPECT_NE(wizard, nullptr);
        EXPECT_TRUE(wizard && wizard->isVisible());
        EXPECT_FALSE(main_->isEnabled()) << "the main window waits while the wizard shows";
        return wizard;
    }

    // Finds a control of the given type at any depth in the open wizard. A missing wizard or
    // control is recorded as a failure and returned as null, so callers that use the result at
    // once rely on the name being right.
    template <class Control = QPushButton> Control *control(const char *name)
    {
        TStartWizDi *wizard = main_->StartWizard();
        Control *found = wizard ? wizard->findChild<Control *>(name) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void click(const char *name)
    {
        // Looked up by the common base class, so any kind of button will do.
        auto *button = control<QAbstractButton>(name);
        // A mouse click on a hidden or disabled button would do nothing and the test would fail
        // later, far from the cause. A failure here leaves only this helper, not the test that
        // called it.
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QWidget *page() { return control<QStackedWidget>("Pages")->currentWidget(); }

    /// Types a custom size into the size boxes and presses Enter in the second.
    void typeSize(int width, int height)
    {
        for (const auto &[name, side] : {std::pair("SqW", width), std::pair("SqH", height)}) {
            auto *box = control<QSpinBox>(name);
            box->setFocus();
            // Selecting the old value makes the typed digits replace it; otherwise a 7 typed into
            // a box showing 15 would be added to those digits.
            box->selectAll();
            QTest::keyClicks(box, QString::number(side));
        }
        QTest::keyClick(control<QSpinBox>("SqH"), Qt::Key_Return);
    }

    /// Clicks the list entry with that text.
    void clickEntry(const char *list, const QString &text)
    {
        auto *widget = control<QListWidget>(list);
        // The match is on the whole text, blanks included, so sizes must be given padded, as in "
        // 5x 5".
        const auto found = widget->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // An entry scrolled out of sight has its rectangle outside the viewport, where the click
        // would miss it.
        widget->scrollToItem(found.front());
        // The click goes to the viewport because the entry's rectangle is in viewport coordinates
        // and the list takes its mouse events there.
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                          widget->visualItemRect(found.front()).center());
    }

    /// The wizard is gone and the main window works again.
    bool closed() const { return !main_->StartWizard() && main_->isEnabled(); }

    /// Saves the window's puzzle and opens the file again in a window of its own.
    TCWWin *saveAndReopen(TCWWin &window, const std::string &name)
    {
        const std::string file = home_.Path("home/" + name + ".qvn").string();
        fs::create_directories(home_.Path("home"));
        // Answers in place of the file dialog. The path is captured by value because `main_` keeps
        // the function after this helper has returned.
        main_->ChooseSaveName = [file](const std::string &, const std::string &) {
            return std::optional<std::string>(file);
        };
        EXPECT_TRUE(main_->SaveWindowAs(window));
        // The first window stays open, so afterwards there are two. The result may be null, which
        // callers check.
        return main_->OpenWithTemplate(file, "", {});
    }

    static void typeWordsAndBuild(TVocabDi &dialog, const std::vector<std::string> &words)
    {
        app_test::TypeBuilderWords(dialog, words);
        // A click toggles, so the box is clicked only if it is ticked; where the dialog has no
        // such box or hides it, there is nothing to do.
        if (auto *check = dialog.findChild<QCheckBox *>("CheckAccidental");
            check && check->isVisible() && check->isChecked())
            check->click();
        QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    }

    // Serves both as the words typed into the builder and as the list that placed words are
    // checked against.
    const std::vector<std::string> words_ = {"APPLE", "PEAR",  "PLUM",  "FIG",   "LIME",  "KIWI",
                                             "DATE",  "LEMON", "MELON", "GRAPE", "OLIVE", "PEACH"};
};

const std::string Pattern5a = "....."
                              ".#.#."
                              "....."
                              ".#.#."
                              ".....";
const std::string Pattern5b = "#...#"
                              "....."
                              "..#.."
                              "....."
                              "#...#";

TEST_F(StartWizardTest, APatternFromTheStandardLibraryMakesAPuzzleThatSavesAndReadsBack)
{
    // The 7 by 7 pattern is there to be left out: it must add a second size, yet not appear among
    // the 5 by 5 patterns.
    writeLibrary("Standard", {{"Open", 5, 5, Pattern5a},
                              {"Corners", 5, 5, Pattern5b},
                              {"Other size", 7, 7, std::string(49, '.')}});
    openWizard();
    click("SpeedButton1");
    EXPECT_EQ(page()->objectName(), "SizePage");
    auto *sizes = control<QListWidget>("GridLibSizes");
    ASSERT_TRUE(sizes->isVisible()) << "the library offers its sizes";
    ASSERT_EQ(sizes->count(), 2);
    // Each side is padded to two places, hence the blanks.
    EXPECT_EQ(sizes->item(0)->text(), " 5x 5");
    clickEntry("GridLibSizes", " 5x 5");
    ASSERT_EQ(page()->objectName(), "GridPage");
    EXPECT_EQ(control<QComboBox>("GridLibs")->currentText(), "Standard");
    auto *patterns = control<QListWidget>("PatNames");
    ASSERT_EQ(patterns->count(), 2) << "only the patterns of the chosen size";
    // The page opens on a chosen pattern, laid on the grid and shown.
    ASSERT_EQ(patterns->selectedItems().size(), 1);
    EXPECT_EQ(patterns->selectedItems()[0]->text(), "Open");
    EXPECT_TRUE(control("UseGridBut")->isEnabled());
    EXPECT_EQ(squares(main_->StartWizard()->PuzzleWindow()->Grid()), Pattern5a);
    EXPECT_FALSE(control<QLabel>("Preview")->pixmap().isNull());
    // Rows 1, 3 and 5 and the same columns are open from edge to edge, which makes six words of
    // five letters.
    EXPECT_EQ(control<QLabel>("GridInfo")->text(), "Wds: 5x6");
    clickEntry("PatNames", "Corners");
    // Across there are two words of five letters (rows 2 and 4), two of three (rows 1 and 5) and
    // two of two (either side of the centre block). The pattern reads the same downwards, so each
    // number doubles to four.
    EXPECT_EQ(control<QLabel>("GridInfo")->text(), "Wds: 5x4 3x4 2x4");
    EXPECT_FALSE(control<QLabel>("Preview")->pixmap().isNull());
    click("UseGridBut");
    ASSERT_EQ(page()->objectName(), "FillPage");
    // A `QPointer` turns null if the window is deleted, so the check after the wizard has closed
    // shows that this very window was kept.
    QPointer<TCWWin> made = main_->StartWizard()->PuzzleWindow();
    click("PutWordsBut");
    ASSERT_TRUE(RunEventsUntil([&] { return closed(); }));
    ASSERT_TRUE(made && made->isVisible());
    EXPECT_EQ(main_->ActivePuzzleWindow(), made);
    EXPECT_EQ(squares(made->Grid()), Pattern5b);
    EXPECT_EQ(made->Grid().Symmetry(), symNormal) << "the template's symmetry";
    EXPECT_EQ(made->Grid().History().Count(), 0) << "laying the pattern is not an edit to undo";
    TCWWin *reopened = saveAndReopen(*made, "corners");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(squares(reopened->Grid()), Pattern5b);

    // The next wizard shows the pattern used last as chosen, laid on its grid.
    openWizard();
    click("SpeedButton1");
    clickEntry("GridLibSizes", " 5x 5");
    ASSERT_EQ(control<QListWidget>("PatNames")->selectedItems().size(), 1);
    EXPECT_EQ(control<QListWidget>("PatNames")->selectedItems()[0]->text(), "Corners");
    EXPECT_TRUE(control("UseGridBut")->isEnabled());
    EXPECT_EQ(squares(main_->StartWizard()->PuzzleWindow()->Grid()), Pattern5b);
    // Delete takes the pattern out of the library's file at once.
    ScriptedMessageBoxes boxes;
    QTest::keyClick(control<QListWidget>("PatNames"), Qt::Key_Delete);
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    EXPECT_EQ(control<QListWidget>("PatNames")->count(), 1);
    // Read afresh from disk, so a deletion made only in the wizard's memory would not pass.
    TGridLibrary file(main_->Settings.GridLibrary + "/Standard.glb");
    file.LoadFromFile(0, 0);
    // Three patterns were written and one deleted. The 7 by 7 one must survive although the wizard
    // was showing only the 5 by 5 patterns.
    ASSERT_EQ(file.Count(), 2);
    EXPECT_EQ(file.Name(0), "Open");
    EXPECT_EQ(file.Name(1), "Other size");
    click("GridBack");
    EXPECT_EQ(page()->objectName(), "SizePage");
    EXPECT_EQ(main_->StartWizard()->PuzzleWindow(), nullptr) << "the preview puzzle goes";
    click("SizeCancel");
    ASSERT_TRUE(RunEventsUntil([&] { return closed(); }));
    EXPECT_EQ(main_->PuzzleWindows().size(), 2u) << "only the two puzzles made and read";
}

TEST_F(StartWizardTest, AutoFillSaysItWillFillBeforeTheFillRuns)
{
    writeLibrary("Standard", {{"Open", 5, 5, Pattern5a}});
    openWizard();
    click("SpeedButton1");
    clickEntry("GridLibSizes", " 5x 5");
    click("UseGridBut");
    ASSERT_EQ(page()->objectName(), "FillPage");
    QPointer<TCWWin> made = main_->StartWizard()->PuzzleWindow();
    made->Grid().Words.FillSettings.BaseList = "Small";
    // SetUp silenced this hint; clearing its bit lets the message appear.
    ShownHintsMask &= ~16;
    std::string shown;
    int stateWhileShown = -1;
    std::string lettersWhileShown;
    // Registered before the click, since the hint is modal and must be answered while it is up.
    // State and letters are copied here because the fill moves on once the hint is accepted.
    OnModalDialog<THintForm>([&](THintForm &hint) {
        for (QLabel *label : hint.findChildren<QLabel *>())
            shown += label->text().toStdString();
        stateWhileShown = made->FillStateValue;
        lettersWhileShown = squares(made->Grid());
        hint.accept();
    });
    click("AutoFillBut");
    // The state is 1 while the hint is up, reaches 2 after it is accepted and returns to 0 after
    // the cancel below.
    ASSERT_TRUE(RunEventsUntil([&] { return made->FillStateValue == 2; }));
    EXPECT_NE(shown.find("The program will now fill the words into the grid."), std::string::npos)
        << shown;
    EXPECT_EQ(stateWhileShown, 1) << "searching, with no fill on show behind the message";
    // Equal to the bare pattern, where '.' is a square without a letter: nothing had been filled
    // in yet.
    EXPECT_EQ(lettersWhileShown, Pattern5a);
    clickFillButton("CancelBut");
    // Waiting for the filler to go keeps the test from ending in the middle of the cancel.
    ASSERT_TRUE(RunEventsUntil([&] { return !made->Filler() && made->FillStateValue == 0; }));
}

/// The grid libraries the build stages, copied into the grid-library folder of the test.
void useShippedLibraries(const std::string &folder)
{
    for (const std::string name : {"American", "Standard", "Barred"})
        fs::copy_file(fs::path(QV_STAGE_DIR) / "Templates/Grids" / (name + ".glb"),
                      fs::path(folder) / (name + ".glb"), fs::copy_options::overwrite_existing);
}

/// The shape of a grid as a library keeps it.
TGridPatternRec shapeOf(const TGrid &grid)
{
    // The library only serves to convert the grid. It is never saved, so its file name does not
    // matter, and the pattern is returned by value before the library goes.
    TGridLibrary library("unused");
    library.AddPattern("x", grid, TShapeHeld::Skip);
    return library.Pattern(0);
}

TEST_F(StartWizardTest, EachKindLaysAPatternOfItsOwnShippedLibrary)
{
    useShippedLibraries(main_->Settings.GridLibrary);
    const struct
    {
        const char *button;
        const char *library;
        const char *size;
        int side;
        bool alternateBlocks; // "&Fill in alternate blocks..." is offered
    } cases[] = {{"SpeedButton2", "American", "Size15", 15, false},
                 {"SpeedButton1", "Standard", "Size15", 15, true},
                 {"SpeedButton30", "Barred", "Size13", 13, true}};
    // Shapes laid in earlier rounds; a later kind that laid one of them again would be using the
    // wrong library.
    std::vector<TGridPatternRec> laid;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        TGridLibrary shipped(main_->Settings.GridLibrary + "/" + c.library + ".glb");
        // Loads just the patterns of this size, so that the count can be compared with the
        // wizard's list.
        shipped.LoadFromFile(c.side, c.side);
        ASSERT_GE(shipped.Count(), 36);
        openWizard();
        click(c.button);
        click(c.size);
        ASSERT_EQ(page()->objectName(), "GridPage");
        EXPECT_EQ(control<QComboBox>("GridLibs")->currentText(), c.library);
        ASSERT_EQ(control<QListWidget>("PatNames")->count(), shipped.Count());
        EXPECT_EQ(control("FillBlocksBut")->isVisible(), c.alternateBlocks);
        EXPECT_EQ(control<QListWidget>("PatNames")->selectedItems().size(), 1);
        EXPECT_FALSE(control<QLabel>("Preview")->pixmap().isNull()) << "no blank preview";
        // An entry past the middle, so the click has to choose it in a long list: 36 patterns give
        // 36 / 2 + 1 = 19. The minimum asserted above keeps this index in range.
        const int chosen = shipped.Count() / 2 + 1;
        clickEntry("PatNames", QString::fromStdString(shipped.Name(chosen)));
        const QString lengths = control<QLabel>("GridInfo")->text();
        EXPECT_TRUE(lengths.startsWith("Wds: ")) << lengths.toStdString();
        // The text gives word length, then count, as in "5x4". The blank before the digit matters:
        // without it, words of 12 letters, "12x", would be taken for words of 2.
        EXPECT_FALSE(lengths.contains(" 2x") || lengths.contains(" 1x")) << lengths.toStdString();
        click("UseGridBut");
        ASSERT_EQ(page()->objectName(), "FillPage");
        QPointer<TCWWin> made = main_->StartWizard()->PuzzleWindow();
        click("PutWordsBut");
        ASSERT_TRUE(RunEventsUntil([&] { return closed(); }));
        ASSERT_TRUE(made && made->isVisible());
        // Compared as library shapes and not with `squares()`, which does not show the bars of the
        // barred kind.
        EXPECT_TRUE(shapeOf(made->Grid()).SameShape(shipped.Pattern(chosen)));
        EXPECT_EQ(made->Grid().HasBars(), std::string(c.library) == "Barred");
        for (const TGridPatternRec &other : laid)
            EXPECT_FALSE(shapeOf(made->Grid()).SameShape(other));
        laid.push_back(shapeOf(made->Grid()));
    }
}

TEST_F(StartWizardTest, FillInAlternateBlocksLaysTheLatticeOnTheNewPuzzle)
{
    openWizard();
    click("SpeedButton1");
    click("Size15");
    ASSERT_EQ(page()->objectName(), "GridPage");
    // The dialog opens from the click below, so its handler has to be in place first.
    OnModalDialog<TFillBlockDi>([](TFillBlockDi &dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton *>("FillFrom22"), Qt::LeftButton);
    });
    click("FillBlocksBut");
    // The wizard may be gone while the dialog is still closing, so both are waited for.
    ASSERT_TRUE(RunEventsUntil([&] { return closed() && !QApplication::activeModalWidget(); }));
    TCWWin *window = main_->ActivePuzzleWindow();
    ASSERT_NE(window, nullptr);
    const TGrid &grid = window->Grid();
    // Positions count from 1, so a side of 15 has the seven even positions 2 to 14, and 7 times 7
    // is 49.
    EXPECT_EQ(grid.CountBlocks(), 49);
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TPoint p = grid.SquareAtIndex(i).Position();
        // Comparing two truth values checks both directions: a block missing from the lattice
        // fails, and so does one outside it.
        EXPECT_EQ(grid.GetSquare(p).SquareType == stBlock, p.X % 2 == 0 && p.Y % 2 == 0)
            << p.X << "," << p.Y;
    }
    EXPECT_EQ(main_->PuzzleWindows().size(), 1u);
}

TEST_F(StartWizardTest, EachBuilderKindStartsInANewPuzzleOfTheChosenSize)
{
    struct Case
    {
        const char *button;
        bool wordSearch;
        int width, height;
    };
    // The unequal sides of the first case would show up a swap of width and height.
    const Case cases[] = {{"VocabBut", false, 9, 7}, {"WordSeachBut", true, 8, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        openWizard();
        click(c.button);
        EXPECT_FALSE(control<QListWidget>("GridLibSizes")->isVisible());
        QString title;
        // Pressing Enter in `typeSize` leads to this dialog, so the handler comes first. The title
        // is kept in a local and checked after the dialog has gone.
        OnModalDialog<TVocabDi>([&](TVocabDi &dialog) {
            title = dialog.windowTitle();
            typeWordsAndBuild(dialog, words_);
        });
        typeSize(c.width, c.height);
        ASSERT_TRUE(RunEventsUntil([&] { return closed(); }));
        TCWWin *window = main_->ActivePuzzleWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Grid().Width(), c.width);
        EXPECT_EQ(window->Grid().Height(), c.height);
        EXPECT_EQ(window->Grid().Symmetry(), symNone);
        // A vocabulary layout lists its words once shown; a word search pauses on its layout.
        ASSERT_TRUE(RunEventsUntil([&] {
            return window->Filler() &&
                   (c.wordSearch ? window->Filler()->Paused()
                                 : window->Filler()->ListFillWords().size() >= 2);
        }));
        EXPECT_EQ(title, c.wordSearch ? "Create word search puzzle" : "Create vocabulary puzzle");
        // Must be read before accepting, because the filler no longer exists afterwards. The
        // grid's key words are added to the same list later.
        std::vector<std::string> placed = window->Filler()->ListFillWords();
        clickFillButton("AcceptBut");
        ASSERT_TRUE(
            RunEventsUntil([&] { return !window->Filler() && window->FillStateValue == 0; }));
        for (const auto &keyWord : window->Grid().KeyWords)
            placed.push_back(window->Grid().GetKeyWordText(*keyWord, false));
        // Keeps the loop below from passing on an empty list.
        EXPECT_GE(placed.size(), 2u);
        for (const std::string &word : placed) {
            EXPECT_NE(std::find(words_.begin(), words_.end(), word), words_.end()) << word;
        }
        EXPECT_EQ(window->Grid().IsWordSearch(), c.wordSearch);
        // Taken after the accept, so the file read back is compared with the finished letters and
        // not with an empty grid.
        const std::string layout = squares(window->Grid());
        TCWWin *reopened = saveAndReopen(*window, c.button);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(squares(reopened->Grid()), layout);
        EXPECT_EQ(reopened->Grid().Symmetry(), symNone);
    }
}

TEST_F(StartWizardTest, ASudokuIsMadeFromCheckedSymbolsAndBoxes)
{
    openWizard();
    click("SpeedButton20");
    EXPECT_TRUE(control<QWidget>("SudokuBox")->isVisible());
    EXPECT_FALSE(control<QWidget>("SizeBox")->isVisible());
    click("OtherSizeBut");
    struct Boxes
    {
        int width, height;
        const char *size;
        bool ok;
    };
    // The side of the grid is box width times box height: 4 by 8 gives 32 and is accepted, 5 by 7
    // gives 35 and is refused. The 2 by 3 case must stay last, since the steps below go on with
    // its 6 by 6 grid.
    for (const Boxes &boxes : {Boxes{4, 8, "(Grid: 32x32)", true}, Boxes{5, 7, "Too Large", false},
                               Boxes{2, 3, "(Grid: 6x6)", true}}) {
        control<QComboBox>("SudX")->setCurrentText(QString::number(boxes.width));
        control<QComboBox>("SudY")->setCurrentText(QString::number(boxes.height));
        EXPECT_EQ(control<QLabel>("SudSize")->text(), boxes.size);
        EXPECT_EQ(control("SudOK")->isEnabled(), boxes.ok) << boxes.size;
    }
    // One symbol is proposed for each of the six columns.
    EXPECT_EQ(control<QLineEdit>("SudGen")->text(), "123456");
    // Symbols that repeat, are too few or hold a blank are refused and the wizard stays.
    for (const char *symbols : {"112345", "12345", "12 456"}) {
        // New in each round, so the count of one box applies to this set of symbols alone.
        ScriptedMessageBoxes boxes;
        control<QLineEdit>("SudGen")->setText(symbols);
        click("SudOK");
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u) << symbols;
        EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Sudoku");
        EXPECT_EQ(page()->objectName(), "SizePage");
    }
    control<QLineEdit>("SudGen")->setText("ABCDEF");
    // The fill dialog follows the making of the puzzle. It is refused as it shows, which leaves
    // the grid empty for the checks and counts that it was offered once.
    DialogRefuser<TSudokuFillDi> fillDialog;
    click("SudOK");
    ASSERT_TRUE(RunEventsUntil([&] { return closed() && fillDialog.Shown == 1; }));
    const TGrid &grid = main_->ActivePuzzleWindow()->Grid();
    EXPECT_EQ(grid.Width(), 6);
    EXPECT_EQ(grid.Height(), 6);
    EXPECT_TRUE(grid.IsSudoku());
    EXPECT_EQ(grid.Alphabet, "ABCDEF");
    int boxWidth = 0, boxHeight = 0;
    // Fills in both variables through references.
    grid.FindSudokuBoxSize(boxWidth, boxHeight);
    // The order counts: 3 by 2 boxes would give a 6 by 6 grid as well.
    EXPECT_EQ(std::pair(boxWidth, boxHeight), std::pair(2, 3));
}

/// The squares of a grid with every letter square as '.', to compare outlines.
std::string outline(const TGrid &grid)
{
    std::string text = squares(grid);
    // Blocks and voids stay, so two grids of one shape compare equal whatever letters they hold.
    for (char &square : text)
        if (square != ' ' && square != '#')
            square = '.';
    return text;
}

TEST_F(StartWizardTest, AShippedShapeBecomesAWordSearchOfItsOutline)
{
    const std::string shipped = main_->Settings.GridLibrary + "/Shapes.glb";
    fs::copy_file(fs::path(QV_STAGE_DIR) / "Templates/Grids/Shapes.glb", shipped);
    TGridLibrary library(shipped);
    library.LoadFromFile(0, 0);
    openWizard();
    click("ShapeBut");
    ASSERT_EQ(page()->objectName(), "ShapePage");
    ASSERT_GE(control<QListWidget>("ShapeList")->count(), 20);
    EXPECT_EQ(control<QListWidget>("ShapeList")->count(), library.Count());
    // Nothing is chosen when the page opens, so there is nothing to use until an entry is clicked.
    EXPECT_FALSE(control("UseShapeBut")->isEnabled());
    clickEntry("ShapeList", "Heart, 15 x 15");
    EXPECT_FALSE(control<QLabel>("Preview2")->pixmap().isNull());
    EXPECT_FALSE(main_->StartWizard()->PuzzleWindow()->isVisible()) << "a preview only";
    // Taken before any word is placed, as the measure for the finished puzzle.
    const std::string heart = outline(main_->StartWizard()->PuzzleWindow()->Grid());
    EXPECT_NE(heart.find(' '), std::string::npos) << "voids around the outline";
    click("UseShapeBut");
    ASSERT_EQ(page()->objectName(), "ShapeFillPage");
    QPointer<TCWWin> made = main_->StartWizard()->PuzzleWindow();
    OnModalDialog<TVocabDi>([&](TVocabDi &dialog) { typeWordsAndBuild(dialog, words_); });
    click("WordSearchCreateBut");
    ASSERT_TRUE(RunEventsUntil([&] { return closed() && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(made && made->isVisible());
    EXPECT_TRUE(made->Grid().IsWordSearch());
    EXPECT_EQ(made->Grid().Symmetry(), symNone);
    // A word search pauses on its layout, and only then can it be accepted.
    ASSERT_TRUE(RunEventsUntil([&] { return made->Filler() && made->Filler()->Paused(); }));
    clickFillButton("AcceptBut");
    ASSERT_TRUE(RunEventsUntil([&] { return !made->Filler() && made->FillStateValue == 0; }));
    // At least 6 of the 12 words; which ones fit is left to the fill.
    EXPECT_GE(made->Grid().KeyWords.size(), words_.size() / 2) << "the words fit the heart";
    EXPECT_EQ(outline(made->Grid()), heart) << "the words stay inside the outline";
    EXPECT_EQ(ShownHintsMask & WizardAnswers, 0) << "nothing answered for good";
}

TEST_F(StartWizardTest, ATemplateWithItsOwnBlocksSkipsThePatternPage)
{
    TCWWin *source = main_->NewPuzzleFromTemplate("Default", 7, 7);
    ASSERT_NE(source, nullptr);
    // Squares count from 1, so (4, 4) is the centre of the 7 by 7 grid.
    source->Grid().SetLetter(' ', *source->Grid().SquareAt(4, 4));
    // Gives the template its name in place of the dialog that would ask for it.
    main_->ChooseTemplateName = [](const std::vector<std::string> &, bool) {
        return std::optional<std::string>("Blocked");
    };
    source->SaveasTem();
    // With the modified mark cleared, closing has no unsaved change to ask about.
    source->Grid().SetModified(false);
    source->close();
    openWizard();
    // Without a selection the list's button only asks for one.
    {
        ScriptedMessageBoxes boxes;
        EXPECT_FALSE(control("OtherTemBut")->isEnabled());
        // Called directly, because the button is disabled without a selection and `click` would
        // fail on it.
        main_->StartWizard()->StyleClick(0);
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].text,
                  "Select a template from the list first, then press this button.");
    }
    ASSERT_EQ(control<QListWidget>("TemplateList")->count(), 1) << "the default is a button's";
    clickEntry("TemplateList", "Blocked");
    click("OtherTemBut");
    EXPECT_EQ(control<QSpinBox>("SqW")->value(), 7) << "the template's own size";
    click("CustSizeBut");
    // The wizard closes straight from the size page. Had it gone on to the pattern page, this wait
    // would fail.
    ASSERT_TRUE(RunEventsUntil([&] { return closed(); }));
    const TGrid &grid = main_->ActivePuzzleWindow()->Grid();
    EXPECT_EQ(grid.GetSquare(4, 4).SquareType, stBlock);
    EXPECT_EQ(grid.TemplateName, "Blocked");
}

TEST_F(StartWizardTest, TheEqualsKeyAllowsSidesDownToTwoAndNoLargerThanAFileHolds)
{
    openWizard();
    click("SpeedButton2");
    auto *width = control<QSpinBox>("SqW");
    EXPECT_EQ(std::pair(width->minimum(), width->maximum()), std::pair(3, 50));
    // The key lowers the smallest side from 3 to 2 and raises the largest from 50 to
    // `MaxGridSide`, in both boxes although only one has the key press.
    QTest::keyClick(width, Qt::Key_Equal);
    QApplication::processEvents();
    for (const char *name : {"SqW", "SqH"}) {
        auto *box = control<QSpinBox>(name);
        EXPECT_EQ(std::pair(box->minimum(), box->maximum()), std::pair(2, MaxGridSide)) << name;
    }
    // One side at each new limit, so both are tried with a single grid.
    typeSize(2, MaxGridSide);
    ASSERT_TRUE(RunEventsUntil([&] { return page()->objectName() == "GridPage"; }));
    // This refers into the preview puzzle and is good only until the wizard closes and takes that
    // puzzle with it.
    const TGrid &grid = main_->StartWizard()->PuzzleWindow()->Grid();
    EXPECT_EQ(std::pair(grid.Width(), grid.Height()), std::pair(2, MaxGridSide));
    EXPECT_EQ(control<QListWidget>("PatNames")->item(0)->text(), "No grid library selected.");
    // Closing with the don't-ask box ticked is an answer for good.
    main_->StartWizard()->findChild<QCheckBox *>("DontAskCheck")->setChecked(true);
    QTest::keyClick(main_->StartWizard(), Qt::Key_Escape);
    ASSERT_TRUE(RunEventsUntil([&] { return closed(); }));
    // Of the three answer bits only this one may be set; the other two questions were never
    // answered.
    EXPECT_EQ(ShownHintsMask & WizardAnswers, 0x100);
    EXPECT_TRUE(main_->PuzzleWindows().empty()) << "the unseen preview puzzle goes with the wizard";
    // A puzzle that was never shown uses up no number for untitled windows.
    EXPECT_EQ(main_->UntitledCounter, 0);
}

} // namespace

namespace {

TEST_F(StartWizardTest, ConfigIniSetsTheButtonsUntilOneCannotBeSetUp)
{
    // Button 1 changes, button 2 has no keys (an empty caption, kind Standard, no template)
    // and a glyph that cannot be read, so the buttons after it keep their own.
    home_.Write("program/config.ini", "Caption1= &Mine \r\nStyle1=WordSearch\r\n"
                                      "Template1=Word Search\r\nIcon2=../../missing.bmp\r\n");
    // The window from SetUp was made before config.ini existed, so a new one is started with the
    // file in place. The old one is destroyed first, so the two never exist together.
    main_.reset();
    main_ = makeMain();
    main_->show();
    openWizard();
    // " &Mine " loses its outer blanks. The empty caption of button 2 is still applied, while the
    // vocabulary button after it keeps its built-in text.
    const std::pair<const char *, const char *> captions[] = {
        {"SpeedButton1", "&Mine"}, {"SpeedButton2", ""}, {"VocabBut", "&Freeform/vocabulary"}};
    for (const auto &[name, caption] : captions) {
        EXPECT_EQ(control<QPushButton>(name)->text(), caption) << name;
    }
    click("SpeedButton2");
    EXPECT_FALSE(control<QWidget>("SudokuBox")->isVisible());
    ASSERT_NE(control<QListWidget>("Tem")->currentItem(), nullptr);
    // With no template named for the button, the default one is selected.
    EXPECT_EQ(control<QListWidget>("Tem")->currentItem()->text(), "Default");
    click("SizeBack");
    click("SpeedButton1");
    // Button 1 now has the word search style, so choosing a size opens the builder instead of the
    // pattern page.
    OnModalDialog<TVocabDi>([](TVocabDi &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Create word search puzzle");
        dialog.reject();
    });
    click("Size11");
    ASSERT_TRUE(RunEventsUntil([&] { return closed() && !QApplication::activeModalWidget(); }));
    // Refusing the builder still leaves the new puzzle, in the size that was clicked.
    EXPECT_EQ(main_->ActivePuzzleWindow()->Grid().Width(), 11);
}

} // namespace

namespace {

TEST_F(StartWizardTest, TheStartShowsTheWizardUntilItsBoxIsUnticked)
{
    // Ends the program SetUp started, so that both rounds below make a start of their own.
    main_.reset();
    // The order matters: unticking the box in the first round is what keeps the wizard away in the
    // second, so the choice has to outlast the main window that took it.
    for (const bool expected : {true, false}) {
        main_ = makeMain();
        main_->StartupContinue({});
        ASSERT_EQ(main_->StartWizard() != nullptr, expected);
        if (expected) {
            auto *box = control<QCheckBox>("ShowAtStartup");
            EXPECT_TRUE(box->isChecked());
            QTest::mouseClick(box, Qt::LeftButton);
            // The click alone changes the setting, without the wizard being finished or closed.
            EXPECT_FALSE(main_->Settings.NewAtStartUp);
        }
        // The main window goes with the wizard still open.
        main_.reset();
    }
}

} // namespace
