/*
 * Runs the installation as one dialog whose group boxes are its pages, with the action behind the
 * OK button swapped as the user goes on. The pages lead from welcome to folder and progress, then,
 * for an English program, to the spelling variety, and last to the shortcuts and the finish. The
 * installing itself is left to back_, whose calls build on each other: the program folder and
 * place come before PerformInstall, and Commit comes last. Until then a caught failure or a
 * confirmed cancel rolls everything back.
 */
#include "install/ui/MainDi.h"

#include "common/Exceptions.h"
#include "common/LangSet.h"
#include "common/OSProcs.h"
#include "common/StrConst.h"
#include "install/WrittenFolders.h"
#include "install/ui/ReplaceDi.h"
#include "install/ui/ReplaceListDi.h"
#include "platform/MessageBox.h"
#include "ui_MainInstallDi.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <ctime>

TMainInstallDi::TMainInstallDi(const std::string &sourceFolder, const std::string &installerFile,
                               QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::MainInstallDi>()), sourceFolder_(sourceFolder),
      back_(std::make_unique<TBack>(*this, sourceFolder, installerFile))
{
    ui_->setupUi(this);
    ui_->QuickLaunchBox->hide();
    // next_ is read at each click, so setNext changes what the button does without connecting it
    // again.
    connect(ui_->OKBtn, &QPushButton::clicked, this, [this] { (this->*next_)(); });
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &TMainInstallDi::CancelBtnClick);
    connect(ui_->Button1, &QPushButton::clicked, this, &TMainInstallDi::Button1Click);
    // As in a message box, Ctrl+C copies what the page says: the folders the last page names.
    connect(new QShortcut(QKeySequence::Copy, this), &QShortcut::activated, this,
            &TMainInstallDi::copyPageText);
    // FormCreate has to come first: it leaves exactly one page showing, which fitLargestPage looks
    // for and restores. The dialog is centred last, when its size is final.
    FormCreate();
    fitLargestPage();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TMainInstallDi::~TMainInstallDi() = default;

void TMainInstallDi::FormCreate()
{
    const std::string program = sourceFolder_ + "/" + LanguageProgram();
    if (ProgramFileIsOld(program, std::time(nullptr)))
        ui_->OldVersionLabel->setText(QString::fromStdString(
            "This version is quite old - you might like to check " + ProductWebSiteName() +
            " for the latest version before installing"));
    else
        ui_->OldVersionLabel->hide();
    ui_->DefaultsLabel->hide();
    ui_->ShortcutsLabel->hide();
    ShowPage(ui_->WelcomeGroup);
    setNext(QStringLiteral("&Next >"), &TMainInstallDi::OKBtnClick);
    // The result is kept for the later pages: it gives the folder suggested in OKBtnClick and
    // whether InstallClick installs for the whole machine.
    detection_ = DetectInstallation();
    ui_->DirEdit->clear();
}

// The width is the widest page's; each page's height then follows from its wrapped texts at
// that width. Every page is measured as it will be shown, alone.
void TMainInstallDi::fitLargestPage()
{
    const QList<QGroupBox *> pages = findChildren<QGroupBox *>();
    // isVisibleTo answers for the page even while the dialog itself is not shown yet, as in the
    // constructor, where isVisible would be false for each page. The result is dereferenced
    // unchecked, so one page must be showing whenever this runs.
    QGroupBox *const current = *std::find_if(
        pages.begin(), pages.end(), [this](QGroupBox *page) { return page->isVisibleTo(this); });
    const auto showOnly = [&](QGroupBox *shown) {
        for (QGroupBox *page : pages)
            page->setVisible(page == shown);
        // The layout keeps its size hints, so without this the measurements could still be those
        // of the page shown before.
        layout()->invalidate();
    };
    int width = 0;
    for (QGroupBox *page : pages) {
        showOnly(page);
        width = std::max(width, layout()->totalSizeHint().width());
    }
    // A second pass is needed because the heights depend on the final width. If two pages ask for
    // widths of 500 and 620, both are measured for height at 620, where the narrower one may wrap
    // into fewer lines.
    int height = 0;
    for (QGroupBox *page : pages) {
        showOnly(page);
        height =
            std::max(height, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                           : layout()->totalSizeHint().height());
    }
    showOnly(current);
    setFixedSize(width, height);
}

void TMainInstallDi::ShowPage(QGroupBox *page)
{
    // The search goes to any depth, so every group box in the dialog is treated as a page; one
    // nested in a page for grouping would be hidden along with the others.
    for (QGroupBox *group : findChildren<QGroupBox *>()) {
        group->setVisible(group == page);
        group->setEnabled(group == page);
    }
    page->setFocus();
}

void TMainInstallDi::setNext(const QString &caption, void (TMainInstallDi::*action)())
{
    ui_->OKBtn->setText(caption);
    next_ = action;
}

void TMainInstallDi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

