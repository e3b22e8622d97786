// Printing on paper through CUPS: the test runs a scheduler of its own (its own configuration
// folder and socket) with a PDF printer queue, prints a puzzle to it as a user the system does
// not know, and reads the PDF that the queue writes for anonymous jobs.
#include "PdfCheck.h"
#include "output/Printout.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>

namespace {

const char *queue = "qvtestpdf";

class CupsPrinting : public testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApplication();
        if (!HasProgram("/usr/sbin/cupsd") || !HasProgram("lpadmin") ||
            !std::filesystem::exists("/usr/lib/cups/backend/cups-pdf"))
            GTEST_SKIP() << "cupsd, lpadmin or the cups-pdf backend is not installed";
        if (geteuid() != 0)
            GTEST_SKIP() << "the cups-pdf backend runs only under a scheduler started as root";
        folder = dir.path().toStdString();
        for (const char *sub : {"spool", "tmp", "cache", "state"})
            std::filesystem::create_directories(folder + "/" + sub);
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
        // Filters run as the scheduler's user and write their temporary files here.
        std::filesystem::permissions(folder + "/tmp", std::filesystem::perms(01777));
        socket = folder + "/cups.sock";
        WriteWholeFile(folder + "/cupsd.conf", "Listen " + socket +
                                                   "\nLogLevel warn\nWebInterface No\n"
                                                   "Browsing No\n<Location />\n  Order allow,deny\n"
                                                   "  Allow all\n</Location>\n");
        WriteWholeFile(folder + "/cups-files.conf",
                       "ServerRoot " + folder + "\nRequestRoot " + folder + "/spool\nTempDir " +
                           folder + "/tmp\nCacheDir " + folder + "/cache\nStateDir " + folder +
                           "/state\nErrorLog " + folder + "/error_log\nAccessLog " + folder +
                           "/access_log\nPageLog " + folder +
                           "/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                           "Group lp\nSystemGroup root\n");
        std::vector<std::string> arguments = {
            "/usr/sbin/cupsd",      "-f", "-c",
            folder + "/cupsd.conf", "-s", folder + "/cups-files.conf"};
        std::vector<char *> argv;
        for (auto &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&scheduler, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            GTEST_SKIP() << "cupsd could not be started";
        if (!test_support::WaitUntil([this] { return std::filesystem::exists(socket); },
                                     test_support::PatientWait, std::chrono::milliseconds(100)))
            GTEST_SKIP() << "cupsd did not start in this sandbox: "
                         << ReadWholeFile(folder + "/error_log");
        ASSERT_EQ(RunProgram({"lpadmin", "-h", socket, "-p", queue, "-E", "-v", "cups-pdf:/", "-P",
                              "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"}),
                  0);
        setenv("CUPS_SERVER", socket.c_str(), 1);
        setenv("CUPS_USER", "qvprinttestuser", 1);
    }

    void TearDown() override
    {
        unsetenv("CUPS_SERVER");
        unsetenv("CUPS_USER");
        if (scheduler > 0) {
            kill(scheduler, SIGTERM);
            waitpid(scheduler, nullptr, 0);
        }
        for (const std::string &file : written)
            std::filesystem::remove(file);
    }

    // The PDF the queue wrote for a job whose title holds the token; removed when the test ends.
    std::string waitForPdf(const std::string &token)
    {
        const std::string pdf = WaitForQueuedPdf(token);
        if (!pdf.empty())
            written.push_back(pdf);
        return pdf;
    }

    QTemporaryDir dir;
    std::string folder;
    std::string socket;
    pid_t scheduler = 0;
    std::vector<std::string> written;
};

TEST_F(CupsPrinting, PuzzleArrivesAsPdfThroughTheQueue)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
    ASSERT_FALSE(info.isNull()) << "the queue is not seen through CUPS";
    PuzzleFixture f("test.jpz");
    const std::string token = "qvjob" + std::to_string(getpid());
    f.Grid->Info.Title = std::u16string(token.begin(), token.end());
    f.Grid->Layout.PuzzleSquareSize = 700;
    TPrintOptions options;
    options.Puzzle = true;
    options.Clues = true;
    options.Copies = 1;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    TPrintout printout(*f.Grid, options, TPrintSettings());
    ASSERT_TRUE(printout.Print(printer));
    const std::string pdf = waitForPdf(token);
    ASSERT_FALSE(pdf.empty()) << "no PDF from the queue; scheduler log:\n"
                              << ReadWholeFile(folder + "/error_log");
    const PdfInfo pdfInfo = ReadPdfInfo(pdf, folder);
    EXPECT_EQ(pdfInfo.Pages, 1);
    EXPECT_NEAR(pdfInfo.Width, 595, 2);
    // The queue's PostScript step drops the fonts' Unicode tables (its words read as other
    // symbols) and changes the fonts' ascent: every word of the clue lists must still stand
    // where the same job written directly as PDF puts it, with as many characters.
    const std::string direct = folder + "/direct.pdf";
    TPrintout(*f.Grid, options, TPrintSettings()).PrintToPdf(direct);
    const auto expected = ReadPdfWords(direct, folder);
    const auto words = ReadPdfWords(pdf, folder);
    ASSERT_TRUE(FindPhrase(expected, "Second across clue"));
    const auto length = [](const std::string &text) {
        return std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    };
    int compared = 0;
    for (const PdfWord &want : expected) {
        if (length(want.Text) < 3)
            continue;
        ++compared;
        EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const PdfWord &word) {
            return length(word.Text) == length(want.Text) && std::abs(word.X - want.X) < 3 &&
                   std::abs(word.Y - want.Y) < 8;
        })) << want.Text;
    }
    EXPECT_GT(compared, 30);
    // The block at the top right of the grid, where the engine puts it on the paper.
    const QImage page = RenderPdfPage(pdf, 1, 150, folder);
    EXPECT_GT(DarkShare(page, 150, 24 + 4 * 7 + 3.8, 25 + 3.8, 2.5, 2.5), 0.9);
    EXPECT_LT(DarkShare(page, 150, 24 + 1 * 7 + 3.8, 25 + 7 + 3.8, 2.5, 2.5), 0.05);
}

} // namespace
