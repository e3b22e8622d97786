// The print dialog's rules and saved options, its PDF button, and the print preview's pages,
// paper, zoom and page tabs, offscreen.
#include "common/StrConst.h"
#include "output/ui/PrintPrevDi.h"
#include "output/ui/ThePrintDi.h"
#include "output/ui/WordPrintDi.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"
#include "tests/output/PdfCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {

// Runs the print dialog, its PDF output and the print preview without a printer or a user. The
// fixture sends registry access to a temporary folder, so options saved by one dialog reach the
// next dialog of the same test only. A dialog gets its grid through SetGrid before it is shown.
// Modal windows block the click that opens them, so the code that works them is queued on timers
// beforehand.
class PrintDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApplication();
        // Must precede the first dialog, so that the user's real settings are neither read nor
        // changed.
        SetRegistryFolder(HKEY_CURRENT_USER, registryDir.path().toStdString());
        // Created here and not with the fixture, because a printer needs the application object
        // first.
        printerObject = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }

    template <typename T> T *find(QWidget &dialog, const char *name)
    {
        T *widget = dialog.findChild<T *>(name);
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    bool checked(QWidget &dialog, const char *name)
    {
        return find<QCheckBox>(dialog, name)->isChecked();
    }
    // Asks through QWidget, so it serves any kind of control. The answer is also false when a
    // parent is disabled.
    bool enabled(QWidget &dialog, const char *name)
    {
        return find<QWidget>(dialog, name)->isEnabled();
    }

    QTemporaryDir registryDir;
    std::unique_ptr<QPrinter> printerObject;
};

// The print options for a preview of the grid followed by its clues.
TPrintOptions puzzleAndClues()
{
    TPrintOptions options;
    options.Puzzle = true;
    options.Clues = true;
    return options;
}

TEST_F(PrintDialog, RulesForSudokuWordSearchAndCodedPuzzles)
{
    PuzzleFixture sudoku("test.jpz");
    // The kind is changed on an ordinary puzzle before the dialog sees it, so the rules depend on
    // the kind and not on the file.
    sudoku.Grid->Kind = pkSudoku;
    TThePrintDi dialog(nullptr, *printerObject, TPrintSettings());
    dialog.SetGrid(*sudoku.Grid);
    dialog.show();
    for (const char *name : {"Clues", "WithAnswers", "NumSol", "FillIn"}) {
        EXPECT_FALSE(enabled(dialog, name)) << name;
        // Disabling is not enough: a box left checked could still put its part into the printout.
        EXPECT_FALSE(checked(dialog, name)) << name;
    }
    EXPECT_TRUE(enabled(dialog, "OKBtn"));
    // One dialog serves three grids. It is hidden in between so that the next show really opens it
    // again.
    dialog.hide();

    PuzzleFixture search("test.jpz");
    search.Grid->Kind = pkWordSearch;
    dialog.SetGrid(*search.Grid);
    dialog.show();
    EXPECT_EQ(find<QCheckBox>(dialog, "FillIn")->text(), "&Key words (words to find)");
    EXPECT_TRUE(checked(dialog, "FillIn"));
    find<QCheckBox>(dialog, "Solution")->click();
    // For a word search, choosing the solution does not make its numbers available.
    EXPECT_FALSE(enabled(dialog, "NumSol"));
    dialog.hide();

    PuzzleFixture coded("test.jpz");
    coded.Grid->Numbering.Scheme = nsCoded;
    dialog.SetGrid(*coded.Grid);
    dialog.show();
    // Visibility can be tested only because the dialog is shown.
    EXPECT_TRUE(find<QCheckBox>(dialog, "CodeGrid")->isVisible());
    EXPECT_FALSE(checked(dialog, "Clues"));
}

