/*
 * Lets the user choose what a static web page shows and exports it through a TWebExporter.
 * InitStaticWebExport must run before ExportAs, since it sets grid_ and creates exporter_, which
 * ExportAs uses unchecked. Saved settings travel as one integer that packs the five check boxes
 * with the HTML options, plus a template name and a column count. The boxes depend on one another:
 * click handlers clear the choices that exclude each other, and the export button follows whether
 * anything is ticked. Export errors end in RunWebExportStep, which turns them into message boxes.
 */
#include "output/ui/ExportWebStaticDi.h"

#include "common/Exceptions.h"
#include "common/LangSet.h"
#include "common/StrConst.h"
#include "common/ui/Help.h"
#include "model/Grid.h"
#include "output/ui/HTMLOptDi.h"
#include "platform/Registry.h"
#include "ui_ExportWebStaticDi.h"

#include <QCheckBox>

namespace {

// Bits 6 to 11 of "Web page export" hold the HTML options.
int htmlBits(const THtmlOptions &o)
{
    // Links takes two bits, its bit 0 going to bit 10 and its bit 1 to bit 11; htmlOfBits reads
    // the same layout back, so the two must change together.
    return (o.FontInfo ? 1 << 6 : 0) | (o.SmallSpace ? 1 << 7 : 0) | (o.OnePara ? 1 << 8 : 0) |
           (o.MonoGifs ? 1 << 9 : 0) | ((o.Links & 1) ? 1 << 10 : 0) |
           ((o.Links & 2) ? 1 << 11 : 0);
}

THtmlOptions htmlOfBits(int bits)
{
    // The values stand in the field order of THtmlOptions, not in bit order, which is why bit 8
    // comes before bit 6. With bits = 3072 (bits 10 and 11), Links becomes 3 and the other fields
    // 0.
    return {static_cast<uint8_t>((bits >> 8) & 1), static_cast<uint8_t>((bits >> 6) & 1),
            static_cast<uint8_t>((bits >> 7) & 1), static_cast<uint8_t>((bits >> 9) & 1),
            static_cast<uint8_t>((bits >> 10) & 3)};
}

} // namespace

// An EAbort ends the step without a message and still gives false. The specific handlers stand
// before std::exception, so that an error derived from it keeps its own caption and style.
bool RunWebExportStep(QWidget *owner, const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const EAbort &) {
    } catch (const ECaptionedError &error) {
        RunMessageBox(owner, error.what(), error.Caption(), error.Style());
    } catch (const std::exception &error) {
        RunMessageBox(owner, error.what(), "Export", MB_OK | MB_ICONERROR);
    }
    return false;
}

