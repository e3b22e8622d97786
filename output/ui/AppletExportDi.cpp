/*
 * Turns the choices made in the interactive-puzzle dialog into applet settings and passes them to
 * a TWebExporter, which writes either a page or the XML that is uploaded. The shared state is
 * props_: loadDefaults or a template's .set file fills it, AppPropsToDialog shows it,
 * DialogToAppProps reads the controls back into it, and the exporter holds its address.
 * InitAppletExport has to run before an export or a save, because it sets the grid, the mode and
 * the exporter. UpdateAppletOptionStates then fits the controls to the puzzle after they have been
 * filled. A template's own settings take precedence over the saved defaults in page mode and are
 * not read in upload mode.
 */
#include "output/ui/AppletExportDi.h"

#include "common/Exceptions.h"
#include "common/OSProcs.h"
#include "common/StrConst.h"
#include "common/StreamUtils.h"
#include "common/TextUtils.h"
#include "common/ui/Help.h"
#include "common/ui/HintDlg.h"
#include "model/Grid.h"
#include "output/HttpThread.h"
#include "output/JavaExportDefaults.h"
#include "output/WebTemplate.h"
#include "output/WorksheetPdf.h"
#include "output/ui/ConnectionDi.h"
#include "output/ui/ExportWebStaticDi.h"
#include "output/ui/HTMLOptDi.h"
#include "output/ui/JavaProp.h"
#include "output/ui/UploadWaitDi.h"
#include "output/ui/WebAdminDi.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"
#include "ui_AppletExportDi.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <algorithm>
#include <filesystem>

namespace {

// The error_code overload does not throw on a file system error, so a path that cannot be examined
// counts as missing.
bool exists(const std::string &file)
{
    std::error_code error;
    return std::filesystem::exists(file, error);
}

void removeQuietly(const std::string &file)
{
    std::error_code error;
    std::filesystem::remove(file, error);
}

// A template's settings beside it: a few lines, read only when they are a file of such a size.
std::string readTemplateSettings(const std::string &file)
{
    // 1024 * 1024 is 1,048,576 bytes; the text passed below is the message for a file beyond that.
    constexpr int64_t MaxTemplateSettingsBytes = 1024 * 1024;
    return ReadBoundedFile(file, MaxTemplateSettingsBytes,
                           "The template settings " + file + " are too large");
}

// Removes the files however the upload ends.
struct TemporaryFiles
{
    std::vector<std::string> Names;
    // Runs on a normal return and during an exception alike. It relies on removeQuietly not
    // reporting errors by exception, since a throw from a destructor would end the program.
    ~TemporaryFiles()
    {
        for (const std::string &name : Names)
            removeQuietly(name);
    }
};

} // namespace

// The context is copied into the dialog. exporter_ is declared after props_ and host_, both of
// which it is given, so it is destroyed before them; keep that order in the class.
TAppletExportDi::TAppletExportDi(QWidget *parent, const TWebDialogContext &context)
    : QDialog(parent), ui_(std::make_unique<Ui::AppletExportDi>()), context_(context), host_(this)
{
    ui_->setupUi(this);
    AddHelpButton(*this, 5004, *ui_->CloseBtn);
    connectControls();
}

// Defined here because the class declaration only knows Ui::AppletExportDi by name, and unique_ptr
// needs the complete type to delete it.
TAppletExportDi::~TAppletExportDi() = default;

// The position in this list is the bit number in props_.Buttons: JReveal is bit 0 (1), JSubmit bit
// 2 (4), JTimer bit 8 (256). Reordering the list would change the meaning of settings already
// stored, so a new box belongs at the end.
std::vector<QCheckBox *> TAppletExportDi::buttonBoxes() const
{
    return {ui_->JReveal, ui_->JCheck,     ui_->JSubmit,    ui_->JSave, ui_->JRevert,
            ui_->JSolBut, ui_->JRevealLet, ui_->JPencilBut, ui_->JTimer};
}

std::string TAppletExportDi::javaFolder() const
{
    return context_.TemplateDir + "/Java";
}