TEST_F(PrintDialog, CheckBoxDependencies)
{
    PuzzleFixture f("test.jpz");
    TThePrintDi dialog(nullptr, *printerObject, TPrintSettings());
    dialog.SetGrid(*f.Grid);
    dialog.show();
    find<QCheckBox>(dialog, "SeparatePages")->click();
    EXPECT_TRUE(checked(dialog, "SolSep")) << "even while it is disabled";
    // A click on a disabled box does nothing, so the box is enabled by hand to test what a click
    // on it brings along.
    find<QCheckBox>(dialog, "NumSol")->setEnabled(true);
    find<QCheckBox>(dialog, "NumSol")->click();
    EXPECT_TRUE(checked(dialog, "Solution"));
    EXPECT_TRUE(enabled(dialog, "SolSep"));
    find<QCheckBox>(dialog, "FillIn")->click();
    EXPECT_FALSE(checked(dialog, "Clues"));
    // The exclusion works both ways: the box clicked last wins.
    find<QCheckBox>(dialog, "Clues")->click();
    EXPECT_FALSE(checked(dialog, "FillIn"));
    for (const char *name : {"Puzzle", "Solution", "Clues"})
        find<QCheckBox>(dialog, name)->setChecked(false);
    // setChecked sends no clicked signal, so rules tied to clicks have not run yet. Two clicks
    // turn Puzzle on and off again, ending with nothing chosen, and OK must then be disabled.
    find<QCheckBox>(dialog, "Puzzle")->click();
    find<QCheckBox>(dialog, "Puzzle")->click();
    EXPECT_FALSE(enabled(dialog, "OKBtn"));
    // Headers starts checked, so this click turns it off and with it the controls that depend on
    // it.
    find<QCheckBox>(dialog, "Headers")->click();
    EXPECT_FALSE(enabled(dialog, "EachPage"));
    EXPECT_FALSE(enabled(dialog, "HeaderBox"));
}

TEST_F(PrintDialog, SavedOptionsComeBackOnTheNextShow)
{
    PuzzleFixture f("test.jpz");
    {
        TThePrintDi dialog(nullptr, *printerObject, TPrintSettings());
        dialog.SetGrid(*f.Grid);
        dialog.show();
        find<QCheckBox>(dialog, "Solution")->click();
        find<QCheckBox>(dialog, "Centred")->click();
        find<QComboBox>(dialog, "HeaderBox")->setCurrentIndex(1);
        // Nothing is changed after this click, and the registry must then hold the options set
        // above.
        find<QPushButton>(dialog, "Button2")->click();
    }
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(ProductKey()));
    // Zero because the second header set was chosen.
    EXPECT_EQ(registry.ReadInteger("Header A"), 0);
    // The options are one number made of bits, 0x1004E0 here. Comparing all of it also catches a
    // bit set by mistake.
    EXPECT_EQ(registry.ReadInteger("Print Options"), 0x20 | 0x40 | 0x80 | 0x400 | 0x100000);
    EXPECT_EQ(registry.ReadInteger("Def Num Copies"), 1);

    // A new dialog with default settings, so what it shows can only come from the registry.
    TThePrintDi again(nullptr, *printerObject, TPrintSettings());
    again.SetGrid(*f.Grid);
    again.show();
    EXPECT_EQ(find<QComboBox>(again, "HeaderBox")->currentText(), "Header B");
    EXPECT_TRUE(checked(again, "Solution"));
    EXPECT_TRUE(checked(again, "Centred"));
    // Moves the state of the controls into the options, which are read next.
    again.FillPrintOptions(true);
    EXPECT_EQ(again.Options().Placement, 1);
    EXPECT_EQ(again.Options().HeaderSet, 1);
    EXPECT_TRUE(again.Options().Solution);
}

TEST_F(PrintDialog, SavePdfWritesThePagesAndCloses)
{
    PuzzleFixture f("test.jpz");
    QTemporaryDir dir;
    const std::string pdf = dir.path().toStdString() + "/puzzle.pdf";
    TThePrintDi dialog(nullptr, *printerObject, TPrintSettings());
    dialog.SetGrid(*f.Grid);
    // Takes the place of the file dialog, which would otherwise wait for a user. It must be set
    // before the click.
    dialog.AskPdfFileName = [&pdf] { return pdf; };
    dialog.show();
    find<QPushButton>(dialog, "PDFBut")->click();
    // Saving a PDF closes the dialog without accepting it, so its caller does not take it for a
    // print order.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(ReadPdfInfo(pdf, dir.path().toStdString()).Pages, 1);
    EXPECT_TRUE(FindPhrase(ReadPdfWords(pdf, dir.path().toStdString()), "Fifth down clue"));
}