void TMainInstallDi::OKBtnClick()
{
    // A folder already entered is kept; the default fills in just an empty field.
    if (ui_->DirEdit->text().isEmpty())
        ui_->DirEdit->setText(QString::fromStdString(DefaultInstallFolder(detection_)));
    const QLocale locale = QLocale::system();
    if (LangSet().Language != "EN" && locale.language() == QLocale::English)
        RunMessageBox(this,
                      "This version is in " + LangSet().LangName +
                          ".\r\rTo get an English version of the program please see " +
                          ProductWebSiteName() + ".",
                      "Other languages", MB_OK | MB_ICONINFORMATION);
    const std::pair<TEnglishVariety, QRadioButton *> varieties[] = {
        {evAmerican, ui_->AmericanBtn},
        {evBritish, ui_->BritishBtn},
        {evCanadian, ui_->CanadianBtn},
        {evAustralasian, ui_->AustralasianBtn}};
    const TEnglishVariety variety = VarietyOfLocale(locale.name().toStdString());
    for (const auto &[value, button] : varieties)
        if (value == variety)
            button->setChecked(true);
    ShowPage(ui_->FolderGroup);
    setNext(QStringLiteral("&Install"), &TMainInstallDi::InstallClick);
    ui_->DirEdit->setFocus();
}

void TMainInstallDi::InstallClick()
{
    std::string folder = ui_->DirEdit->text().trimmed().toStdString();
    // "/opt/p//" becomes "/opt/p", while a lone "/" stays, since the loop stops at one character.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    ui_->DirEdit->setText(QString::fromStdString(folder));
    const TInstallPlace place = PlaceOfInstallation(folder, detection_.MachineWide);
    // Both checks run before anything is made, so a refusal here needs no rollback and leaves the
    // user on the folder page to choose again.
    std::optional<std::string> problem = ProgramFolderProblem(folder, sourceFolder_);
    if (!problem)
        problem = WrittenFoldersProblem(place);
    if (problem) {
        RunMessageBox(nullptr, *problem, "Install", MB_OK | MB_ICONERROR);
        ui_->DirEdit->setFocus();
        return;
    }
    try {
        back_->MakeProgramFolder(folder);
        back_->SetPlace(place);
        ShowPage(ui_->ProgressGroup);
        // ShowProgress processes events while the installation runs, so the buttons are disabled
        // and closeEvent refuses to close until this is reset.
        setInstalling(true);
        back_->PerformInstall();
        setInstalling(false);
    } catch (const std::exception &error) {
        // This must be reset before failInstallation, whose close() would otherwise be ignored by
        // closeEvent.
        setInstalling(false);
        failInstallation(error);
        return;
    }
    // An English program asks for the variety first, and EnglishVarietyClick then removes the old
    // shortcuts; in other languages that step is done here and the page is skipped.
    if (LangSet().Language == "EN") {
        ShowPage(ui_->EnglishGroup);
        setNext(QStringLiteral("&Install"), &TMainInstallDi::EnglishVarietyClick);
        return;
    }
    try {
        back_->RemoveOldShortcuts();
    } catch (const std::exception &error) {
        failInstallation(error);
        return;
    }
    ShowPage(ui_->ShortcutsGroup);
    setNext(QStringLiteral("&Install"), &TMainInstallDi::ShortcutsClick);
}

void TMainInstallDi::setInstalling(bool installing)
{
    installing_ = installing;
    ui_->OKBtn->setEnabled(!installing);
    ui_->CancelBtn->setEnabled(!installing);
}

// An installation that cannot go on is put back, and the installer ends with one message that
// says why.
void TMainInstallDi::failInstallation(const std::exception &error)
{
    // The rollback comes before the message, so the files are already put back while the user
    // reads it. Callers must return right after this method, as back_ is gone.
    back_->Rollback();
    if (const auto *captioned = dynamic_cast<const ECaptionedError *>(&error))
        RunMessageBox(nullptr, captioned->what(), captioned->Caption(), captioned->Style());
    else
        RunMessageBox(nullptr, std::string("Error installing: ") + error.what(), "Install",
                      MB_OK | MB_ICONERROR);
    // Without back_, closeEvent accepts at once, so the close below neither asks for confirmation
    // nor rolls back a second time.
    back_ = nullptr;
    close();
}

void TMainInstallDi::EnglishVarietyClick()
{
    // British also serves when none of the three other buttons is checked.
    TEnglishVariety variety = evBritish;
    if (ui_->AmericanBtn->isChecked())
        variety = evAmerican;
    else if (ui_->CanadianBtn->isChecked())
        variety = evCanadian;
    else if (ui_->AustralasianBtn->isChecked())
        variety = evAustralasian;
    try {
        back_->ApplyEnglishVariety(variety);
        back_->RemoveOldShortcuts();
    } catch (const std::exception &error) {
        failInstallation(error);
        return;
    }
    ShowPage(ui_->ShortcutsGroup);
    setNext(QStringLiteral("&Install"), &TMainInstallDi::ShortcutsClick);
}

