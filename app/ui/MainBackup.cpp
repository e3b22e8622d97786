// Options > "Backup files and settings..." and "Revert from backup file...": the user's word
// lists, templates, clue databases, export formats, page headers and settings in one cabinet,
// and back from it.
#include "app/CustomLookup.h"
#include "app/ProgramBackup.h"
#include "app/SettingsKey.h"
#include "app/ui/Main.h"
#include "common/Exceptions.h"
#include "common/OSProcs.h"
#include "common/StrConst.h"
#include "common/ui/CaptionedErrorBox.h"
#include "output/Exporter.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "words/ui/BackWaitDi.h"

#include <QDate>
#include <QFileDialog>
#include <filesystem>

namespace {

// Both commands put up a wait window whose callbacks name each entry and report cancelling, and
// hand the folders from backupPlaces() to the cabinet code. They share the value "Last list
// backup": a completed backup writes it, and both file dialogs start in its folder. The dialogs
// are reached through ChooseBackupToWrite and ChooseBackupToRestore, which setUpBackupDialogs()
// fills, so these must be set before a command runs. A restore that meets no exception ends by
// closing the main window.
const std::string Caption = "Word Lists";
const QString BackupFilter = QStringLiteral("backup file (CAB) (*.cab)");

// An empty result stands for no earlier backup, and both commands then start in Settings.ListDir.
// A failed read therefore never stops a backup or a restore; only a captioned error is shown on
// the way.
std::string lastBackup(QWidget *owner)
{
    try {
        return OpenSettingsKey(false)->ReadString("Last list backup");
    } catch (const ECaptionedError &error) {
        ShowCaptionedError(owner, error);
        return {};
    } catch (const std::exception &) {
        return {};
    }
}

std::vector<std::string> customLookupFiles(const std::string &folder)
{
    std::vector<std::string> files;
    TRegistry reg(HKEY_CURRENT_USER);
    // A key that does not open gives an empty list, not an error.
    if (reg.OpenKey(ProductKey(), false))
        for (const TCustomLookup &lookup : ReadCustomLookups(reg, folder))
            files.push_back(lookup.Path);
    return files;
}

} // namespace

void TMain::setUpBackupDialogs()
{
    // An empty string means the user cancelled, and BackupMenClick() then stops without writing.
    ChooseBackupToWrite = [this](const std::string &suggested) {
        QFileDialog dialog(this, QStringLiteral("Back file name"),
                           QString::fromStdString(suggested), BackupFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Qt adds this suffix to a name typed without one. The static save dialog has no such
        // setting, which is why a dialog object is built here.
        dialog.setDefaultSuffix(QStringLiteral("cab"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0).toStdString()
                                                  : std::string();
    };
    // Cancelling gives a null QString, which becomes the empty string that RestoreMenClick() tests
    // for.
    ChooseBackupToRestore = [this](const std::string &folder) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Select backup file"),
                                            QString::fromStdString(folder), BackupFilter)
            .toStdString();
    };
}

TBackupPlaces TMain::backupPlaces() const
{
    TBackupPlaces places;
    places.WordLists = Settings.ListDir;
    places.Exports = ExportEnvironment().ExportsFolder;
    places.Themes = Settings.ThemesFolder();
    places.Templates = Settings.TemplateDir;
    places.Puzzles = Settings.ProgramFolder + "/Puzzles";
    places.ClueDatabases = Settings.DatabaseDir;
    places.CustomLookup = Settings.CustomLookupFolder();
    // Reads places.CustomLookup, so it must come after the line that sets it.
    places.CustomLookupFiles = customLookupFiles(places.CustomLookup);
    places.SettingsFile = Settings.SettingsFile;
    places.RestorePuzzles = CanWriteLocalMachine();
    return places;
}

void TMain::BackupMenClick()
{
    const QDate today = QDate::currentDate();
    const std::string name = ProgramBackupName(today.year(), today.month(), today.day()) + ".cab";
    if (RunMessageBox(this,
                      "This will back up your word list, database, template and settings files - "
                      "but NOT any puzzle files. Continue?",
                      Caption, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    const std::string last = lastBackup(this);
    // A last backup of /data/old/a.cab suggests today's name in /data/old; with none remembered
    // the word list folder is used.
    const std::filesystem::path folder = last.empty() ? std::filesystem::path(Settings.ListDir)
                                                      : std::filesystem::path(last).parent_path();
    const std::string file = ChooseBackupToWrite((folder / name).string());
    if (file.empty())
        return;
    TBackWaitDi wait(this);
    wait.show();
    // The callbacks hold wait by reference, so progress must not outlive it.
    const TBackupProgress progress{[&](const std::string &entry) { wait.ShowFile(entry); },
                                   [&] { return wait.Cancelled(); }};
    try {
        // The registry text is exported before the writing starts, being an argument of the call.
        // The path is remembered only when the result is true; otherwise the earlier path stays.
        if (WriteProgramBackup(file, backupPlaces(),
                               ExportRegistryKey(HKEY_CURRENT_USER, ProductKey()), progress))
            OpenSettingsKey(false)->WriteString("Last list backup", file);
    } catch (const ECaptionedError &error) {
        // The wait window goes first so that it does not stay up beside the error box.
        wait.hide();
        ShowCaptionedError(this, error);
    } catch (const std::exception &error) {
        wait.hide();
        RunMessageBox(this, error.what(), Caption, MB_OK | MB_ICONERROR);
    }
}

void TMain::RestoreMenClick()
{
    const std::string last = lastBackup(this);
    const std::string file = ChooseBackupToRestore(
        last.empty() ? Settings.ListDir : std::filesystem::path(last).parent_path().string());
    if (file.empty())
        return;
    if (RunMessageBox(this,
                      "Restoring from a backup will replace all current files of the same name, "
                      "losing any changes. Continue?",
                      Caption, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    TBackWaitDi wait(this);
    wait.SetButtonCaption(QStringLiteral("Abort"));
    wait.show();
    const TBackupProgress progress{[&](const std::string &entry) { wait.ShowFile(entry); },
                                   [&] { return wait.Cancelled(); }};
    try {
        const TProgramRestoreResult result =
            TProgramBackupCabinet(file).Restore(backupPlaces(), progress);
        // Settings are imported only after Restore() has returned, so an exception from it leaves
        // them untouched.
        if (result.HasSettings)
            ImportBackupSettings(result.SettingsText, file, [&](const std::string &program) {
                // The question comes in the middle of the import, and the wait window is not shown
                // again after it.
                wait.hide();
                // No is the default button, so pressing Enter alone does not agree to run the
                // program; every answer but Yes returns false.
                return RunMessageBox(this,
                                     "The backup's settings look words up with this program:\n\n" +
                                         program + "\n\nDo you want it to be run?",
                                     Caption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
            });
    } catch (const ECaptionedError &error) {
        wait.hide();
        ShowCaptionedError(this, error);
        // Leaves before the restart message, so after an error the program stays open and
        // SettingsRestored is not set.
        return;
    } catch (const std::exception &error) {
        wait.hide();
        RunMessageBox(this, error.what(), Caption, MB_OK | MB_ICONERROR);
        return;
    }
    wait.hide();
    RunMessageBox(this, "You must now re-start " + ProductName() + ".", Caption,
                  MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
    // Set before close(), because Qt delivers the close event inside that call and its handler
    // would otherwise still see the old value.
    SettingsRestored = true;
    close();
}