TEST_F(PrintDialog, PreviewShowsPagesZoomAndTabs)
{
    PuzzleFixture f("test.jpz");
    // Four clues of 1505 characters each are more than one page can hold.
    const std::string longClue(1500, 'w');
    for (int x = 1; x <= 4; ++x)
        f.Grid->SquareAt(x, 1)->GetOrCreateClue(wdDown).Text = "Long " + longClue;
    TPrintOptions options;
    options.Puzzle = true;
    options.Clues = true;
    TPrintPrevDi preview(nullptr, *f.Grid, options, TPrintSettings());
    preview.show();
    // Lets queued events run, so that the pages are laid out before they are counted.
    QApplication::processEvents();
    const int pages = preview.PageCount();
    // Only a lower bound, since the exact number depends on the fonts installed.
    EXPECT_GE(pages, 2);
    auto *tabs = find<QTabBar>(preview, "PageNavigator");
    EXPECT_EQ(tabs->count(), pages);
    EXPECT_EQ(tabs->tabText(1), "2");
    tabs->setCurrentIndex(1);
    // Tabs count from 0 and the preview's pages from 1, so tab 1 is page 2.
    EXPECT_EQ(preview.findChild<QPrintPreviewWidget *>("Preview")->currentPage(), 2);
    preview.SetZoomItem(3);
    EXPECT_EQ(preview.ZoomItem(), 3);
    EXPECT_EQ(find<QComboBox>(preview, "ZoomBox")->currentText(), "%200");
    preview.SetZoomItem(5);
    EXPECT_EQ(preview.ZoomItem(), 5);
    // Without printers there is nothing to print on.
    EXPECT_FALSE(enabled(preview, "PrintBtn"));
}

