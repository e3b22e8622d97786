// The puzzle window's clipboard copies of grid pictures and clue lists, and the page margins of
// Page setup, from the File menu.
#include "FillFixture.h"
#include "ShellFixture.h"
#include "app/ui/CWWin.h"
#include "common/HintMask.h"
#include "model/Grid.h"
#include "output/Exporter.h"
#include "output/ui/PageSetupDi.h"
#include "output/ui/ThePrintDi.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/CompiledLocale.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScopedEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

// Gives each test a shown main window with a puzzle from the template. The tests run menu commands
// through main_ and prepare the puzzle through window_, which must not be used once main_ has been
// reset.
class PrintCommandsTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        main_->show();
        window_ = main_->NewPuzzleFromTemplate("Default", 0, 0);
        ASSERT_NE(window_, nullptr);
        main_->ShowPuzzleWindow(window_);
    }

    // Runs a copy command and returns what the clipboard then holds. The data belongs to the
    // clipboard, so callers must read it before the next copy replaces it and fetch the pointer
    // anew afterwards.
    const QMimeData *copy(const char *action)
    {
        ScriptedMessageBoxes boxes;
        main_->findChild<QAction *>(action)->trigger();
        return QApplication::clipboard()->mimeData();
    }

    std::unique_ptr<TMain> main_;
    TCWWin *window_ = nullptr;
};

TEST_F(PrintCommandsTest, CopiesTheGridAsPictures)
{
    TGrid &grid = window_->Grid();
    grid.MakeBlock(*grid.SquareAt(1, 1));
    const QMimeData *data = copy("Puzzle1");
    ASSERT_TRUE(data);
    const QImage image = qvariant_cast<QImage>(data->imageData());
    ASSERT_FALSE(image.isNull());
    // A thirtieth of the width falls in the first square: in a grid of 15 squares it is that
    // square's middle. The dark corner and the light centre together show that the block is drawn
    // in its place.
    EXPECT_LT(image.pixelColor(image.width() / 30, image.height() / 30).lightness(), 100)
        << "the block at the top left";
    EXPECT_GT(image.pixelColor(image.width() / 2, image.height() / 2).lightness(), 200);
    EXPECT_TRUE(data->data("image/svg+xml").startsWith("<?xml"));
    // The length is given because the bytes contain zeros; built from a plain C string, the array
    // would end after the first byte and check less.
    EXPECT_TRUE(data->data("image/x-emf").startsWith(QByteArray("\x01\x00\x00\x00", 4)));
}

TEST_F(PrintCommandsTest, CopiesTheCluesAsTextAndRichText)
{
    TGrid &grid = window_->Grid();
    // Every entry has a clue, so the finished check has nothing to ask.
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (grid.SquareAtIndex(i).HasEntry(d))
                grid.SquareAtIndex(i).GetOrCreateClue(d).Text = "Other clue";
    // Set after the loop, which would otherwise overwrite it with the filler clue.
    grid.SquareAt(1, 1)->GetOrCreateClue(wdAcross).Text = "Copied clue text";
    const QMimeData *data = copy("Clues1");
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->text().contains("Copied clue text")) << data->text().toStdString();
    const QByteArray rtf = data->data("text/rtf");
    // Every RTF document opens with this group, so the check tells real rich text from plain text
    // offered under the wrong type.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("Copied clue text"));
}

