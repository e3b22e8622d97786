/*
 * Runs the worksheet dialog: it turns the state of the widgets into worksheet choices and sends
 * the puzzle to the printer, a PDF file or the office program. The constructor fills the
 * replaceable function members and wires the buttons; showEvent then loads the saved choices, so
 * replacements must be in place before the dialog is shown. Every job reads the choices from the
 * widgets again, so nothing has to be kept in step while the user clicks. Printing stores the
 * options and accepts, a written PDF closes the dialog as rejected, and the office actions leave
 * it open.
 */
#include "output/ui/WordPrintDi.h"

#include "common/OSProcs.h"
#include "common/StrConst.h"
#include "common/ui/Help.h"
#include "model/Grid.h"
#include "output/ClueListFormatter.h"
#include "output/GridRendering.h"
#include "output/WebTemplate.h"
#include "output/ui/PrintPrevDi.h"
#include "output/ui/ThePrintDi.h"
#include "platform/MessageBox.h"
#include "ui_WordPrintDi.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <filesystem>

namespace {

// The template entry that stands for none: the word processor's own defaults.
constexpr char NormalTemplate[] = "Normal";

// The wait cursor while the office program lays out the worksheet, gone however that ends.
class TWaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away one that somebody else had set.
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// The printer's paper with the program's margins.
TWorksheetPage WorksheetPage(const QPrinter &printer, const TPrintSettings &settings)
{
    // The full sheet, not the printable area, in millimetres; the page counts in hundredths, so A4
    // gives 21000 x 29700. A printer without a usable paper size leaves the page's default width
    // and height.
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    TWorksheetPage page;
    if (paper.width() > 0 && paper.height() > 0) {
        page.Width = static_cast<int>(paper.width() * 100);
        page.Height = static_cast<int>(paper.height() * 100);
    }
    // The margins come from the program's settings, not from the printer's page layout, and are
    // copied without conversion.
    page.Left = settings.LeftMargin;
    page.Right = settings.RightMargin;
    page.Top = settings.TopMargin;
    page.Bottom = settings.BottomMargin;
    return page;
}

} // namespace

