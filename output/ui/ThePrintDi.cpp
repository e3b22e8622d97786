/*
 * Turns the check boxes of the print dialog into TPrintOptions and hands them to a preview, a PDF
 * file or, through OK, to the caller. SetGrid comes before showing: showEvent loads the saved
 * defaults, then overrides those that do not fit the grid, and printChange settles which boxes and
 * buttons are enabled. Each output first goes through FillPrintOptions, which rebuilds options_
 * from the controls. The printer is shared with the caller, and the preview and the PDF take their
 * paper from it at the moment they run.
 */
#include "output/ui/ThePrintDi.h"

#include "common/StrConst.h"
#include "common/ui/FormHelpers.h"
#include "model/Grid.h"
#include "output/Paper.h"
#include "output/Printout.h"
#include "output/ui/PrintPrevDi.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "ui_ThePrintDi.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Belongs to SolSep, despite its name; SeparatePages has 0x80000. It is bit 30, the highest that
// leaves a 32-bit int positive.
constexpr int separatePageBit = 0x40000000;

} // namespace

TThePrintDi::TThePrintDi(QWidget *parent, QPrinter &printer, const TPrintSettings &settings)
    : QDialog(parent), ui_(std::make_unique<Ui::ThePrintDi>()), printer_(printer),
      settings_(settings)
{
    ui_->setupUi(this);
    AskPdfFileName = [this] { return AskPrintablePdfName(this); };
    RunPreview = [this](const TPrintOptions &options) {
        TPrintPrevDi preview(this, *grid_, options, JobSettings(settings_, printer_));
        return preview.exec() == QDialog::Accepted;
    };
    // clicked answers to the user alone, so boxes set by code do not run these rules; showEvent
    // calls printChange itself once it has set them.
    for (QCheckBox *box : {ui_->Puzzle, ui_->Solution, ui_->Clues})
        connect(box, &QCheckBox::clicked, this, &TThePrintDi::printChange);
    connect(ui_->FillIn, &QCheckBox::clicked, this, [this](bool checked) {
        // Clues must be cleared first: printChange clears FillIn whenever Clues is checked, and
        // would undo the click.
        if (checked)
            ui_->Clues->setChecked(false);
        printChange();
    });
    connect(ui_->NumSol, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            ui_->Solution->setChecked(true);
        printChange();
    });
    // toggled, unlike clicked, also follows setChecked, so the header controls keep up when the
    // saved defaults change the box.
    connect(ui_->Headers, &QCheckBox::toggled, this, [this](bool on) {
        ui_->EachPage->setEnabled(on);
        ui_->HeaderBox->setEnabled(on);
        ui_->HeaderLabel->setEnabled(on);
    });
    connect(ui_->SeparatePages, &QCheckBox::toggled, ui_->SolSep, &QCheckBox::setChecked);
    connect(ui_->OKBtn, &QPushButton::clicked, this, [this] {
        // Filled before accept hides the dialog, as CodeGrid and CodeSol count only while visible.
        FillPrintOptions(true);
        accept();
    });
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->Button2, &QPushButton::clicked, this, &TThePrintDi::saveOptions);
    connect(ui_->PDFBut, &QPushButton::clicked, this, &TThePrintDi::savePdf);
    connect(ui_->Button3, &QPushButton::clicked, this, &TThePrintDi::preview);
    connect(ui_->Button1, &QPushButton::clicked, this, [this] {
        QPrintDialog setup(&printer_, this);
        setup.exec();
        ui_->Collate->setEnabled(!QPrinterInfo(printer_).isNull());
    });
}

TThePrintDi::~TThePrintDi() = default;

