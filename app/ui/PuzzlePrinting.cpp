// The puzzle window's output commands: print, the clipboard copies and the exports.
#include "app/ui/CWWin.h"
#include "app/ui/ExportFileDialog.h"
#include "app/ui/Main.h"
#include "common/Exceptions.h"
#include "common/ui/FormHelpers.h"
#include "model/Grid.h"
#include "output/ClipboardCopy.h"
#include "output/ClueListFormatter.h"
#include "output/OfficeProgram.h"
#include "output/Printout.h"
#include "output/ui/AbortPrintDi.h"
#include "output/ui/ExportDi.h"
#include "output/ui/ThePrintDi.h"
#include "output/ui/WordPrintDi.h"
#include "platform/MessageBox.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QScopedValueRollback>

namespace {

// Runs a command; a failure is told to the user and ends the command. False when it failed
// (also silently).
template <typename Work> bool Reporting(QWidget *owner, const std::string &caption, Work work)
{
    try {
        work();
        return true;
    } catch (const EAbort &) {
    } catch (const std::exception &error) {
        RunMessageBox(owner, error.what(), caption, MB_OK | MB_ICONERROR);
    }
    return false;
}

// Where a job marked "Print to file" goes: a PDF file the user names; empty when cancelled.
std::string askPrintFile(QWidget *owner, const TGrid &grid)
{
    std::string fileName;
    ChooseFileToSave(owner, "Print to file", "PDF file", ".pdf", fileName, GetPuzzleName(grid));
    return fileName;
}

// Runs a job with the progress window and its Cancel button.
template <typename Job>
void withProgress(TPrintout &printout, const TCWWin &window, const QPrinter &printer, Job job)
{
    TAbortPrintDi &progress = GetAbortPrintDialog();
    progress.Start(printout, window.windowTitle(), printer.printerName());
    try {
        job();
    } catch (...) {
        progress.Finish();
        throw;
    }
    progress.Finish();
}

// Prints a job on the main window's printer, or, when the job is marked "Print to file", into
// a PDF file the user names, on the printer's paper.
void printJob(TCWWin &window, TMain &main, TGrid &grid, const TPrintOptions &options)
{
    QPrinter &printer = main.Printer();
    TPrintout printout(grid, options, main.PrintSettings());
    if (options.PrintToFile) {
        const std::string file = askPrintFile(&window, grid);
        if (!file.empty())
            withProgress(printout, window, printer, [&] { printout.PrintToFile(printer, file); });
        return;
    }
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        RunMessageBox(&window, "No printers are installed - you must install a printer to print.",
                      "Print", MB_OK | MB_ICONERROR);
        return;
    }
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setOutputFileName(QString());
    withProgress(printout, window, printer, [&] { printout.Print(printer); });
}

} // namespace

// The dialog opens without printers too, for the preview and the PDF file; only printing on
// paper needs one.
bool TCWWin::Print1Click()
{
    TGrid &grid = *grid_;
    return Reporting(this, "Print", [&] {
        grid.SyncCluesWithAnswers(false);
        grid.CheckFinished(false);
        TThePrintDi &dialog = main_.PrintDialog();
        grid.ClearSelection();
        dialog.SetSettings(main_.PrintSettings());
        dialog.SetGrid(grid);
        SyncClueFontSize(grid);
        if (dialog.exec() != QDialog::Accepted)
            return;
        printJob(*this, main_, grid, dialog.Options());
    });
}

// Worksheets print through the worksheet dialog; coded puzzles and sudokus have no worksheet.
void TCWWin::WordPrintClick()
{
    TGrid &grid = *grid_;
    if (grid.IsCoded() || grid.IsSudoku()) {
        Print1Click();
        return;
    }
    Reporting(this, "Print", [&] {
        grid.SyncCluesWithAnswers(false);
        grid.CheckFinished(false);
        TWordPrintDi dialog(this, grid, main_.Printer(), main_.PrintSettings(),
                            TOfficeProgram::Locate());
        grid.ClearSelection();
        if (dialog.exec() == QDialog::Accepted)
            printJob(*this, main_, grid, dialog.Options());
    });
}

bool TCWWin::DoClipboardCopy(int item)
{
    TGrid &grid = *grid_;
    return Reporting(this, "Export", [&] {
        grid.SyncCluesWithAnswers(false);
        if (item == ciClues)
            grid.CheckFinished(false);
        grid.ClearSelection();
        CopyToClipboard(grid, static_cast<TContentItem>(item),
                        TClueListContext{main_.Settings.NoClueText}, logicalDpiX());
    });
}

void TCWWin::Export1Click()
{
    TGrid &grid = *grid_;
    Reporting(this, "Export", [&] {
        grid.SyncCluesWithAnswers(false);
        SyncClueFontSize(grid);
        grid.CheckFinished(false);
        grid.ClearSelection();
        TExportFileDialog host(*this);
        TExportDiActions actions;
        actions.GridProperties = [this] { ChangeGridProperties(); };
        actions.ClueProperties = [this] { EditClueFormat(); };
        if (!TOfficeProgram::Locate().empty())
            actions.WordPrint = [this] { WordPrintClick(); };
        TExportDi dialog(this, grid, host, main_.ExportEnvironment(), actions);
        const QScopedValueRollback<bool> busy(Busy, true);
        dialog.ShowForGrid();
    });
}

bool TCWWin::ExportWithFormat(const std::string &name, const std::string &fileName)
{
    return Reporting(this, "Export", [&] {
        TExportFileDialog host(*this);
        TExporter(*grid_, host, main_.ExportEnvironment()).ExportWithFormat(name, fileName);
    });
}

bool TCWWin::ExportWithGroup(const std::string &name, const std::string &fileName)
{
    return Reporting(this, "Export", [&] {
        TExportFileDialog host(*this);
        TExporter(*grid_, host, main_.ExportEnvironment()).ExportWithGroup(name, fileName);
    });
}
