// The progress window of a printer job: its texts, and its Cancel button pressed while the job
// runs, offscreen.
#include "output/ui/AbortPrintDi.h"

#include "output/Printout.h"
#include "tests/output/PdfCheck.h"

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class AbortPrint : public testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApplication();
        printerObject = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer().setOutputFormat(QPrinter::PdfFormat);
        printer().setOutputFileName(pdfName());
        options.Puzzle = true;
        options.Clues = true;
        options.Solution = true;
        options.SolutionOnSeparatePage = true;
    }

    QPrinter &printer() { return *printerObject; }
    QString pdfName() const { return folder.path() + "/job.pdf"; }
    QPushButton *cancelButton(TAbortPrintDi &dialog)
    {
        return dialog.findChild<QPushButton *>("CancelButton");
    }

    QTemporaryDir folder;
    std::unique_ptr<QPrinter> printerObject;
    TPrintOptions options;
};

TEST_F(AbortPrint, CancelPressedDuringTheJobStopsIt)
{
    PuzzleFixture puzzle("test.jpz");
    TPrintout printout(*puzzle.Grid, options, TPrintSettings());
    TAbortPrintDi &dialog = GetAbortPrintDialog();
    dialog.Start(printout, "test.jpz", "Office printer");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.findChild<QLabel *>("JobLabel")->text(), "Printing:  test.jpz");
    EXPECT_EQ(dialog.findChild<QLabel *>("PrinterLabel")->text(), "Office printer");
    // The press arrives while the job lets messages through, after it has begun.
    QTimer::singleShot(0, &dialog,
                       [&] { QTest::mouseClick(cancelButton(dialog), Qt::LeftButton); });
    EXPECT_FALSE(printout.Print(printer()));
    dialog.Finish();
    EXPECT_TRUE(printout.IsAborted());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(cancelButton(dialog)->isEnabled());
    // An aborted job leaves no document that passes for a whole one.
    EXPECT_FALSE(QFile::exists(pdfName()));
}

TEST_F(AbortPrint, JobWithoutCancelPrintsAllAndANewJobCanBeCancelledAgain)
{
    PuzzleFixture puzzle("test.jpz");
    TPrintout printout(*puzzle.Grid, options, TPrintSettings());
    TAbortPrintDi &dialog = GetAbortPrintDialog();
    dialog.Start(printout, "test.jpz", "Office printer");
    EXPECT_TRUE(cancelButton(dialog)->isEnabled());
    EXPECT_TRUE(printout.Print(printer()));
    dialog.Finish();
    // Cancel after the job's end reaches no job.
    QTest::mouseClick(cancelButton(dialog), Qt::LeftButton);
    EXPECT_FALSE(printout.IsAborted());
    EXPECT_EQ(ReadPdfInfo(pdfName().toStdString(), folder.path().toStdString()).Pages,
              printout.PageCount());
    EXPECT_GE(printout.PageCount(), 2);
}

} // namespace