// The bits are stored in the registry, so a changed value would misread what users have saved.
// Order matters too: checking SeparatePages also sets SolSep, so SolSep comes last and its own
// saved bit has the final word.
std::vector<std::pair<QCheckBox *, int>> TThePrintDi::optionBits() const
{
    return {
        {ui_->Puzzle, 0x20},           {ui_->Solution, 0x40},        {ui_->Clues, 0x80},
        {ui_->NumSol, 0x100},          {ui_->WithAnswers, 0x200},    {ui_->Headers, 0x400},
        {ui_->CodeGrid, 0x800},        {ui_->CodeSol, 0x1000},       {ui_->FillIn, 0x2000},
        {ui_->EachPage, 0x8000},       {ui_->Dithered, 0x40000},     {ui_->SeparatePages, 0x80000},
        {ui_->Centred, 0x100000},      {ui_->PrintToFile, 0x200000}, {ui_->Collate, 0x4000000},
        {ui_->SolSep, separatePageBit}};
}

void TThePrintDi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui_->Collate->setEnabled(!QPrinterInfo::availablePrinters().isEmpty());
    const bool clues = grid_ && grid_->HasCluesToShow();
    for (QCheckBox *box : {ui_->NumSol, ui_->Clues, ui_->WithAnswers})
        box->setEnabled(clues);
    // The saved defaults come first, so that the grid's own limits below can override them.
    readDefaults();
    if (!grid_)
        return;
    ui_->FillIn->setEnabled(!grid_->IsSudoku());
    // Without clues FillIn is cleared too, yet a word search checks it again just below.
    if (!clues)
        for (QCheckBox *box : {ui_->Clues, ui_->WithAnswers, ui_->NumSol, ui_->FillIn})
            box->setChecked(false);
    if (grid_->IsWordSearch()) {
        ui_->FillIn->setText("&Key words (words to find)");
        ui_->FillIn->setChecked(true);
    } else {
        ui_->FillIn->setText("&Fill-in words, printed by length");
    }
    // The key grid boxes appear for a coded grid, or for one that is no word search and has
    // exactly one entry in KeyWords.
    const bool keyGrids =
        grid_->IsCoded() || (!grid_->IsWordSearch() && grid_->KeyWords.size() == 1);
    ui_->CodeGrid->setVisible(keyGrids);
    ui_->CodeSol->setVisible(keyGrids);
    if (grid_->IsCoded()) {
        ui_->Clues->setChecked(false);
        ui_->WithAnswers->setChecked(false);
    } else {
        ui_->CodeSol->setChecked(false);
        ui_->CodeGrid->setChecked(false);
    }
    printChange();
}

// A missing value stops the reading: the controls not yet read keep their state.
void TThePrintDi::readDefaults()
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(ProductKey()) ||
        registry.GetDataType("Print Options") != rdInteger)
        return;
    const int bits = registry.ReadInteger("Print Options");
    for (const auto &[box, bit] : optionBits())
        box->setChecked((bits & bit) != 0);
    if (registry.GetDataType("Def Num Copies") != rdInteger)
        return;
    ui_->CopyNum->setValue(registry.ReadInteger("Def Num Copies"));
    if (registry.GetDataType("Header A") != rdInteger)
        return;
    const int header = registry.ReadInteger("Header A");
    // The stored number is not the box's index: 0 stands for item 1 and 2 for item 2. Any other
    // value, such as the 1 that saveOptions writes for item 0, leaves the box as it is.
    if (header == 0)
        ui_->HeaderBox->setCurrentIndex(1);
    else if (header == 2)
        ui_->HeaderBox->setCurrentIndex(2);
}

void TThePrintDi::saveOptions()
{
    // Checked boxes are saved even when disabled or hidden: Puzzle and Solution alone give 0x20 |
    // 0x40 = 0x60.
    int bits = 0;
    for (const auto &[box, bit] : optionBits())
        if (box->isChecked())
            bits |= bit;
    TRegistry registry;
    if (!registry.OpenKey(ProductKey(), true))
        return;
    registry.WriteInteger("Print Options", bits);
    registry.WriteInteger("Def Num Copies", ui_->CopyNum->value());
    const int index = ui_->HeaderBox->currentIndex();
    registry.WriteInteger("Header A", index == 0 ? 1 : index == 1 ? 0 : 2);
}