TEST_F(PrintCommandsTest, CopiesTheCodeKeyAndTheKeyWordGrid)
{
    TGrid &grid = window_->Grid();
    // Fills the first eight squares of the top row: x = 1 gives 'A' and x = 8 gives 'H', the same
    // letters as the alphabet below.
    for (int x = 1; x <= 8; ++x)
        grid.SetLetter(static_cast<char>('A' + x - 1), *grid.SquareAt(x, 1));
    grid.Numbering.Scheme = nsCoded;
    grid.Alphabet = "ABCDEFGH";
    // Code number n stands for the n-th letter here, so 1 is H and 8 is A, as the copied text
    // lists them further down.
    grid.Code.CodeOrder = "HGFEDCBA";
    grid.Renumber();
    auto *menu = main_->findChild<QMenu *>("Copytoclipboard1");
    const auto visible = [this](const char *action) {
        return main_->findChild<QAction *>(action)->isVisible();
    };
    // The menu chooses its visible items when it is about to show, so the signal is emitted again
    // after each change to the puzzle.
    emit menu->aboutToShow();
    EXPECT_TRUE(visible("CodeGrid1") && visible("CodeSolution1") && visible("CodeSolTxtMen"));
    EXPECT_FALSE(visible("KeyWordGrid1") || visible("KeyWordGridSolution1"));
    // Eight code letters: a key of 4 x 2 squares.
    const QMimeData *data = copy("CodeSolution1");
    ASSERT_TRUE(data);
    QImage image = qvariant_cast<QImage>(data->imageData());
    ASSERT_FALSE(image.isNull());
    // Four squares by two give a ratio of 2; the tolerance leaves room for lines and margins
    // around them.
    EXPECT_NEAR(static_cast<double>(image.width()) / image.height(), 2, 0.2);
    main_->findChild<QAction *>("CodeSolTxtMen")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              "1=H\r\n2=G\r\n3=F\r\n4=E\r\n5=D\r\n6=C\r\n7=B\r\n8=A");

    // Leaving the coded scheme hides the code items, while the key word added next brings in the
    // other pair.
    grid.Numbering.Scheme = nsStandard;
    auto keyWord = std::make_unique<TKeyWord>();
    keyWord->Start = {1, 1};
    keyWord->End = {3, 1};
    // The grid takes ownership of the key word, and keyWord is empty from here on.
    grid.KeyWords.push_back(std::move(keyWord));
    emit menu->aboutToShow();
    EXPECT_FALSE(visible("CodeGrid1") || visible("CodeSolution1") || visible("CodeSolTxtMen"));
    EXPECT_TRUE(visible("KeyWordGrid1") && visible("KeyWordGridSolution1"));
    data = copy("KeyWordGridSolution1");
    ASSERT_TRUE(data);
    image = qvariant_cast<QImage>(data->imageData());
    ASSERT_FALSE(image.isNull());
    // The key word runs from column 1 to column 3 of one row, so its picture is three squares wide
    // and one high.
    EXPECT_NEAR(static_cast<double>(image.width()) / image.height(), 3, 0.3);
}

// Types margins (in centimetres, top, bottom, left, right) into the Page setup dialog as soon as
// it opens, then presses a button.
void answerPageSetup(const std::array<const char *, 4> &centimetres,
                     QDialogButtonBox::StandardButton button)
{
    // Triggering the action blocks in the dialog's own event loop, so the answer must be queued
    // beforehand; a timer of zero fires once that loop runs. The arguments are captured by value
    // because this function has returned by then.
    QTimer::singleShot(0, [centimetres, button] {
        auto *dialog = qobject_cast<TPageSetupDi *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // These names must stay in the order of the values in centimetres, as both are walked with
        // one index.
        const char *const names[] = {"TopMargin", "BottomMargin", "LeftMargin", "RightMargin"};
        for (size_t i = 0; i < centimetres.size(); ++i)
            dialog->findChild<QLineEdit *>(names[i])->setText(
                QString(centimetres[i]).replace('.', QLocale().decimalPoint()));
        dialog->findChild<QDialogButtonBox *>()->button(button)->click();
    });
}

