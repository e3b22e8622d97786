// A setter's first hour with the staged program, from an empty home folder: the real windows,
// driven with real clicks and keys, and outside readers on everything the program writes.
#include "../app_ui/FillFixture.h"
#include "app/ui/CWWin.h"
#include "app/ui/EditDi.h"
#include "app/ui/StartWizDi.h"
#include "common/Charsets.h"
#include "common/HintMask.h"
#include "common/ui/MyRichEdit.h"
#include "fill/FillThread.h"
#include "fill/ui/VocabDi.h"
#include "model/Clue.h"
#include "model/Grid.h"
#include "output/Exporter.h"
#include "output/ui/ExportDi.h"
#include "output/ui/ExportWebStaticDi.h"
#include "output/ui/ThePrintDi.h"
#include "output/ui/UploadDi.h"
#include "platform/RegHive.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/RunProgram.h"
#include "words/WordList.h"

#include <QComboBox>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextCursor>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using app_test::OnModalDialog;
using app_test::ReadFile;
using app_test::RunEventsUntil;

const fs::path Stage = QV_STAGE_DIR;
const fs::path Scripts = QV_TEST_SOURCE_DIR;
// The answers for good that change the wizard's way; the other hints were read and put away.
constexpr int32_t WizardAnswers = 0x80 | 0x100 | 0x200;

/// What an outside program, run with an argument vector, writes to its standard output; a
/// note of the failure when it fails.
std::string outputOf(const std::vector<std::string> &arguments, const fs::path &scratch)
{
    const fs::path output = scratch / "output.txt";
    const int status = RunProgram(arguments, output.string());
    const std::string text = ReadFile(output);
    return status == 0 ? text : "failed (" + std::to_string(status) + "): " + text;
}

/// Each line of a reader's output that begins with the key, without it.
std::vector<std::string> linesOf(const std::string &text, const std::string &key)
{
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + " ", 0) == 0)
            found.push_back(line.substr(key.size() + 1));
    return found;
}

/// The grid's solution row by row as an outside reader writes it: '#' for a block.
std::vector<std::string> solutionRows(const TGrid &grid)
{
    std::vector<std::string> rows;
    for (int y = 1; y <= grid.Height(); ++y) {
        std::string row;
        for (int x = 1; x <= grid.Width(); ++x) {
            const TSquare &square = grid.GetSquare(x, y);
            row += square.IsLetterSquare() ? square.Letter : '#';
        }
        rows.push_back(row);
    }
    return rows;
}

/// The words of the grid in one direction: the runs of two or more letter squares.
std::vector<std::string> entries(const TGrid &grid)
{
    std::vector<std::string> words;
    const auto collect = [&](int outer, int inner, auto at) {
        for (int a = 1; a <= outer; ++a) {
            std::string run;
            for (int b = 1; b <= inner + 1; ++b) {
                const TSquare *square = b <= inner ? &at(a, b) : nullptr;
                if (square && square->IsLetterSquare()) {
                    run += square->Letter;
                    continue;
                }
                if (run.size() >= 2)
                    words.push_back(run);
                run.clear();
            }
        }
    };
    collect(grid.Height(), grid.Width(),
            [&](int y, int x) -> const TSquare & { return grid.GetSquare(x, y); });
    collect(grid.Width(), grid.Height(),
            [&](int x, int y) -> const TSquare & { return grid.GetSquare(x, y); });
    return words;
}

/// A word of the list as the grid holds it: its letters alone, upper-cased in the list's Western
/// character set. Accents stay: the fill writes CAFÉ, not CAFE.
std::string gridForm(std::string_view word)
{
    constexpr unsigned char Multiply = 0xd7;
    constexpr unsigned char Divide = 0xf7;
    constexpr unsigned char SmallYDiaeresis = 0xff; // its capital lies outside the accented block
    std::string letters;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 'a' && byte <= 'z')
            letters += static_cast<char>(byte - 'a' + 'A');
        else if (byte >= 'A' && byte <= 'Z')
            letters += c;
        else if (byte >= 0xe0 && byte != Divide && byte != SmallYDiaeresis)
            letters += static_cast<char>(byte - 0x20);
        else if (byte >= 0xc0 && byte != Multiply)
            letters += c;
    }
    return letters;
}