TExportWebStaticDi::TExportWebStaticDi(QWidget *parent, const TWebDialogContext &context)
    : QDialog(parent), ui_(std::make_unique<Ui::ExportWebStaticDi>()), context_(context),
      host_(this)
{
    ui_->setupUi(this);
    SetHelpContext(*this, 5005);
    // clicked is sent for the user's clicks but not for setChecked, so loading saved options, or
    // one box clearing another, does not start these rules again.
    for (QCheckBox *box : {ui_->PuzzleBox, ui_->CluesBox, ui_->SolutionBox, ui_->NumberedBox})
        connect(box, &QCheckBox::clicked, this,
                [this, box](bool checked) { boxClicked(box, checked); });
    connect(ui_->ColumnsBox, &QCheckBox::clicked, this, &TExportWebStaticDi::columnsClicked);
    // toggled also reports changes made by setChecked, so the column count is enabled or disabled
    // even when another rule clears the box.
    connect(ui_->ColumnsBox, &QCheckBox::toggled, this, &TExportWebStaticDi::columnsChanged);
    connect(ui_->OptionsBtn, &QPushButton::clicked, this, [this] {
        if (EditHtmlOptions(this, html_))
            updateColumnsAllowed();
    });
    connect(ui_->SaveBtn, &QPushButton::clicked, this, &TExportWebStaticDi::SaveOptions);
    connect(ui_->ExportBtn, &QPushButton::clicked, this, [this] { ExportAs(); });
    connect(ui_->CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TExportWebStaticDi::~TExportWebStaticDi() = default;

std::string TExportWebStaticDi::templateFolder() const
{
    return context_.TemplateDir + "/HTML";
}

void TExportWebStaticDi::InitStaticWebExport(TGrid &grid)
{
    grid_ = &grid;
    // A wide grid starts with 4 columns; a saved "HTML col size" replaces this further down.
    if (grid.Width() > 15)
        ui_->ColumnCount->setValue(4);
    TRegistry reg;
    std::string templateName = LangSet().DefaultName;
    if (reg.OpenKeyReadOnly(ProductKey()) && reg.GetDataType("Web page export") == rdInteger) {
        const int bits = reg.ReadInteger("Web page export");
        QCheckBox *const boxes[] = {ui_->PuzzleBox, ui_->CluesBox, ui_->SolutionBox,
                                    ui_->NumberedBox, ui_->ColumnsBox};
        // Box n is stored in bit n, and bit 0 is not used. A saved 68 (64 + 4) ticks CluesBox
        // through bit 2 and sets FontInfo through bit 6.
        for (int n = 1; n <= 5; ++n)
            boxes[n - 1]->setChecked((bits & (1 << n)) != 0);
        html_ = htmlOfBits(bits);
        if (reg.GetDataType("HTML Template") == rdString)
            templateName = reg.ReadString("HTML Template");
    } else {
        html_.FontInfo = 1;
        html_.SmallSpace = 1;
    }
    if (reg.GetDataType("HTML col size") == rdInteger)
        ui_->ColumnCount->setValue(reg.ReadInteger("HTML col size"));
    if (grid.IsCoded())
        ui_->CluesBox->setText("Code &Grid");
    // Without clues to show, and outside a word search, neither way of printing clues makes sense.
    // This comes after the saved bits are applied, which could otherwise tick the boxes again.
    if (!grid.HasCluesToShow() && !grid.IsWordSearch()) {
        for (QCheckBox *box : {ui_->ColumnsBox, ui_->CluesBox}) {
            box->setChecked(false);
            box->setEnabled(false);
        }
    }
    updateColumnsAllowed();
    // Called directly because toggled is not sent when the box already had its final state, and
    // the count field would then keep its old enabled state.
    columnsChanged(ui_->ColumnsBox->isChecked());
    exporter_ = std::make_unique<TWebExporter>(host_, nullptr, grid, context_.Export);
    ListTemplates(templateFolder(), *ui_->TemplateCombo, templateName);
    updateExportButton();
}

// One-paragraph clues rule out columns, so this must run whenever html_ or grid_ changes.
// Unticking the box reaches columnsChanged through its toggled signal.
void TExportWebStaticDi::updateColumnsAllowed()
{
    const bool allowed =
        !html_.OnePara && (grid_ && (grid_->HasCluesToShow() || grid_->IsWordSearch()));
    if (!allowed)
        ui_->ColumnsBox->setChecked(false);
    ui_->ColumnsBox->setEnabled(allowed);
}

void TExportWebStaticDi::updateExportButton()
{
    bool any = false;
    for (const QCheckBox *box :
         {ui_->PuzzleBox, ui_->CluesBox, ui_->SolutionBox, ui_->NumberedBox, ui_->ColumnsBox})
        any = any || box->isChecked();
    ui_->ExportBtn->setEnabled(any);
}

// Columns exclude both the puzzle picture and the plain clues, and the two kinds of solution
// exclude each other. The last click wins; unticking needs no rule beyond refreshing the export
// button.
void TExportWebStaticDi::boxClicked(QObject *box, bool checked)
{
    if (checked && (box == ui_->PuzzleBox || box == ui_->CluesBox))
        ui_->ColumnsBox->setChecked(false);
    if (checked && box == ui_->SolutionBox)
        ui_->NumberedBox->setChecked(false);
    if (checked && box == ui_->NumberedBox)
        ui_->SolutionBox->setChecked(false);
    updateExportButton();
}

void TExportWebStaticDi::columnsClicked(bool checked)
{
    if (checked) {
        ui_->PuzzleBox->setChecked(false);
        ui_->CluesBox->setChecked(false);
    }
    updateExportButton();
}

void TExportWebStaticDi::columnsChanged(bool checked)
{
    ui_->ColumnCount->setEnabled(checked);
    ui_->ColumnsLabel->setEnabled(checked);
    updateExportButton();
}

TWebPageOptions TExportWebStaticDi::PageOptions() const
{
    TWebPageOptions options;
    options.SolutionLink = ui_->SolutionBox->isChecked();
    options.NumberedSolutionLink = ui_->NumberedBox->isChecked();
    options.Clues = ui_->CluesBox->isChecked();
    options.PuzzlePicture = ui_->PuzzleBox->isChecked();
    options.ClueColumns = ui_->ColumnsBox->isChecked();
    options.ColumnCount = ui_->ColumnCount->value();
    options.Html = html_;
    return options;
}

// Packs the boxes in the same order as InitStaticWebExport reads them. If the registry key cannot
// be opened, nothing is saved and no message appears.
void TExportWebStaticDi::SaveOptions()
{
    int bits = htmlBits(html_);
    const QCheckBox *const boxes[] = {ui_->PuzzleBox, ui_->CluesBox, ui_->SolutionBox,
                                      ui_->NumberedBox, ui_->ColumnsBox};
    for (int n = 1; n <= 5; ++n)
        if (boxes[n - 1]->isChecked())
            bits |= 1 << n;
    TRegistry reg;
    if (!reg.OpenKey(ProductKey(), true))
        return;
    reg.WriteInteger("Web page export", bits);
    reg.WriteString("HTML Template", ui_->TemplateCombo->currentText().toStdString());
    reg.WriteInteger("HTML col size", ui_->ColumnCount->value());
}

void TExportWebStaticDi::ExportAs(std::string pageFile)
{
    RunWebExportStep(this, [&] {
        pageFile = ChoosePageFile(this, *grid_, context_.HtmlExt, pageFile, "Web Folder",
                                  "Save this folder as the default for exporting web pages?");
        // No file was chosen: the step ends normally without writing a page.
        if (pageFile.empty())
            return;
        const std::string templateFile =
            templateFolder() + "/" + ui_->TemplateCombo->currentText().toStdString() + ".html";
        exporter_->ExportPage(templateFile, pageFile, false, PageOptions(), false);
    });
}