TEST_F(PrintCommandsTest, PageSetupStoresTheMarginsForTheNextStart)
{
    // Margins are kept in thousandths of a centimetre: 1.5 becomes 1500 and 3.25 becomes 3250. The
    // zero checks that an empty margin is accepted and stored as a value of its own.
    answerPageSetup({"1.5", "2", "3.25", "0"}, QDialogButtonBox::Ok);
    main_->findChild<QAction *>("Pagesetup1")->trigger();
    const TPrintSettings settings = main_->PrintSettings();
    EXPECT_EQ(settings.TopMargin, 1500);
    EXPECT_EQ(settings.BottomMargin, 2000);
    EXPECT_EQ(settings.LeftMargin, 3250);
    EXPECT_EQ(settings.RightMargin, 0);
    // Cancel keeps what was stored.
    answerPageSetup({"4", "4", "4", "4"}, QDialogButtonBox::Cancel);
    main_->findChild<QAction *>("Pagesetup1")->trigger();
    EXPECT_EQ(main_->PrintSettings().TopMargin, 1500);

    // Cleared before the main window goes, so that no pointer to its puzzle window is left behind.
    window_ = nullptr;
    main_.reset();
    // Dropping the loaded hives makes the checks below read what was written to disk and not what
    // is still in memory.
    UnloadRegistryHives();
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane\\8", false));
        const std::pair<const char *, int> stored[] = {{"Top Margin", 1500},
                                                       {"Bottom Margin", 2000},
                                                       {"Left Margin", 3250},
                                                       {"Right Margin", 0}};
        for (const auto &[name, value] : stored) {
            // The type check matters most for the right margin, whose stored 0 could otherwise not
            // be told from a missing value.
            EXPECT_EQ(reg.GetDataType(name), rdInteger) << name;
            EXPECT_EQ(reg.ReadInteger(name), value) << name;
        }
    }
    main_ = makeMain();
    EXPECT_EQ(main_->PrintSettings().LeftMargin, 3250);
    EXPECT_EQ(main_->PrintSettings().RightMargin, 0);
}

} // namespace