/// Every word of the list in its grid form, with the best score of its forms.
std::map<std::string, int> listScores(TWordList &list)
{
    std::map<std::string, int> scores;
    list.OpenForRead();
    for (int letters = 2; letters <= 15; ++letters)
        list.EnumWords(
            letters, 0,
            [&](std::string_view w) {
                const auto tab = w.find('\t');
                int &score = scores[gridForm(w.substr(0, tab))];
                score = std::max(score, std::stoi(std::string(w.substr(tab + 1))));
            },
            TWordForm::TabScore, 0);
    list.CloseFile();
    return scores;
}

class FirstHourTest : public testing::Test
{
protected:
    void SetUp() override
    {
        app_test::TestApplication();
        if (!fs::exists(Stage / "machine.reg"))
            GTEST_SKIP() << "the staged program folder is built with Qt only";
        // The staged program as an installation leaves it; the user starts with nothing.
        SetRegistryFolder(HKEY_LOCAL_MACHINE, Stage.string());
        main_ = std::make_unique<TMain>(Stage.string());
        // The user has read the program's hints once; the wizard's own questions stay asked.
        ShownHintsMask = -1 & ~WizardAnswers;
        main_->show();
    }

    void TearDown() override
    {
        main_.reset();
        for (QTimer *wait : app_test::TestApplication().findChildren<QTimer *>(
                 app_test::ModalDialogWaitName, Qt::FindDirectChildrenOnly))
            delete wait;
    }

    fs::path userData() const { return home_.Path("home/.local/share/Quorvane 8"); }
    QAction *action(const char *name) { return main_->findChild<QAction *>(name); }