// Goes to the folder in the save dialog as soon as it opens, types a name and presses Enter.
void typeIntoSaveDialog(const std::string &folder, const std::string &name, QString &title)
{
    // Must be called before the click that opens the dialog: the timer fires inside the dialog's
    // own event loop. Folder and name are copied because this function returns first; the title is
    // a reference and has to outlive the dialog.
    QTimer::singleShot(0, [folder, name, &title] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        dialog->setDirectory(QString::fromStdString(folder));
        // The object name of the name field in Qt's own file dialog.
        auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, QString::fromStdString(name));
        // Return accepts the dialog, which ends its event loop and lets the waiting click go on.
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

// A name typed without an extension in Save PDF of the print dialog and of the worksheet
// dialog becomes a ".pdf" file, which pdfinfo reads, on the printer's paper.
TEST_F(PrintDialog, SavePdfAddsTheExtensionTheUserLeftOut)
{
    PuzzleFixture f("test.jpz");
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    printerObject->setPageSize(QPageSize(QPageSize::Letter));
    QString title;
    {
        TThePrintDi dialog(nullptr, *printerObject, TPrintSettings());
        dialog.SetGrid(*f.Grid);
        dialog.show();
        typeIntoSaveDialog(folder, "puzzle", title);
        find<QPushButton>(dialog, "PDFBut")->click();
        EXPECT_EQ(title, "Save printable PDF");
    }
    {
        TWordPrintDi dialog(nullptr, *f.Grid, *printerObject, TPrintSettings(), "");
        // Makes the test independent of the printers installed on the machine.
        dialog.HasPrinter = [] { return false; };
        dialog.show();
        find<QRadioButton>(dialog, "ActionPdf")->click();
        typeIntoSaveDialog(folder, "worksheet", title);
        find<QPushButton>(dialog, "PDFBut")->click();
        EXPECT_EQ(title, "Save printable PDF");
    }
    for (const char *name : {"puzzle.pdf", "worksheet.pdf"}) {
        const PdfInfo info = ReadPdfInfo(folder + "/" + name, folder);
        EXPECT_EQ(info.Pages, 1) << name;
        // US Letter is 8.5 by 11 inches, which at 72 points an inch is 612 by 792.
        EXPECT_NEAR(info.Width, 612, 1) << name;
        EXPECT_NEAR(info.Height, 792, 1) << name;
    }
    // The extension has to be added before writing, so no second file may be left under the bare
    // name.
    EXPECT_FALSE(std::filesystem::exists(folder + "/puzzle"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/worksheet"));
}

// A puzzle whose clues fill three pages.
void fillThreePages(TGrid &grid)
{
    const std::string longClue(1500, 'w');
    // Squares where no down entry starts are skipped, so clues are made only for words in the
    // grid.
    for (int x = 1; x <= 5; ++x)
        if (grid.SquareAt(x, 1)->HasEntry(wdDown))
            grid.SquareAt(x, 1)->GetOrCreateClue(wdDown).Text = "Long " + longClue;
}

// The colours in a rectangle of a picture.
size_t coloursIn(const QImage &image, const QRect &area)
{
    // Edges are included in the loops because QRect's bottom and right are the last row and column
    // inside it.
    std::set<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// The tab strip under the panes as the window draws it: one tab a page, inside the window,
// each showing its number; and the pages on the paper of the printer (here US Letter).
TEST_F(PrintDialog, PreviewWindowShowsItsPageTabsOnThePrintersPaper)
{
    PuzzleFixture f("test.jpz");
    fillThreePages(*f.Grid);
    TPrintSettings settings;
    settings.Paper = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, {});
    TPrintPrevDi preview(nullptr, *f.Grid, puzzleAndClues(), settings);
    QSizeF paper;
    auto *pages = preview.findChild<QPrintPreviewWidget *>("Preview");
    // Connected before the window is shown, so the first drawing is caught. The full rectangle
    // includes the margins and so gives the sheet itself.
    QObject::connect(pages, &QPrintPreviewWidget::paintRequested, [&paper](QPrinter *printer) {
        paper = printer->pageLayout().fullRect(QPageLayout::Point).size();
    });
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QApplication::processEvents();
    EXPECT_NEAR(paper.width(), 612, 1);
    EXPECT_NEAR(paper.height(), 792, 1);
    // The third tab is selected at the end, so fewer pages would make the rest meaningless.
    ASSERT_GE(preview.PageCount(), 3);

    auto *tabs = find<QTabBar>(preview, "PageNavigator");
    ASSERT_TRUE(tabs->isVisible());
    ASSERT_EQ(tabs->count(), preview.PageCount());
    const QImage shot = preview.grab().toImage();
    // The strip in the window's coordinates, which are also those of the picture.
    const QRect strip(tabs->mapTo(&preview, QPoint(0, 0)), tabs->size());
    EXPECT_TRUE(preview.rect().contains(strip));
    EXPECT_GE(strip.height(), tabs->fontMetrics().height());
    for (int i = 0; i < tabs->count(); ++i) {
        // Tab rectangles are relative to the tab bar, so they are moved to its place in the
        // window.
        const QRect tab = tabs->tabRect(i).translated(strip.topLeft());
        EXPECT_TRUE(strip.contains(tab)) << "tab " << i + 1;
        // A fill and one outline colour make two; a drawn number must add more.
        EXPECT_GT(coloursIn(shot, tab), 2u) << "tab " << i + 1 << " draws no number";
    }
    tabs->setCurrentIndex(2);
    EXPECT_EQ(pages->currentPage(), 3);
}

// Another application taking the user's attention closes the preview and the print dialog it
// was opened from, without printing.
TEST_F(PrintDialog, PreviewLosingTheUserClosesThePrintDialogToo)
{
    PuzzleFixture f("test.jpz");
    TThePrintDi dialog(nullptr, *printerObject, TPrintSettings());
    dialog.SetGrid(*f.Grid);
    bool previewShown = false;
    // Two steps, one for each event loop. The first runs inside the print dialog and queues the
    // second, then its click opens the preview and blocks; the second runs inside the preview.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            previewShown = qobject_cast<TPrintPrevDi *>(QApplication::activeModalWidget());
            // Sent by hand, because offscreen there is no other application to switch to.
            emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        });
        find<QPushButton>(dialog, "Button3")->click();
    });
    // A dialog left open must not hang the test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the print dialog stayed open";
        // The inner window goes first, since the print dialog's loop cannot end while the
        // preview's still runs inside it.
        if (auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            open->done(-1);
        // Differs from Rejected, so the check after exec fails as well.
        dialog.done(-1);
    });
    guard.start(int(test_support::PatientWait.count()));
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(previewShown);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