// The grid and the printer are held by reference and must outlive the dialog, while the settings
// are copied. The folder is set before officeDefaults runs, which builds the profile path from it.
TWordPrintDi::TWordPrintDi(QWidget *parent, TGrid &grid, QPrinter &printer,
                           const TPrintSettings &settings, std::string officeProgram)
    : QDialog(parent), DocumentFolder(GetSpecialFolder(13) + "/" + ProductName() + "/Worksheets"),
      ui_(std::make_unique<Ui::WordPrintDi>()), grid_(grid), printer_(printer), settings_(settings)
{
    ui_->setupUi(this);
    SetHelpContext(*this, 5017);
    Page = WorksheetPage(printer, settings);
    HasPrinter = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };
    AskPdfFileName = [this] { return AskPrintablePdfName(this); };
    // The job settings are made when the preview runs, so a printer changed through the setup
    // button is taken into account.
    RunPreview = [this](const TPrintOptions &options) {
        TPrintPrevDi preview(this, grid_, options, JobSettings(settings_, printer_));
        return preview.exec() == QDialog::Accepted;
    };
    officeDefaults(officeProgram);
    connectRules();
    connect(ui_->PrintBut, &QPushButton::clicked, this, &TWordPrintDi::print);
    connect(ui_->PrevPrint, &QPushButton::clicked, this, [this] { preview(false); });
    // The setup dialog works on the caller's printer itself. The paper may have changed, so the
    // page is read again, which replaces a Page set from outside.
    connect(ui_->SetupBut, &QPushButton::clicked, this, [this] {
        QPrintDialog setup(&printer_, this);
        setup.exec();
        Page = WorksheetPage(printer_, settings_);
        ui_->Collate->setEnabled(!QPrinterInfo(printer_).isNull());
    });
    connect(ui_->PDFPrev, &QPushButton::clicked, this, [this] { preview(true); });
    connect(ui_->PDFBut, &QPushButton::clicked, this, &TWordPrintDi::savePdf);
    connect(ui_->PreviewBut, &QPushButton::clicked, this,
            [this] { officeAction(TOfficeAction::View); });
    connect(ui_->WordPrintBut, &QPushButton::clicked, this,
            [this] { officeAction(TOfficeAction::Print); });
    connect(ui_->ExportBut, &QPushButton::clicked, this,
            [this] { officeAction(TOfficeAction::Edit); });
    connect(ui_->SaveBut, &QPushButton::clicked, this, [this] { SaveWorksheetChoices(choices()); });
    connect(ui_->CloseBut, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the unique_ptr can delete the form only where its generated class is
// complete.
TWordPrintDi::~TWordPrintDi() = default;

// Without an office program its action is not offered.
void TWordPrintDi::officeDefaults(const std::string &officeProgram)
{
    // The explicit hiding is also the flag for "no office program": showEvent and showChoices test
    // isHidden(), which, unlike isVisible(), does not depend on the dialog being on screen.
    ui_->ActionWord->setVisible(!officeProgram.empty());
    const std::string profile = DocumentFolder + "/office-profile";
    // Each count overwrites the same trial file. The folder must exist by then; officeAction
    // creates it before it builds the document.
    CountPages = [this, officeProgram, profile](const std::string &rtf) {
        const std::string file = DocumentFolder + "/trial.rtf";
        WritePictureFile(file, rtf);
        return TOfficeProgram(officeProgram, profile).CountPages(file);
    };
    OpenInOffice = [officeProgram, profile](const std::string &document, TOfficeAction action) {
        TOfficeProgram(officeProgram, profile).Open(document, action);
    };
    ListTemplates = [] {
        return TOfficeProgram::ListTemplates(TOfficeProgram::UserTemplateFolder());
    };
    // The profile beside the documents, wherever the documents are kept by then.
    ApplyTemplate = [this, officeProgram](const std::string &templateName, const std::string &body,
                                          const std::string &document) {
        // Only the last part of the name is used, so "a/b" means "b.ott" in the user's template
        // folder.
        const std::string file = TOfficeProgram::UserTemplateFolder() + "/" +
                                 std::filesystem::path(templateName).filename().string() + ".ott";
        TOfficeProgram(officeProgram, DocumentFolder + "/office-profile")
            .ApplyTemplate(file, body, document);
    };
}

// The word processor's templates, "Normal" (none) among them; the remembered one is chosen
// while it is there.
void TWordPrintDi::listTemplates(const std::string &remembered)
{
    std::vector<std::string> names = ListTemplates();
    if (std::find(names.begin(), names.end(), NormalTemplate) == names.end())
        names.push_back(NormalTemplate);
    // The sort goes by character codes, capitals before small letters, so "Normal" has no fixed
    // place and must be looked up by its text.
    std::sort(names.begin(), names.end());
    ui_->Tems->clear();
    for (const std::string &name : names)
        ui_->Tems->addItem(QString::fromStdString(name));
    // findText gives -1 for a template that is gone; "Normal" was added above if it was missing,
    // so the fallback always finds an entry.
    const int chosen = ui_->Tems->findText(QString::fromStdString(remembered));
    ui_->Tems->setCurrentIndex(
        chosen >= 0 ? chosen : ui_->Tems->findText(QString::fromLatin1(NormalTemplate)));
}

// The document made from the chosen template, or the rich-text document itself for "Normal".
std::string TWordPrintDi::templateDocument(const std::string &rtfDocument)
{
    // The text is empty when the list was never filled, which counts as "Normal".
    const std::string chosen = ui_->Tems->currentText().toStdString();
    if (chosen.empty() || chosen == NormalTemplate)
        return rtfDocument;
    // Only the last extension is replaced: "Quiz 1.2.rtf" becomes "Quiz 1.2.odt" beside it.
    const std::string document =
        std::filesystem::path(rtfDocument).replace_extension(".odt").string();
    ApplyTemplate(chosen, rtfDocument, document);
    return document;
}

// Each pair of boxes keeps one rule, that the second is on only while the first is. Switching the
// first off clears the second, and switching the second on sets the first. The two handlers cannot
// chase each other, since each acts on the opposite change.
void TWordPrintDi::connectRules()
{
    connect(ui_->NumColumns, &QSpinBox::valueChanged, this, &TWordPrintDi::columnsChanged);
    connect(ui_->DoHeads, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            ui_->HeadB->setChecked(false);
    });
    connect(ui_->HeadB, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ui_->DoHeads->setChecked(true);
    });
    connect(ui_->SolPage, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            ui_->NumSolPage->setChecked(false);
    });
    connect(ui_->NumSolPage, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ui_->SolPage->setChecked(true);
    });
    // The clicked signal comes from the user only, not from setChecked, so code that sets an
    // action button has to call actionButsClick itself, as showEvent does.
    for (QRadioButton *button : {ui_->ActionPrint, ui_->ActionPdf, ui_->ActionWord})
        connect(button, &QRadioButton::clicked, this, &TWordPrintDi::actionButsClick);
}