namespace {

// Other programs export the active puzzle with saved formats and groups, and copy it to the
// clipboard by the menu item's place; a name that would leave the exports folder fails.
TEST_F(PrintCommandsTest, ChannelExportsWithSavedFormatsAndGroups)
{
    ScriptedMessageBoxes boxes({IDOK, IDOK, IDOK});
    const std::string folder = main_->ExportEnvironment().ExportsFolder;
    // The block in the first square is what puts '#' at the start of the exported text.
    window_->Grid().MakeBlock(*window_->Grid().SquareAt(1, 1));
    // Saved in the exports folder as Text.exp, this format is what the macros below call "Text".
    TExportSettings({"format=Plain text", "filter=Plain text|*.txt", "Solution=1", "TxtCharSet=1",
                     "TxtAnswerCase=0"})
        .Save(folder + "/Text.exp");
    WriteExportListFile(folder + "/Both.egp", {"Text", "Zipped"});
    const std::string out = folder + "/../out";
    EXPECT_EQ(main_->ExecuteDdeMacro("[EXPORT(\"Text\", \"" + out + ".txt\")]"), "OK");
    std::ifstream text(out + ".txt");
    EXPECT_EQ(text.get(), '#');
    EXPECT_EQ(main_->ExecuteDdeMacro("[EXPORTGROUP(\"Both\", \"" + out + ".zip\")]"), "OK");
    // unzip -t checks the archive without unpacking it and returns 0 only if it is intact.
    EXPECT_EQ(RunProgram({"unzip", "-tq", out + ".zip"}), 0);
    // A failure answers with its reason and shows nothing, so that the channel stays free.
    const size_t shown = boxes.ShownBoxes().size();
    // One name would lead out of the exports folder, the other has no saved format; both must fail
    // before anything is written.
    for (const std::string name : {"../Text", "Missing"}) {
        const std::string answer =
            main_->ExecuteDdeMacro("[EXPORT(\"" + name + "\", \"" + out + "2.txt\")]");
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the answer begins with the marker.
        EXPECT_EQ(answer.rfind("FAIL\t", 0), 0u) << answer;
        // The marker with its tab is five characters long, so a longer answer must carry a reason.
        EXPECT_GT(answer.size(), 5u) << name;
        EXPECT_EQ(answer.find('\n'), std::string::npos) << answer;
    }
    // Here the format exists but the target folder does not, so the failure comes from the output
    // path and not from the name.
    const std::string answer =
        main_->ExecuteDdeMacro("[EXPORT(\"Text\", \"" + folder + "/no/such/folder.txt\")]");
    EXPECT_EQ(answer.rfind("FAIL\t", 0), 0u) << answer;
    EXPECT_EQ(boxes.ShownBoxes().size(), shown);
    EXPECT_FALSE(main_->IsBusy());
    EXPECT_FALSE(std::filesystem::exists(out + "2.txt"));
    // A number in place of a name selects the copy command by its place in the menu, and the
    // result goes to the clipboard.
    EXPECT_EQ(main_->ExecuteDdeMacro("[EXPORT(2)]"), "OK");
    EXPECT_FALSE(
        qvariant_cast<QImage>(QApplication::clipboard()->mimeData()->imageData()).isNull());
}

// File > Print with "Print to file" checked: the name typed without an extension becomes a
// ".pdf" file, on the printer's paper (under tools/with-letter-printer a US Letter queue, while
// the locale's paper is A4) or, without printers, on the locale's default paper (US Letter for
// en_US), with the puzzle's author; pdfinfo reads it.
TEST_F(PrintCommandsTest, PrintToFileWritesAPdfOnThePrintersPaper)
{
    using test_support::ScopedEnvironment;
    const bool queue = std::getenv("QV_PRIVATE_PRINTER") != nullptr;
    // A real printer would bring its own paper, and the expected page size would no longer be
    // certain.
    if (!queue && !QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer of the machine is set up";
    const test_support::CompiledLocale american(home_.Path("locales"), "en_US");
    if (!queue && !american.Available())
        GTEST_SKIP() << "localedef or the locale sources are not installed";
    const ScopedEnvironment path("LOCPATH", american.Folder());
    // LC_ALL overrides LC_PAPER when it is set, so it is emptied first. With the private queue the
    // paper locale is "C", so a Letter page can then come only from the printer.
    const ScopedEnvironment all("LC_ALL", "");
    const ScopedEnvironment paper("LC_PAPER", queue ? "C" : american.Name());
    // The program's printer takes its paper when it is first needed.
    window_ = nullptr;
    main_ = makeMain();
    ShownHintsMask = ShownHintsMask | 0x40000; // the hint about unwritten clues is silenced
    main_->show();
    window_ = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(window_, nullptr);
    main_->ShowPuzzleWindow(window_);
    window_->Grid().Info.Author = u"Pat Setter";

    const std::string folder = home_.Path("home").string();
    // Both handlers are queued before the print command: OK in the first dialog leads to the file
    // dialog, which the second one answers.
    app_test::OnModalDialog<TThePrintDi>([](TThePrintDi &dialog) {
        auto *toFile = dialog.findChild<QCheckBox *>("PrintToFile");
        // The box is clicked only when it is clear, since a click on a checked one would turn
        // printing to file off.
        if (!toFile->isChecked())
            toFile->click();
        dialog.findChild<QPushButton *>("OKBtn")->click();
    });
    app_test::OnModalDialog<QFileDialog>([&folder](QFileDialog &dialog) {
        dialog.setDirectory(QString::fromStdString(folder));
        auto *edit = dialog.findChild<QLineEdit *>("fileNameEdit");
        edit->clear();
        QTest::keyClicks(edit, "printed");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    ScriptedMessageBoxes boxes({IDYES, IDYES, IDYES});
    main_->findChild<QAction *>("Print1")->trigger();

    const std::string pdf = folder + "/printed.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The extension must be part of the file's name from the start; no second file may remain
    // under the bare name.
    EXPECT_FALSE(std::filesystem::exists(folder + "/printed"));
    const std::string report = home_.Path("pdfinfo.txt").string();
    ASSERT_EQ(RunProgram({"pdfinfo", pdf}, report), 0);
    std::ifstream in(report);
    const std::string info{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // US Letter is 8.5 x 11 inches, which at 72 points to the inch gives 612 x 792; an A4 page
    // would be about 595 x 842.
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +612 x 792 pts"))) << info;
    // The line break in the pattern makes it match the whole value and not just its beginning.
    EXPECT_TRUE(std::regex_search(info, std::regex("Author: +Pat Setter\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Producer: +Quorvane 8\n"))) << info;
}

} // namespace