void TThePrintDi::printChange()
{
    const bool special = grid_ && (grid_->IsWordSearch() || grid_->IsSudoku());
    ui_->WithAnswers->setEnabled(ui_->Clues->isChecked());
    ui_->NumSol->setEnabled(ui_->Solution->isChecked() && !special);
    ui_->SolSep->setEnabled(ui_->Solution->isChecked());
    // OK needs at least one of the four parts. Clearing FillIn afterwards cannot falsify this,
    // since it happens only while Clues is checked.
    ui_->OKBtn->setEnabled(ui_->Clues->isChecked() || ui_->Solution->isChecked() ||
                           ui_->Puzzle->isChecked() || ui_->FillIn->isChecked());
    if (ui_->Clues->isChecked())
        ui_->FillIn->setChecked(false);
}

void TThePrintDi::FillPrintOptions(bool forPrinting)
{
    // Starts from a fresh TPrintOptions, so nothing from an earlier preview or PDF carries over.
    TPrintOptions o;
    o.Headers = ui_->Headers->isChecked();
    o.HeadersOnEachPage = ui_->EachPage->isChecked();
    // An empty selection is index -1, which the cast alone would turn into 255.
    o.HeaderSet = static_cast<uint8_t>(std::max(0, ui_->HeaderBox->currentIndex()));
    o.Puzzle = ui_->Puzzle->isChecked();
    o.CodeGrid = ui_->CodeGrid->isVisible() && ui_->CodeGrid->isChecked();
    o.Solution = ui_->Solution->isChecked();
    o.CodeSolution = ui_->CodeSol->isVisible() && ui_->CodeSol->isChecked();
    o.NumberedSolution = ui_->NumSol->isChecked();
    o.SolutionOnSeparatePage = ui_->SolSep->isChecked();
    o.Clues = ui_->Clues->isChecked();
    o.CluesWithAnswers = ui_->WithAnswers->isChecked();
    o.FillInWords = ui_->FillIn->isChecked();
    o.SeparatePages = ui_->SeparatePages->isChecked();
    o.HashedBlocks = ui_->Dithered->isChecked();
    o.Placement = ui_->Centred->isChecked() ? 1 : 0;
    o.Columns = 1;
    o.Copies = 1;
    if (forPrinting) {
        o.PrintToFile = ui_->PrintToFile->isChecked();
        o.Collate = ui_->Collate->isEnabled() && ui_->Collate->isChecked();
        o.Copies = ui_->CopyNum->value();
    }
    options_ = o;
}

void TThePrintDi::preview()
{
    // Filled twice: one copy for the preview, then again with copies, print file and collation for
    // the printing that follows OK.
    FillPrintOptions(false);
    if (!RunPreview(options_))
        return;
    FillPrintOptions(true);
    accept();
}

// The PDF replaces the old file only once it is written whole, so an old file that is open
// elsewhere is not lost; a file that cannot be written leaves the dialog open.
void TThePrintDi::savePdf()
{
    const std::string fileName = AskPdfFileName();
    if (fileName.empty() || !grid_)
        return;
    FillPrintOptions(false);
    // Closes with Cancel on success, since OK would make the caller print.
    if (WritePrintablePdf(this, *grid_, options_, JobSettings(settings_, printer_), fileName))
        reject();
}

std::string AskPrintablePdfName(QWidget *owner)
{
    std::string fileName;
    ChooseFileToSave(owner, "Save printable PDF", "PDF file", ".pdf", fileName, "");
    return fileName;
}

TPrintSettings JobSettings(TPrintSettings settings, const QPrinter &printer)
{
    // settings came by value, so the caller's paper is untouched.
    settings.Paper = PaperOf(printer);
    return settings;
}

bool WritePrintablePdf(QWidget *owner, TGrid &grid, const TPrintOptions &options,
                       const TPrintSettings &settings, const std::string &fileName)
{
    // Only EQvError becomes a message; other exceptions pass on to the caller.
    try {
        TPrintout(grid, options, settings).PrintToPdf(fileName);
        return true;
    } catch (const EQvError &error) {
        RunMessageBox(owner,
                      "Cannot write to file - it may be open in another program.\n\n" +
                          std::string(error.what()),
                      "Export", MB_OK | MB_ICONERROR);
        return false;
    }
}