// The layout buttons may both be off: the clues then stand beside the grid without wrapping.
void TWordPrintDi::setLayout(bool wrap, bool below)
{
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so the exclusiveness is
    // lifted while both are set. When both are asked for, "below" wins.
    ui_->WrapBox->setAutoExclusive(false);
    ui_->BelowOnly->setAutoExclusive(false);
    ui_->WrapBox->setChecked(wrap && !below);
    ui_->BelowOnly->setChecked(below);
    ui_->WrapBox->setAutoExclusive(true);
    ui_->BelowOnly->setAutoExclusive(true);
}

// A single column has nothing to wrap or fit, so both choices are cleared and disabled, while
// "below" is kept. They do not come back by themselves: going from 3 columns to 1 and then to 2
// leaves both enabled but off.
void TWordPrintDi::columnsChanged(int columns)
{
    const bool several = columns > 1;
    ui_->WrapBox->setEnabled(several);
    ui_->PageFit->setEnabled(several);
    if (several)
        return;
    setLayout(false, ui_->BelowOnly->isChecked());
    ui_->PageFit->setChecked(false);
}

// Loads the saved choices at each showing and then corrects them for what is available. The order
// counts: a saved Office action without an office program becomes Print, and without a printer
// that becomes Pdf.
void TWordPrintDi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    TWorksheetChoices saved;
    ReadWorksheetChoices(saved);
    if (OpenForWord)
        saved.Action = TWorksheetAction::Office;
    if (saved.Action == TWorksheetAction::Office && ui_->ActionWord->isHidden())
        saved.Action = TWorksheetAction::Print;
    showChoices(saved);
    // This must follow showChoices, which would otherwise set the hidden boxes again from the
    // saved choices. A word search always uses the word list.
    if (grid_.IsWordSearch()) {
        ui_->NumSolPage->setChecked(false);
        ui_->NumSolPage->hide();
        ui_->FillIn->setText("&Key words (words to find)");
        ui_->FillIn->setChecked(true);
        ui_->PrintClues->hide();
    }
    const bool printer = HasPrinter();
    ui_->Collate->setEnabled(printer);
    ui_->ActionPrint->setEnabled(printer);
    ui_->PDFPrev->setEnabled(printer);
    ui_->WordPrintBut->setEnabled(printer);
    if (!printer && ui_->ActionPrint->isChecked())
        ui_->ActionPdf->setChecked(true);
    // The buttons were set by code, which emits no clicked signal, so the matching page is brought
    // up here.
    actionButsClick();
}

// Puts the choices into the widgets while the rules of connectRules are active. Saved choices that
// break a rule are mended on the way: HeaderB without Header ends with both boxes on, because
// checking HeadB checks DoHeads.
void TWordPrintDi::showChoices(const TWorksheetChoices &c)
{
    setLayout(c.Wrap, c.BelowOnly);
    ui_->PageFit->setChecked(c.PageFit);
    ui_->NumColumns->setValue(c.Columns);
    // The spin box signals only a changed value, so the column rule is applied here for the case
    // that the number was already showing.
    columnsChanged(c.Columns);
    ui_->DoHeads->setChecked(c.Header);
    ui_->HeadB->setChecked(c.HeaderB);
    (c.FillIn ? ui_->FillIn : ui_->PrintClues)->setChecked(true);
    ui_->SolPage->setChecked(c.SolutionPage);
    ui_->NumSolPage->setChecked(c.NumberedSolution);
    ui_->Collate->setChecked(c.Collate);
    ui_->PrintToFile->setChecked(c.PrintToFile);
    // The action's numeric value is the index, so this order must follow the enumerators of
    // TWorksheetAction.
    QRadioButton *const actions[] = {ui_->ActionPrint, ui_->ActionPdf, ui_->ActionWord};
    actions[static_cast<int>(c.Action)]->setChecked(true);
    if (!ui_->ActionWord->isHidden())
        listTemplates(c.Template);
}

