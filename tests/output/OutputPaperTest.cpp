// The paper of PDF files and of Print to file: the printer's where a printer is set up (a US
// Letter PDF queue of a scheduler of the test's own, under tools/with-letter-printer), else the
// default paper of the user's locale (locales compiled for the test). pdfinfo reads the pages of
// what the program writes and of what the queue itself prints.
#include "PdfCheck.h"
#include "output/Exporter.h"
#include "output/Paper.h"
#include "output/Printout.h"
#include "output/WorksheetPdf.h"
#include "tests/support/CompiledLocale.h"
#include "tests/support/ScopedEnvironment.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using test_support::CompiledLocale;
using test_support::ScopedEnvironment;

constexpr double letterWidth = 612, letterHeight = 792, a4Width = 595.3, a4Height = 841.9;

class NoExportDialog : public TExportHost
{
public:
    std::string AskExportFileName(const std::string &) override { return {}; }
};

TPrintOptions puzzleAndClues()
{
    TPrintOptions options;
    options.Puzzle = true;
    options.Clues = true;
    return options;
}

class OutputPaper : public testing::Test
{
protected:
    void SetUp() override { folder = dir.path().toStdString(); }

    // The page size of every PDF the program writes for the printer: Save PDF, Print to file,
    // the PDF export and the web pages' worksheet.
    void expectEveryPdfOn(QPrinter &printer, double width, double height)
    {
        PuzzleFixture f("test.jpz");
        TPrintSettings settings;
        settings.Paper = PaperOf(printer);
        TPrintout(*f.Grid, puzzleAndClues(), settings).PrintToPdf(folder + "/saved.pdf");
        TPrintout(*f.Grid, puzzleAndClues(), settings)
            .PrintToFile(printer, folder + "/printed.pdf");
        NoExportDialog host;
        TExportEnvironment environment;
        environment.ExportsFolder = folder;
        environment.Print = settings;
        TExporter(*f.Grid, host, environment)
            .ExportByFormat(FormatIndexOfName("PDF"),
                            TExportSettings({"format=PDF", "Puzzle=1", "Clues=1", "PDFColumns=1"}),
                            folder + "/exported.pdf");
        SavePdf(*f.Grid, folder + "/worksheet.pdf", settings);
        for (const char *name : {"saved.pdf", "printed.pdf", "exported.pdf", "worksheet.pdf"}) {
            const PdfInfo info = ReadPdfInfo(folder + "/" + name, folder);
            EXPECT_GE(info.Pages, 1) << name;
            EXPECT_NEAR(info.Width, width, 1) << name;
            EXPECT_NEAR(info.Height, height, 1) << name;
        }
    }

    QTemporaryDir dir;
    std::string folder;
};

TEST_F(OutputPaper, LetterQueueGivesLetterPagesWhateverTheLocale)
{
    QtTestApplication();
    const char *queue = std::getenv("QV_PRIVATE_PRINTER");
    if (!queue)
        GTEST_SKIP() << "runs under tools/with-letter-printer";
    const ScopedEnvironment all("LC_ALL", "");
    const ScopedEnvironment paper("LC_PAPER", "C");
    QPrinter printer(QPrinter::HighResolution);
    ASSERT_EQ(printer.printerName().toStdString(), queue);
    SetDefaultPaper(printer);
    expectEveryPdfOn(printer, letterWidth, letterHeight);

    // The queue itself prints on the same paper (its backend runs under a root scheduler).
    if (geteuid() != 0)
        return;
    PuzzleFixture f("test.jpz");
    const std::string token = "qvpaper" + std::to_string(getpid());
    f.Grid->Info.Title = std::u16string(token.begin(), token.end());
    ASSERT_TRUE(TPrintout(*f.Grid, puzzleAndClues(), TPrintSettings()).Print(printer));
    const std::string printed = WaitForQueuedPdf(token);
    ASSERT_FALSE(printed.empty()) << "the queue wrote no PDF";
    const PdfInfo info = ReadPdfInfo(printed, folder);
    EXPECT_NEAR(info.Width, letterWidth, 1);
    EXPECT_NEAR(info.Height, letterHeight, 1);
    fs::remove(printed);
}

TEST_F(OutputPaper, WithoutPrintersTheLocalesDefaultPaper)
{
    QtTestApplication();
    if (std::getenv("QV_PRIVATE_PRINTER") || !QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is set up";
    const CompiledLocale american(folder + "/locales", "en_US");
    if (!american.Available())
        GTEST_SKIP() << "localedef or the locale sources are not installed";
    const ScopedEnvironment path("LOCPATH", american.Folder());
    const ScopedEnvironment all("LC_ALL", "");
    const struct
    {
        std::string locale;
        double width;
        double height;
    } cases[] = {{american.Name(), letterWidth, letterHeight}, {"C", a4Width, a4Height}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const ScopedEnvironment paper("LC_PAPER", c.locale);
        QPrinter printer(QPrinter::HighResolution);
        SetDefaultPaper(printer);
        expectEveryPdfOn(printer, c.width, c.height);
    }
}

} // namespace