// With "Plain" chosen this gives TemplateDir + "/Java/Plain". Callers append ".html" for the
// template and ".set" for its settings.
std::string TAppletExportDi::TemplateBasePath() const
{
    return javaFolder() + "/" + ui_->TemplateCombo->currentText().toStdString();
}

// Rules between boxes hang on clicked, which setChecked does not emit, so filling the controls
// from props_ does not set them off. Signals that must also follow changes made by the program use
// toggled or currentTextChanged instead.
void TAppletExportDi::connectControls()
{
    for (QCheckBox *box :
         {ui_->JReveal, ui_->JCheck, ui_->JSolBut, ui_->JRevealLet, ui_->JPencilBut})
        connect(box, &QCheckBox::clicked, this, &TAppletExportDi::solutionButtonClicked);
    // The reverse of solutionButtonClicked: without the solution in the page, the four buttons
    // that depend on it are cleared. JPencilBut is left as it is.
    connect(ui_->JIncSol, &QCheckBox::clicked, this, [this](bool checked) {
        if (!checked)
            for (QCheckBox *box : {ui_->JReveal, ui_->JCheck, ui_->JSolBut, ui_->JRevealLet})
                box->setChecked(false);
    });
    connect(ui_->JIClues, &QCheckBox::toggled, ui_->JClueSize, &QWidget::setEnabled);
    connect(ui_->NoneRadio, &QRadioButton::clicked, this, [this] { checkingChosen(0); });
    connect(ui_->MarkRadio, &QRadioButton::clicked, this, [this] { checkingChosen(1); });
    connect(ui_->SubmitRadio, &QRadioButton::clicked, this, [this] { checkingChosen(2); });
    // This signal is also emitted when the program changes the text, which is why the list is
    // refilled under a QSignalBlocker and why CopyTemplate gets its settings refreshed just by
    // selecting the new name.
    connect(ui_->TemplateCombo, &QComboBox::currentTextChanged, this,
            [this] { TemplateChanged(); });
    ui_->TemplateCombo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->TemplateCombo, &QWidget::customContextMenuRequested, this,
            &TAppletExportDi::showTemplateMenu);
    // The mode is looked up at the click, because the connections are made in the constructor,
    // before InitAppletExport has set upload_.
    connect(ui_->ExportBtn, &QPushButton::clicked, this, [this] {
        if (upload_)
            UploadPuzzle();
        else
            ExportPage();
    });
    connect(ui_->AppletOptionsBtn, &QPushButton::clicked, this, &TAppletExportDi::appletOptions);
    for (const auto &[button, edit] : {std::pair{ui_->GridPropBtn, context_.GridProperties},
                                       {ui_->CluePropBtn, context_.ClueProperties}}) {
        // A caller that supplies no editing function gets no button for it.
        button->setVisible(static_cast<bool>(edit));
        // The lambda keeps its own copy of the function, since the pairs of the loop are gone once
        // connectControls returns.
        connect(button, &QPushButton::clicked, this,
                [this, edit = edit] { editPuzzleSettings(edit); });
    }
    connect(ui_->HtmlOptionsBtn, &QPushButton::clicked, this,
            [this] { EditHtmlOptions(this, props_.HtmlOpts); });
    connect(ui_->SaveDefaultBtn, &QPushButton::clicked, this,
            &TAppletExportDi::SaveOptionsAsDefault);
    connect(ui_->SaveTemplateBtn, &QPushButton::clicked, this,
            &TAppletExportDi::SaveOptionsInTemplate);
    connect(ui_->GetSolutionBtn, &QPushButton::clicked, this, &TAppletExportDi::getSolution);
    connect(ui_->ConnectionsBut, &QPushButton::clicked, this, [this] {
        if (!context_.Proxy)
            return;
        // The dialog edits a copy, so cancelling it leaves the proxy settings untouched.
        TConnectionDi dialog(this, *context_.Proxy, context_.Keeping);
        if (dialog.exec() == QDialog::Accepted)
            *context_.Proxy = dialog.Proxy();
    });
    connect(ui_->WebAdminBut, &QPushButton::clicked, this, &TAppletExportDi::WebAdminButClick);
    connect(ui_->CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TAppletExportDi::WebAdminButClick()
{
    TWebAdminDi dialog(this, context_);
    dialog.exec();
    // The user name may have changed while the dialog was open, so the button is judged again and
    // disabled when there is no name left.
    ui_->WebAdminBut->setEnabled(context_.Account && !context_.Account->UserName.empty());
}

// Works in one direction: a checked button that needs the solution switches JIncSol on, but
// unchecking the last of them does not switch it off. A click on JPencilBut arrives here too, yet
// does not count by itself.
void TAppletExportDi::solutionButtonClicked()
{
    for (const QCheckBox *box : {ui_->JReveal, ui_->JCheck, ui_->JSolBut, ui_->JRevealLet})
        if (box->isChecked())
            ui_->JIncSol->setChecked(true);
}

// The index is 0 for NoneRadio, 1 for MarkRadio and 2 for SubmitRadio. JSubmit is hidden in upload
// mode, so this is what keeps its bit in props_.Buttons in step with the choice.
void TAppletExportDi::checkingChosen(int index)
{
    ui_->JSubmit->setChecked(index != 0);
}

// The order matters: grid_ and upload_ come first because the steps below read them, and the
// defaults are loaded before the template list, which needs templateName_ for its selection.
void TAppletExportDi::InitAppletExport(TGrid &grid, bool upload)
{
    grid_ = &grid;
    upload_ = upload;
    ui_->ClueURLs->setVisible(HasClueHintUrls(grid));
    // The upload sends its own page; what only a page of files has is hidden. The account's
    // administration is offered once there is an account to administer.
    ui_->WebAdminBut->setVisible(upload && context_.Account && !context_.Account->UserName.empty());
    ui_->LegacyBox->setVisible(!upload);
    ui_->ConnectionsBut->setVisible(upload);
    ui_->CheckGroup->setVisible(upload);
    ui_->JSubmit->setVisible(!upload);
    for (QWidget *widget :
         {static_cast<QWidget *>(ui_->JTextClues), static_cast<QWidget *>(ui_->Zipped),
          static_cast<QWidget *>(ui_->HtmlOptionsBtn), static_cast<QWidget *>(ui_->TemplateCombo),
          static_cast<QWidget *>(ui_->TemplateLabel), static_cast<QWidget *>(ui_->GetSolutionBtn),
          static_cast<QWidget *>(ui_->SaveTemplateBtn), static_cast<QWidget *>(ui_->JSol),
          static_cast<QWidget *>(ui_->JSolNum)})
        widget->setVisible(!upload);
    if (upload) {
        ui_->ExportBtn->setText("Upload to web");
        ui_->TopLabel->setText("Select options to upload directly to the web.");
        ui_->CheckGroup->setToolTip(
            "Mark allows the solver to see how many solution they have correct\rSubmit collects "
            "information from solvers so you can see how they did.");
    }
    // The exporter gets the address of props_, not a copy, so it sees later changes without being
    // rebuilt. The other side of this is that DialogToAppProps must have run before the exporter
    // is asked to write.
    exporter_ = std::make_unique<TWebExporter>(host_, &props_, grid, context_.Export);
    loadDefaults();
    {
        // Filling the list changes its text, and without the blocker TemplateChanged would run on
        // half-filled lists. It is called once by hand below.
        const QSignalBlocker quiet(ui_->TemplateCombo);
        ListTemplates(javaFolder(), *ui_->TemplateCombo, templateName_);
    }
    TemplateChanged();
    UpdateAppletOptionStates();
}

// Replaces props_ and templateName_ and shows the result, so unsaved choices in the dialog are
// lost. It does not touch the template list itself; the callers that need the list to follow
// refill it.
void TAppletExportDi::loadDefaults()
{
    TRegistry reg;
    TJavaExportDefaults defaults;
    // When the settings key cannot be opened, the built-in defaults for this grid are used, so the
    // dialog still opens with usable values.
    if (reg.OpenKey(ProductKey(), true))
        defaults = LoadJavaExportDefaults(reg, *grid_, logicalDpiX());
    else
        defaults = BuiltInJavaExportDefaults(*grid_, logicalDpiX());
    props_ = defaults.Props;
    templateName_ = defaults.TemplateName;
    QRadioButton *const checking[] = {ui_->NoneRadio, ui_->MarkRadio, ui_->SubmitRadio};
    // The stored number is clamped before it is used as an array index: 7 selects SubmitRadio and
    // -1 selects NoneRadio.
    checking[std::clamp(defaults.WebSubmit, 0, 2)]->setChecked(true);
    // Reads props_.UseMaxSize, so props_ must already hold the new defaults. A stored V7Applet
    // counts only where the puzzle allows the legacy applet.
    const bool legacyAllowed = !grid_->IsWordSearch() && CountClueSquares(*grid_) == 0 &&
                               !grid_->HasPictures() && grid_->Pictures.empty() &&
                               !props_.UseMaxSize;
    ui_->LegacyBox->setEnabled(legacyAllowed);
    ui_->LegacyBox->setChecked(legacyAllowed && defaults.V7Applet);
    AppPropsToDialog();
}

// For example, a Buttons value of 5 has bits 0 and 2 set and checks JReveal and JSubmit; a
// ClueType of 3 checks both JIClues and JTextClues. The limits set by the puzzle are not applied
// here, so UpdateAppletOptionStates has to follow.
void TAppletExportDi::AppPropsToDialog()
{
    const std::vector<QCheckBox *> buttons = buttonBoxes();
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setChecked((props_.Buttons & (1 << i)) != 0);
    ui_->JIncSol->setChecked(props_.IncludeSolution);
    ui_->JIClues->setChecked((props_.ClueType & 1) != 0);
    ui_->JTextClues->setChecked((props_.ClueType & 2) != 0);
    // Set directly because toggled is not emitted when JIClues already had the right state.
    ui_->JClueSize->setEnabled(ui_->JIClues->isChecked());
    const std::pair<QCheckBox *, uint8_t> flags[] = {{ui_->JSol, efSolutionLink},
                                                     {ui_->JSolNum, efNumberedSolutionLink},
                                                     {ui_->ClueURLs, efHintUrls},
                                                     {ui_->Zipped, efZipped},
                                                     {ui_->JPDF, efPdfLink}};
    for (const auto &[box, flag] : flags)
        box->setChecked((props_.ExportFlags & flag) != 0);
    ui_->JSqSize->setValue(props_.SquareSize);
    ui_->JClueSize->setValue(props_.ClueFontSize);
}

// Only the fields with a control in this dialog are overwritten. The others, such as HtmlOpts and
// what TJavaProp edits, keep the values they have in props_.
void TAppletExportDi::DialogToAppProps()
{
    const std::vector<QCheckBox *> buttons = buttonBoxes();
    props_.Buttons = 0;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            props_.Buttons |= 1 << i;
    props_.IncludeSolution = ui_->JIncSol->isChecked();
    // InteractiveClues also requires the box to be enabled, whereas ClueType below goes by the
    // check mark alone.
    props_.InteractiveClues = ui_->JIClues->isChecked() && ui_->JIClues->isEnabled();
    props_.ClueType = static_cast<uint8_t>((ui_->JIClues->isChecked() ? 1 : 0) |
                                           (ui_->JTextClues->isChecked() ? 2 : 0));
    // The flags are rebuilt from nothing, so an unchecked box clears its bit. Visible numbers have
    // no control here, and their bit is carried over from NumbersVisible.
    uint8_t flags = efAlwaysSet | (props_.NumbersVisible ? efNumbersVisible : 0);
    const std::pair<QCheckBox *, uint8_t> boxes[] = {{ui_->JSol, efSolutionLink},
                                                     {ui_->JSolNum, efNumberedSolutionLink},
                                                     {ui_->ClueURLs, efHintUrls},
                                                     {ui_->Zipped, efZipped},
                                                     {ui_->JPDF, efPdfLink}};
    for (const auto &[box, flag] : boxes)
        if (box->isChecked())
            flags |= flag;
    props_.ExportFlags = flags;
    props_.SquareSize = ui_->JSqSize->value();
    props_.ClueFontSize = ui_->JClueSize->value();
}

// May be called repeatedly: it first decides anew whether JIClues is enabled, as the clue order
// can change through the clue properties, and then takes options away. Boxes passed to disable are
// unchecked as well, so a hidden reason cannot leave them set in props_.
void TAppletExportDi::UpdateAppletOptionStates()
{
    const TGrid &g = *grid_;
    const TClueOrder order = g.ClueSettings.ClueProps.ClueOrder;
    // In any other clue order the clues cannot be interactive, and further down the text clues are
    // switched on in their place.
    const bool listed = order == coNormal || order == coByPosition;
    const bool codedOrSudoku = g.IsCoded() || g.IsSudoku();
    ui_->JIClues->setEnabled(g.IsWordSearch() || (!g.IsCoded() && listed));
    const auto disable = [](QCheckBox *box) {
        box->setChecked(false);
        box->setEnabled(false);
    };
    if (codedOrSudoku)
        for (QCheckBox *box : {ui_->JReveal, ui_->JCheck, ui_->JTextClues})
            disable(box);
    if (g.IsWordSearch())
        for (QCheckBox *box : {ui_->JRevealLet, ui_->JPencilBut})
            disable(box);
    if (g.IsWordSearch() || CountClueSquares(g) > 0 || g.HasPictures() || !g.Pictures.empty())
        disable(ui_->LegacyBox);
    if (codedOrSudoku || (!g.IsWordSearch() && !listed) ||
        (!g.IsWordSearch() && !g.HasCluesToShow()))
        disable(ui_->JIClues);
    // A Sudoku less than 10 cells wide gets squares of at least 25; a larger one keeps its size.
    if (g.IsSudoku() && ui_->JSqSize->value() < 25 && g.Width() < 10)
        ui_->JSqSize->setValue(25);
    // Sizes below 40 jump to 50 rather than to the limit: 39 becomes 50, while 40 stays 40.
    if (CountClueSquares(g) > 0 && ui_->JSqSize->value() < 40)
        ui_->JSqSize->setValue(50);
    if (!listed && !g.IsCoded())
        ui_->JTextClues->setChecked(true);
    // Comes after the rule that switches the text clues on, so in upload mode they end up off
    // whatever the clue order.
    if (upload_) {
        ui_->Zipped->setChecked(true);
        ui_->JTextClues->setChecked(false);
    }
    ui_->JClueSize->setEnabled(ui_->JIClues->isChecked());
}

// hasTemplateSettings_ records whether props_ came from a .set file, which decides what a change
// to a template without one has to do.
void TAppletExportDi::TemplateChanged()
{
    const std::string settingsFile = TemplateBasePath() + ".set";
    if (!upload_ && exists(settingsFile)) {
        // The file is read and parsed before the assignment, so a failure in either leaves props_
        // unchanged, and read is then false.
        const bool read = RunWebExportStep(
            this, [&] { props_ = LoadAppletSettings(readTemplateSettings(settingsFile)); });
        hasTemplateSettings_ = read;
        if (read) {
            AppPropsToDialog();
            UpdateAppletOptionStates();
            return;
        }
    }
    // The defaults are reloaded only when the values shown belonged to the previous template.
    // Between two templates without settings, choices not yet saved are kept.
    if (hasTemplateSettings_) {
        hasTemplateSettings_ = false;
        loadDefaults();
        UpdateAppletOptionStates();
    }
}

void TAppletExportDi::showTemplateMenu(const QPoint &at)
{
    QMenu menu(this);
    QAction *useDefault = menu.addAction("&Use default settings for this template");
    useDefault->setEnabled(exists(TemplateBasePath() + ".set"));
    QAction *copy = menu.addAction("&Create copy called...");
    // Copying needs a template to copy, and the list must not be editable.
    copy->setEnabled(ui_->TemplateCombo->count() >= 1 && !ui_->TemplateCombo->isEditable());
    QAction *remove = menu.addAction("&Delete");
    // The last remaining template cannot be deleted.
    remove->setEnabled(ui_->TemplateCombo->count() > 1);
    // exec returns null when the menu is dismissed, which matches none of the actions below.
    QAction *chosen = menu.exec(ui_->TemplateCombo->mapToGlobal(at));
    if (chosen == useDefault) {
        // Without the .set file the template falls back to the defaults, so these are loaded
        // straight away to show what now applies.
        removeQuietly(TemplateBasePath() + ".set");
        hasTemplateSettings_ = false;
        loadDefaults();
        UpdateAppletOptionStates();
    } else if (chosen == copy) {
        const QString current = ui_->TemplateCombo->currentText();
        bool ok = false;
        const QString name = QInputDialog::getText(
            this, "New HTML template", "New Name: ", QLineEdit::Normal, "Copy of " + current, &ok);
        if (ok)
            CopyTemplate(name.toStdString());
    } else if (chosen == remove) {
        DeleteTemplate();
    }
}

// Copies the .html file alone; the new template starts without settings of its own and therefore
// uses the defaults.
void TAppletExportDi::CopyTemplate(const std::string &newName)
{
    // The name becomes a file name in the template folder, so it must be a plain name there.
    if (!IsValidFileName(newName) || newName.find('/') != std::string::npos || newName == "." ||
        newName == "..") {
        RunMessageBox(this, "\"" + newName + "\" is not a valid template name.",
                      "New HTML template", MB_OK | MB_ICONERROR);
        return;
    }
    const std::string current = ui_->TemplateCombo->currentText().toStdString();
    const std::string target = javaFolder() + "/" + newName;
    if (exists(target + ".html")) {
        if (RunMessageBox(this, "A file named " + target + ".html already exists. Replace it?",
                          "New HTML template", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // Copying a template onto itself stops here; otherwise the removal below would delete the
        // source before it is read. Case is ignored because "plain" and "Plain" can name the same
        // file.
        if (QString::fromStdString(newName).compare(QString::fromStdString(current),
                                                    Qt::CaseInsensitive) == 0)
            return;
        removeQuietly(target + ".html");
        // The replaced template's settings go too, or the copy would take them over.
        removeQuietly(target + ".set");
        ui_->TemplateCombo->removeItem(
            ui_->TemplateCombo->findText(QString::fromStdString(newName)));
    }
    RunWebExportStep(this, [&] {
        // The name enters the list only after the file has been copied, so a failed copy leaves no
        // entry without a file. Selecting it then runs TemplateChanged.
        CopyFileSafely(TemplateBasePath() + ".html", target + ".html");
        ui_->TemplateCombo->addItem(QString::fromStdString(newName));
        ui_->TemplateCombo->setCurrentText(QString::fromStdString(newName));
    });
}

// Both removals come before the list is refilled, since the path is built from the text currently
// selected. TemplateChanged does nothing for a next template without settings, hence the explicit
// loadDefaults before it and the update of the states after it.
void TAppletExportDi::DeleteTemplate()
{
    removeQuietly(TemplateBasePath() + ".html");
    removeQuietly(TemplateBasePath() + ".set");
    hasTemplateSettings_ = false;
    loadDefaults();
    {
        const QSignalBlocker quiet(ui_->TemplateCombo);
        ListTemplates(javaFolder(), *ui_->TemplateCombo, templateName_);
    }
    TemplateChanged();
    UpdateAppletOptionStates();
}

// The controls are read first so that the options dialog starts from what is on screen, and its
// result is built on the current props_ so that fields it does not edit survive.
void TAppletExportDi::appletOptions()
{
    DialogToAppProps();
    TJavaProp dialog(this, *grid_, upload_);
    dialog.SetProps(props_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    props_ = dialog.Props(props_);
    // Both options switch on the solution. The box alone is set here; props_.IncludeSolution
    // follows at the next DialogToAppProps.
    if (props_.ShowWrong || props_.MustBeCorrect)
        ui_->JIncSol->setChecked(true);
}

void TAppletExportDi::SaveOptionsAsDefault()
{
    DialogToAppProps();
    TRegistry reg;
    if (!reg.OpenKey(ProductKey(), true))
        return;
    // The template's own settings would otherwise take precedence over the defaults being saved,
    // the next time it is chosen.
    if (!upload_)
        removeQuietly(TemplateBasePath() + ".set");
    TJavaExportDefaults defaults;
    defaults.Props = props_;
    defaults.TemplateName = ui_->TemplateCombo->currentText().toStdString();
    defaults.V7Applet = ui_->LegacyBox->isChecked();
    defaults.WebSubmit = ui_->MarkRadio->isChecked() ? 1 : ui_->SubmitRadio->isChecked() ? 2 : 0;
    SaveJavaExportDefaults(reg, defaults, {upload_, ui_->JIClues->isEnabled()});
    if (!upload_)
        ShowHintOnce("Web Export",
                     "These options will now be used every time you open this window.\r\rAll "
                     "HTML templates not having their own settings will use these settings.",
                     whDefaultOptions, 0, 0);
}

void TAppletExportDi::SaveOptionsInTemplate()
{
    DialogToAppProps();
    // When the file cannot be written, the method ends before claiming that the template has
    // settings.
    if (!RunWebExportStep(this, [&] {
            WriteFileSafely(TemplateBasePath() + ".set", SaveAppletSettings(props_));
        }))
        return;
    hasTemplateSettings_ = true;
    ShowHintOnce("Web Export",
                 "These options will now be used every time you export using this HTML template.",
                 whTemplateOptions, 0, 0);
}

// The puzzle's grid and clue settings are the puzzle's own, wherever the dialog is opened from.
void TAppletExportDi::editPuzzleSettings(const std::function<void()> &edit)
{
    // The properties edited may include the clue order, on which the states of the clue boxes
    // depend.
    edit();
    UpdateAppletOptionStates();
    if (!upload_)
        ShowHintOnce("Web Export",
                     "Note: Grid and clue properties are saved in the puzzle template, NOT in the "
                     "HTML template.",
                     whPropertiesNote, 0, 0);
}

void TAppletExportDi::getSolution()
{
    DialogToAppProps();
    RunWebExportStep(this, [&] {
        std::string text;
        // With FriendlySubmit the answers come from the same writer that produces the applet's
        // XML, one per line; otherwise the grid gives its plain solution string.
        if (props_.FriendlySubmit) {
            std::vector<std::string> answers;
            exporter_->WriteAppletXml("", false, &answers, true);
            for (const std::string &answer : answers)
                text += answer + "\n";
        } else {
            text = grid_->GetSolutionString();
        }
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        RunMessageBox(this,
                      "The solution for this puzzle as returned by the Submit button has been "
                      "copied to the clipboard so you can now paste it into another program.\r\r"
                      "You can use this in a script on your web site to check if the submitted "
                      "solution is correct. Unformatted and formatted solution words are "
                      "separated by a tab.",
                      "Export", MB_OK | MB_ICONINFORMATION);
    });
}

// An empty result from ChoosePageFile ends the export without a message.
void TAppletExportDi::ExportPage(std::string pageFile)
{
    RunWebExportStep(this, [&] {
        pageFile = ChoosePageFile(this, *grid_, context_.HtmlExt, pageFile, "Java Folder",
                                  "Save this folder as the default for exporting Java puzzles?");
        if (pageFile.empty())
            return;
        TWebPageOptions options;
        options.SolutionLink = ui_->JSol->isChecked();
        options.NumberedSolutionLink = ui_->JSolNum->isChecked();
        options.PdfLink = ui_->JPDF->isChecked();
        options.Clues = ui_->JTextClues->isChecked();
        options.Html = props_.HtmlOpts;
        // Must precede the export, because the exporter reads props_ and not the controls.
        DialogToAppProps();
        exporter_->ExportPage(TemplateBasePath() + ".html", pageFile, ui_->LegacyBox->isChecked(),
                              options, true);
    });
}

void TAppletExportDi::UploadPuzzle()
{
    DialogToAppProps();
    // Declared outside the step so that the files last through the request. They are removed when
    // the method returns, whether or not the upload succeeded.
    TemporaryFiles temporary;
    std::string reply;
    const bool sent = RunWebExportStep(this, [&] {
        THTTPThread request;
        if (context_.Proxy)
            request.Proxy = *context_.Proxy;
        const std::string xml = MakeTempFileName();
        // The name is noted before anything is written, so a file left half-written by an error is
        // removed as well.
        temporary.Names.push_back(xml);
        std::vector<std::string> answers;
        exporter_->WriteAppletXml(xml, true, &answers, true);
        // Only the last part of the puzzle's path is sent: "puzzles/Monday" gives "Monday". A
        // puzzle without a name sends no filename field.
        const std::string name = std::filesystem::path(GetPuzzleName(*grid_)).filename().string();
        if (!name.empty())
            request.Multipart.push_back({"filename", SafeFileName(name), {}, {}});
        static const char *const checking[] = {"None", "Mark", "Submit"};
        // The same numbering as the stored WebSubmit: 0 for None, 1 for Mark, 2 for Submit.
        const int choice = ui_->MarkRadio->isChecked() ? 1 : ui_->SubmitRadio->isChecked() ? 2 : 0;
        request.Multipart.push_back({"sub_type", checking[choice], {}, {}});
        request.Multipart.push_back({"xml_file", {}, xml, "application/octet-stream"});
        if (ui_->JPDF->isChecked()) {
            const std::string pdf = MakeTempFileName();
            temporary.Names.push_back(pdf);
            SavePdf(*grid_, pdf, context_.Export.Print);
            request.Multipart.push_back({"pdf_file", {}, pdf, "application/octet-stream"});
        }
        request.Url = context_.Export.ServiceAddress + "/scripts/new_puzzle.php5";
        try {
            reply = RunHttpRequest(this, request);
        } catch (const EAbort &) {
            // An abort from the request is turned into an error with a text and a caption.
            throw ECaptionedError(HttpFailureText, "Export");
        }
    });
    if (sent)
        handleUploadReply(reply);
}

// Looks for "url=" anywhere first and takes the whole rest of the reply: in "id=5 url=ADDRESS" it
// is found at 5 and the address starts at 9. Failing that, the reply is read line by line as
// name=value pairs, where the name may be in any case, such as "URL".
void TAppletExportDi::handleUploadReply(const std::string &reply)
{
    std::string address;
    const size_t at = reply.find("url=");
    if (at != std::string::npos) {
        address = reply.substr(at + 4);
    } else {
        size_t start = 0;
        while (start <= reply.size() && address.empty()) {
            // A CR LF pair merely yields an empty line between the two characters. In "a\r\nURL=x"
            // the lines start at 0, 2 and 3, and the third gives "x". After the last line start
            // exceeds the size and the loop ends.
            size_t end = reply.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = reply.size();
            const std::string line = reply.substr(start, end - start);
            const size_t equals = line.find('=');
            if (equals != std::string::npos && QString::fromStdString(line.substr(0, equals))
                                                       .compare("url", Qt::CaseInsensitive) == 0)
                address = std::string(TrimBlanksAndControls(line.substr(equals + 1)));
            start = end + 1;
        }
    }
    // The page opened is the service's own: a reply cannot send the browser anywhere else.
    const std::string origin = AddressOrigin(context_.Export.ServiceAddress);
    // An empty origin is refused explicitly, as it would otherwise equal the empty origin of an
    // address that has none. A reply that fails the test is shown as it came.
    if (!address.empty() && !origin.empty() && AddressOrigin(address) == origin) {
        OpenUrl(address);
        return;
    }
    RunMessageBox(this, reply, "Export", MB_OK | MB_ICONERROR);
}