TWorksheetChoices TWordPrintDi::choices() const
{
    TWorksheetChoices c;
    c.Columns = ui_->NumColumns->value();
    c.Wrap = ui_->WrapBox->isChecked();
    c.Header = ui_->DoHeads->isChecked();
    c.PageFit = ui_->PageFit->isChecked();
    c.BelowOnly = ui_->BelowOnly->isChecked();
    c.FillIn = ui_->FillIn->isChecked();
    c.SolutionPage = ui_->SolPage->isChecked();
    c.NumberedSolution = ui_->NumSolPage->isChecked();
    c.Collate = ui_->Collate->isChecked();
    c.PrintToFile = ui_->PrintToFile->isChecked();
    c.HeaderB = ui_->HeadB->isChecked();
    c.Action = action();
    // An empty combo, as when no office program is offered, keeps the default template name of the
    // choices.
    if (!ui_->Tems->currentText().isEmpty())
        c.Template = ui_->Tems->currentText().toStdString();
    return c;
}

// Print is the answer whenever neither of the other two buttons is checked.
TWorksheetAction TWordPrintDi::action() const
{
    if (ui_->ActionWord->isChecked())
        return TWorksheetAction::Office;
    return ui_->ActionPdf->isChecked() ? TWorksheetAction::Pdf : TWorksheetAction::Print;
}

void TWordPrintDi::actionButsClick()
{
    const TWorksheetAction chosen = action();
    ui_->DoHeads->setText(chosen == TWorksheetAction::Office ? "Include main &header"
                                                             : "Include headers");
    const std::pair<QWidget *, TWorksheetAction> pages[] = {
        {ui_->PrintPage, TWorksheetAction::Print},
        {ui_->PdfPage, TWorksheetAction::Pdf},
        {ui_->WordPage, TWorksheetAction::Office}};
    for (const auto &[page, pageAction] : pages) {
        page->setVisible(pageAction == chosen);
        page->setEnabled(pageAction == chosen);
    }
}

// Collate, copies and print-to-file are added from the widgets on top of the options made from the
// choices. The number of copies is not part of the choices, so it is not saved with them.
// Accepting comes last, since the caller then prints Options().
void TWordPrintDi::print()
{
    SyncClueFontSize(grid_);
    options_ = WorksheetPrintOptions(choices());
    options_.Collate = ui_->Collate->isChecked();
    options_.Copies = ui_->CopyNum->value();
    options_.PrintToFile = ui_->PrintToFile->isChecked();
    accept();
}

// Closing the preview without its Print button returns to the dialog. Otherwise the job is built
// again from the widgets, as if the direct button had been pressed.
void TWordPrintDi::preview(bool thenPdf)
{
    if (!RunPreview(WorksheetPrintOptions(choices())))
        return;
    if (thenPdf)
        savePdf();
    else
        print();
}

// A file that cannot be written leaves the dialog open.
void TWordPrintDi::savePdf()
{
    const std::string fileName = AskPdfFileName();
    // No name means the user cancelled; the dialog stays open.
    if (fileName.empty())
        return;
    SyncClueFontSize(grid_);
    // Closes with reject although the file was written, because accepting would make the caller
    // print as well.
    if (WritePrintablePdf(this, grid_, WorksheetPrintOptions(choices()),
                          JobSettings(settings_, printer_), fileName))
        reject();
}

// Writes the worksheet as rich text, turns it into a template's document if one is chosen, and
// opens the result. An exception from any step ends in a message box with the dialog still open.
void TWordPrintDi::officeAction(TOfficeAction officeAction)
{
    try {
        // Declared inside the try block, so the normal cursor is back before the handler shows its
        // message.
        const TWaitCursor wait;
        std::filesystem::create_directories(DocumentFolder);
        TWorksheetSources sources{
            Page, {settings_.NoClueText}, settings_.DefaultHeaders, CountPages};
        const std::string name = SafeFileName(GetPuzzleName(grid_));
        // A puzzle without a usable name gives "Worksheet.rtf". The same name gives the same file,
        // so a later run overwrites the earlier document.
        const std::string document =
            DocumentFolder + "/" + (name.empty() ? "Worksheet" : name) + ".rtf";
        WritePictureFile(document, BuildWorksheetDocument(grid_, choices(), sources));
        OpenInOffice(templateDocument(document), officeAction);
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), "Print/Export Worksheet", MB_OK | MB_ICONERROR);
    }
}