void TMainInstallDi::ShortcutsClick()
{
    // The checked places are combined as bit flags into one value; with no box checked it stays 0.
    unsigned places = 0;
    const std::pair<QCheckBox *, TShortcutPlace> boxes[] = {{ui_->StartMenuBox, spStartMenu},
                                                            {ui_->ProgramsBox, spPrograms},
                                                            {ui_->DesktopBox, spDesktop},
                                                            {ui_->FolderBox, spProgramFolder}};
    for (const auto &[box, place] : boxes)
        if (box->isChecked())
            places |= place;
    back_->CreateProgramShortcuts(places);
    try {
        back_->Commit();
    } catch (const std::exception &error) {
        failInstallation(error);
        return;
    }
    showNotices();
    ShowPage(ui_->FinishedGroup);
    // The OK button now shares the Cancel button's handler, which starts the installed program
    // once finished_ is set. The Cancel button is disabled, leaving one way on.
    setNext(QStringLiteral("Close"), &TMainInstallDi::CancelBtnClick);
    ui_->CancelBtn->setEnabled(false);
    finished_ = true;
}

// The last page names what the user asked for and the installation left out, and the
// completion then says that it lacks them.
void TMainInstallDi::showNotices()
{
    const std::vector<std::string> &missing = back_->MissingShortcuts();
    if (!missing.empty()) {
        std::string named;
        for (const std::string &shortcut : missing)
            named += (named.empty() ? "" : "\n") + shortcut;
        ui_->CompleteLabel->setText(QStringLiteral(
            "Installation complete, without the shortcuts named below. You can now start making "
            "puzzles!"));
        ui_->ShortcutsLabel->setText(QString::fromStdString(named));
        ui_->ShortcutsLabel->show();
    }
    if (!back_->DefaultsNotice().empty()) {
        ui_->DefaultsLabel->setText(QString::fromStdString(back_->DefaultsNotice()));
        ui_->DefaultsLabel->show();
    }
    // The labels were hidden when the dialog was first measured, so its fixed size has no room
    // reserved for their text.
    if (!missing.empty() || !back_->DefaultsNotice().empty())
        fitLargestPage();
}

void TMainInstallDi::copyPageText()
{
    QStringList texts;
    // Pages not shown, and hidden labels on the current one, are left out, so just what the user
    // can see is copied.
    for (QGroupBox *page : findChildren<QGroupBox *>())
        if (page->isVisible())
            for (const QLabel *label : page->findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty())
                    texts << label->text();
    QGuiApplication::clipboard()->setText(texts.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TMainInstallDi::Button1Click()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Install folder"),
                                                             ui_->DirEdit->text());
    // A cancelled file dialog returns an empty string and leaves the field as it was. Otherwise
    // the version's folder name is appended, so the program gets a folder of its own below the
    // chosen one.
    if (!folder.isEmpty())
        ui_->DirEdit->setText(folder + "/" + QString::fromStdString(VersionFolderName()));
}

void TMainInstallDi::CancelBtnClick()
{
    // close() gives false when closeEvent ignored the event, as when the user decides not to
    // cancel. The program starts just after a finished installation.
    if (!close() || !finished_)
        return;
    startProgram();
}

void TMainInstallDi::startProgram()
{
    const QString root = QString::fromStdString(back_->Place().InstallRoot);
    // The two parts are joined without a separator, so InstallRoot has to end in "/".
    const QString program = root + QString::fromStdString(LanguageProgram());
    if (!QProcess::startDetached(program, {}, root))
        RunMessageBox(nullptr, "Could not start " + program.toStdString(), "Install",
                      MB_OK | MB_ICONERROR);
}

void TMainInstallDi::reject()
{
    // Escape reaches a dialog through reject, which by default hides it without a close event.
    // Going through close() keeps the confirmation and rollback of closeEvent. On the last page
    // this closes without starting the program.
    close();
}

void TMainInstallDi::closeEvent(QCloseEvent *event)
{
    // The order matters: a running installation cannot be closed at all, a finished or failed one
    // closes without a question, and what remains is a cancel, which has to be confirmed.
    if (installing_) {
        event->ignore();
        return;
    }
    if (finished_ || !back_) {
        event->accept();
        return;
    }
    if (RunMessageBox(this, "Are you sure you want to cancel the installation?", "Install",
                      MB_YESNO | MB_ICONQUESTION) != IDYES) {
        event->ignore();
        return;
    }
    // What was installed so far goes again: a cancelled installation leaves nothing behind.
    back_->Rollback();
    event->accept();
}

void TMainInstallDi::ShowProgress(const std::string &fileName, int position)
{
    ui_->FileLabel->setText(QString::fromStdString(fileName));
    ui_->ProgressBar->setValue(position);
    // The installation runs inside a button's click handler, so the event loop gets no turn of its
    // own; without this call the label and bar would not be repainted.
    QCoreApplication::processEvents();
}

TReplaceAnswer TMainInstallDi::AskReplace(const std::string &fileName)
{
    TReplaceDi dialog(fileName, this);
    dialog.exec();
    return dialog.Answer();
}

TReplaceListAnswer TMainInstallDi::AskReplaceList(const std::string &listName)
{
    TReplaceListDi dialog(listName, this);
    dialog.exec();
    return dialog.Answer();
}