    template <class Control = QPushButton> Control *control(const char *name)
    {
        TStartWizDi *wizard = main_->StartWizard();
        Control *found = wizard ? wizard->findChild<Control *>(name) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void click(const char *name)
    {
        auto *button = control<QAbstractButton>(name);
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QString page() { return control<QStackedWidget>("Pages")->currentWidget()->objectName(); }

    bool wizardClosed() const { return !main_->StartWizard() && main_->isEnabled(); }

    /// File > New: the wizard, on the kind of puzzle of the button, at the size of the button.
    void newPuzzle(const char *kindButton, const char *sizeButton)
    {
        action("New1")->trigger();
        ASSERT_NE(main_->StartWizard(), nullptr);
        click(kindButton);
        ASSERT_EQ(page(), "SizePage");
        click(sizeButton);
    }

    /// On the pattern page: the first pattern of the shipped library that the wizard chose.
    void useFirstPattern(const QString &library)
    {
        ASSERT_EQ(page(), "GridPage");
        ASSERT_EQ(control<QComboBox>("GridLibs")->currentText(), library);
        auto *patterns = control<QListWidget>("PatNames");
        ASSERT_GT(patterns->count(), 0) << "the shipped library has patterns of the size";
        patterns->scrollToItem(patterns->item(0));
        QTest::mouseClick(patterns->viewport(), Qt::LeftButton, {},
                          patterns->visualItemRect(patterns->item(0)).center());
        click("UseGridBut");
    }

    /// Opens the clue editor on an entry from the Clue menu and types the clue into it.
    void typeClue(TCWWin &window, TPoint square, TWordDirection direction, const std::string &text)
    {
        window.Grid().MoveCursorTo(square);
        window.Grid().Direction = direction;
        QTimer::singleShot(0, [this, text] {
            TEditDi &editor = main_->ClueEditor();
            ASSERT_EQ(QApplication::activeModalWidget(), &editor);
            auto *field = editor.findChild<TMyRichEdit *>("ClueText");
            ASSERT_NE(field, nullptr);
            field->setFocus();
            QTest::keyClicks(field, QString::fromStdString(text));
            QTest::mouseClick(editor.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
        });
        action("EditClueMenu")->trigger();
    }

    /// Clicks a button of the fill tool bar.
    void clickFillButton(const char *name)
    {
        auto *panel = main_->findChild<QToolBar *>("FillPanel");
        ASSERT_NE(panel, nullptr);
        QWidget *button = panel->widgetForAction(action(name));
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    bool fillShown(TCWWin *window)
    {
        return window->FillStateValue == 2 && window->Filler() && window->Filler()->Paused() &&
               action("AcceptBut")->isVisible();
    }

    app_test::TempHome home_;
    std::unique_ptr<TMain> main_;
};

TEST_F(FirstHourTest, FirstStartKeepsTheShippedListAndShowsTheWholeWindow)
{
    EXPECT_EQ(ReadFile(userData() / "Word Lists/Default.lst"),
              ReadFile(Stage / "Word Lists/Default.lst"))
        << "the user's copy of the default list is the staged one, byte for byte";
    for (const char *file :
         {"Word Lists/Themes/blacklist.txt", "Custom lookup/LETIND.TXT",
          "Custom lookup/ANAGINDS.TXT", "Custom lookup/GROUPIND.TXT", "Custom lookup/OTHERIND.TXT"})
        EXPECT_FALSE(ReadFile(userData() / file).empty()) << file;

    TCWWin *window = main_->NewPuzzleFromTemplate("American", 15, 15);
    ASSERT_NE(window, nullptr);
    main_->ShowPuzzleWindow(window);
    QCoreApplication::processEvents();
    QMenuBar *menus = main_->menuBar();
    for (QAction *menu : menus->actions()) {
        if (!menu->isVisible())
            continue;
        const QRect place = menus->actionGeometry(menu);
        EXPECT_TRUE(!place.isEmpty() && place.right() < menus->width())
            << menu->text().toStdString() << " is shown";
    }
    auto *toolBar = main_->findChild<QToolBar *>("ToolBar");
    ASSERT_NE(toolBar, nullptr);
    EXPECT_GE(toolBar->width(), toolBar->sizeHint().width()) << "the whole tool bar is shown";
    auto *scroll = window->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "the 15 x 15 grid fits across";
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "and down";
}

TEST_F(FirstHourTest, AnAmericanPuzzleFromTheWizardIsFilledCluedSavedAndPublished)
{
    newPuzzle("SpeedButton2", "Size15");
    useFirstPattern("American");
    ASSERT_EQ(page(), "FillPage");
    QPointer<TCWWin> window = main_->StartWizard()->PuzzleWindow();
    click("AutoFillBut");
    ASSERT_TRUE(RunEventsUntil([&] { return wizardClosed(); }));
    ASSERT_TRUE(window);
    // A setter who waits a minute for a fill cancels it and asks again; the third try must do.
    bool filled = RunEventsUntil([&] { return fillShown(window); }, 60000);
    for (int retry = 0; retry < 2 && !filled; ++retry) {
        std::fprintf(stderr, "AutoFill found nothing in a minute (try %d); asked again\n",
                     retry + 1);
        clickFillButton("CancelBut");
        ASSERT_TRUE(
            RunEventsUntil([&] { return !window->Filler() && window->FillStateValue == 0; }));
        action("AutoFillMenu")->trigger();
        filled = RunEventsUntil([&] { return fillShown(window); }, 60000);
    }
    ASSERT_TRUE(filled) << "AutoFill with the template's settings finds a fill";
    clickFillButton("AcceptBut");
    ASSERT_TRUE(RunEventsUntil([&] { return !window->Filler() && window->FillStateValue == 0; }));
    TGrid &grid = window->Grid();
    EXPECT_GT(grid.CountBlocks(), 0) << "the pattern's blocks";
    ASSERT_EQ(grid.CountLetterSquares(true), grid.CountLetterSquares(false)) << "all filled";

    // Words a setter accepts: in the list, none of its rarest, and better than its middle.
    TWordList &list = *main_->WordLists().at("Default");
    const std::map<std::string, int> scores = listScores(list);
    std::vector<int> all;
    for (const auto &[word, score] : scores)
        all.push_back(score);
    std::nth_element(all.begin(), all.begin() + all.size() / 2, all.end());
    const int median = all[all.size() / 2];
    const std::vector<std::string> words = entries(grid);
    double total = 0;
    for (const std::string &word : words) {
        const auto found = scores.find(word);
        ASSERT_NE(found, scores.end()) << word;
        EXPECT_GE(found->second, grid.Words.FillSettings.MinScore) << word;
        EXPECT_GE(word.size(), 3u) << "American grids have no two-letter words";
        total += found->second;
    }
    EXPECT_GT(total / static_cast<double>(words.size()), median);

    // Three clues typed in the clue editor.
    std::vector<std::pair<TPoint, TWordDirection>> clued;
    for (int i = 0; i < grid.SquareCount() && clued.size() < 3; ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        const TPoint at{i % grid.Width() + 1, i / grid.Width() + 1};
        // Bit 1 of the word starts: an across entry starts here; bit 0 a down entry.
        if (square.WordStarts & 2)
            clued.emplace_back(at, wdAcross);
        if ((square.WordStarts & 1) && clued.size() < 3)
            clued.emplace_back(at, wdDown);
    }
    ASSERT_EQ(clued.size(), 3u);
    const std::vector<std::string> clues = {"Opening clue", "Second thought", "Third time lucky"};
    for (size_t i = 0; i < clued.size(); ++i)
        typeClue(*window, clued[i].first, clued[i].second, clues[i]);
    for (size_t i = 0; i < clued.size(); ++i) {
        const TClue *clue = grid.GetSquare(clued[i].first).Clue(clued[i].second);
        ASSERT_NE(clue, nullptr);
        EXPECT_NE(clue->Text.find(clues[i]), std::string::npos) << clue->Text;
    }

    // Save, close and open again: the same puzzle.
    const fs::path saved = home_.Path("home/Documents/Puzzles/first.qvn");
    main_->ChooseSaveName = [saved](const std::string &, const std::string &) {
        return std::optional<std::string>(saved.string());
    };
    ASSERT_TRUE(main_->SaveWindowAs(*window));
    const std::vector<std::string> rows = solutionRows(grid);
    ASSERT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(RunEventsUntil([&] { return !window; }));
    TCWWin *reopened = main_->OpenWithTemplate(saved.string(), "", {});
    ASSERT_NE(reopened, nullptr);
    main_->ShowPuzzleWindow(reopened);
    EXPECT_EQ(solutionRows(reopened->Grid()), rows);
    for (size_t i = 0; i < clued.size(); ++i) {
        const TClue *clue = reopened->Grid().GetSquare(clued[i].first).Clue(clued[i].second);
        ASSERT_NE(clue, nullptr);
        EXPECT_NE(clue->Text.find(clues[i]), std::string::npos);
    }

    // Save PDF from the print dialog: both headings and every clue typed.
    const fs::path pdf = home_.Path("home/first.pdf");
    main_->PrintDialog().AskPdfFileName = [pdf] { return pdf.string(); };
    OnModalDialog<TThePrintDi>(
        [](TThePrintDi &dialog) { dialog.findChild<QPushButton *>("PDFBut")->click(); });
    action("Print1")->trigger();
    const std::string text = outputOf({"pdftotext", "-layout", pdf.string(), "-"}, home_.Root());
    for (const std::string &expected : {std::string("Across"), std::string("Down")})
        EXPECT_NE(text.find(expected), std::string::npos) << text;
    for (const std::string &clue : clues)
        EXPECT_NE(text.find(clue), std::string::npos) << clue << " in\n" << text;

    // The .puz export, read by an outside reader.
    const fs::path puz = home_.Path("home/first.puz");
    main_->ChooseExportFile = [puz](const std::string &) { return puz.string(); };
    OnModalDialog<TExportDi>([](TExportDi &dialog) {
        dialog
            .findChild<QRadioButton *>("Format" +
                                       QString::number(FormatIndexOfName("Across Lite (puz)")))
            ->click();
        dialog.findChild<QPushButton *>("FileBut")->click();
        dialog.findChild<QPushButton *>("CloseBut")->click();
    });
    action("Export1")->trigger();
    const std::string read =
        outputOf({"node", (Scripts / "read_puz.mjs").string(), puz.string()}, home_.Root());
    EXPECT_EQ(linesOf(read, "size"), std::vector<std::string>{"15x15"}) << read;
    // The grid keeps its letters in the Windows code page; the reader gives them as UTF-8.
    std::vector<std::string> rowsInUtf8;
    for (const std::string &row : rows)
        rowsInUtf8.push_back(WideToUtf8(AnsiToWide(row, 0)));
    EXPECT_EQ(linesOf(read, "row"), rowsInUtf8) << read;

    // The static web page, as headless Chromium shows it: the grid and both headings.
    const fs::path web = home_.Path("home/first.html");
    ScriptedMessageBoxes answers({IDNO, IDNO, IDNO});
    OnModalDialog<TExportWebStaticDi>([web](TExportWebStaticDi &dialog) {
        // The page written, the program shows where it went; the setter closes that.
        OnModalDialog<TUploadDi>([](TUploadDi &result) { result.reject(); });
        dialog.ExportAs(web.string());
        dialog.reject();
    });
    action("ExportClick")->trigger();
    const std::string shown =
        outputOf({"node", (Scripts / "render_page.mjs").string(), web.string(),
                  home_.Path("browser").string(), home_.Path("page.png").string()},
                 home_.Root());
    EXPECT_NE(shown.find("Across"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Down"), std::string::npos) << shown;
    const auto cells = linesOf(shown, "cells");
    const auto pictures = linesOf(shown, "pictures");
    ASSERT_FALSE(cells.empty() || pictures.empty()) << shown;
    EXPECT_TRUE(std::stoi(cells[0]) >= 225 || std::stoi(pictures[0]) >= 1)
        << "the grid is on the page\n"
        << shown;
}

TEST_F(FirstHourTest, AWordSearchFromTheWizardLeavesNoSquareBlank)
{
    const std::vector<std::string> words = {"APPLE", "PEAR",  "PLUM",  "FIG",   "LIME",  "KIWI",
                                            "DATE",  "LEMON", "MELON", "GRAPE", "OLIVE", "PEACH"};
    OnModalDialog<TVocabDi>([&](TVocabDi &dialog) {
        app_test::TypeBuilderWords(dialog, words);
        QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    });
    newPuzzle("WordSeachBut", "Size11");
    ASSERT_TRUE(RunEventsUntil([&] { return wizardClosed(); }));
    TCWWin *window = main_->ActivePuzzleWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(
        RunEventsUntil([&] { return window->Filler() && window->Filler()->Paused(); }, 120000));
    clickFillButton("AcceptBut");
    ASSERT_TRUE(RunEventsUntil([&] { return !window->Filler() && window->FillStateValue == 0; }));
    TGrid &grid = window->Grid();
    ASSERT_TRUE(grid.IsWordSearch());
    action("Puzzleview1")->trigger();
    EXPECT_EQ(grid.View(), gvPuzzle);
    const std::string alphabet = grid.Alphabet;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        EXPECT_TRUE(square.IsLetterSquare() && square.HasLetter() && !square.BlankInPuzzle)
            << "square " << i << " is blank in the puzzle view";
        EXPECT_NE(alphabet.find(square.Letter), std::string::npos) << square.Letter;
    }
}

TEST_F(FirstHourTest, TheBarredTemplateGivesABarredGrid)
{
    action("New1")->trigger();
    ASSERT_NE(main_->StartWizard(), nullptr);
    click("SpeedButton30");
    ASSERT_EQ(page(), "SizePage");
    auto *sizes = control<QListWidget>("GridLibSizes");
    ASSERT_TRUE(sizes->isVisible() && sizes->count() > 0) << "the barred library's sizes";
    QTest::mouseClick(sizes->viewport(), Qt::LeftButton, {},
                      sizes->visualItemRect(sizes->item(0)).center());
    useFirstPattern("Barred");
    QPointer<TCWWin> window = main_->StartWizard()->PuzzleWindow();
    click("PutWordsBut");
    ASSERT_TRUE(RunEventsUntil([&] { return wizardClosed(); }));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->Grid().HasBars());
    EXPECT_EQ(window->Grid().CountBlocks(), 0) << "a barred grid has bars, not blocks";
    EXPECT_TRUE(window->Grid().Layout.NoDoubleClickBlocks);
}

} // namespace
