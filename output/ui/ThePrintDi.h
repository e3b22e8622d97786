#pragma once

#include "output/PrintOptions.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QPrinter;
class TGrid;

namespace Ui {
class ThePrintDi;
}

/// Asks for the name of a printable PDF file; a name without an extension gets ".pdf". Empty
/// when the user cancels.
std::string AskPrintablePdfName(QWidget *owner);

/// The settings of a job that goes to a PDF file or the preview: those given, on the printer's
/// paper.
TPrintSettings JobSettings(TPrintSettings settings, const QPrinter &printer);

/// Writes a job as a PDF file, whole or not at all. A file that cannot be written is told to the
/// user (caption "Export") and gives false.
bool WritePrintablePdf(QWidget *owner, TGrid &grid, const TPrintOptions &options,
                       const TPrintSettings &settings, const std::string &fileName);

/// The print dialog of a puzzle window: what to print and how, saved as defaults in the
/// registry ("Print Options", "Def Num Copies", "Header A"); it prints (the caller prints on OK
/// with Options()), previews and saves the pages as PDF.
class TThePrintDi : public QDialog
{
    Q_OBJECT

public:
    TThePrintDi(QWidget *parent, QPrinter &printer, const TPrintSettings &settings);
    ~TThePrintDi() override;

    /// The grid the dialog prints; set before each showing.
    void SetGrid(TGrid &grid) { grid_ = &grid; }
    void SetSettings(const TPrintSettings &settings) { settings_ = settings; }
    const TPrintOptions &Options() const { return options_; }
    /// Fills the options from the controls: for printing with copies, print file and collation,
    /// else (preview and PDF) one copy.
    void FillPrintOptions(bool forPrinting);

    /// Asks for the PDF file's name; empty when the user cancels. Replaceable for tests.
    std::function<std::string()> AskPdfFileName;
    /// Runs the preview of the options; true when the user pressed its Print. Replaceable for
    /// tests.
    std::function<bool(const TPrintOptions &)> RunPreview;

protected:
    void showEvent(QShowEvent *event) override;

private:
    /// The check box of each bit of "Print Options".
    std::vector<std::pair<QCheckBox *, int>> optionBits() const;
    void readDefaults();
    void saveOptions();
    void printChange();
    void savePdf();
    void preview();

    std::unique_ptr<Ui::ThePrintDi> ui_;
    QPrinter &printer_;
    TPrintSettings settings_;
    TGrid *grid_ = nullptr;
    TPrintOptions options_;
};
