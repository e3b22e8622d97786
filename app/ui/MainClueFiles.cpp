// Adding the clues of many puzzle files to a clue database: the files are read in the
// background, without windows.
#include "app/ui/BatchRun.h"
#include "app/ui/Main.h"
#include "app/ui/OpenDialog.h"
#include "clues/ClueData.h"
#include "clues/ClueDatabase.h"
#include "common/Exceptions.h"
#include "common/ui/CaptionedErrorBox.h"
#include "model/GridDatabaseClues.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>

namespace {

const std::string Caption = "Clue Database";

// The file's modification day, as the clue dates are written.
std::string FileDateText(const std::string &fileName)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(fileName, error);
    if (error)
        return {};
    const std::time_t time =
        std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    localtime_r(&time, &local);
    return DateToIsoText({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

// Sorted by answer, clue and citation; of records that compare equal, one dated earlier than
// the last one kept is left out.
std::vector<TClueLineToAdd> LinesToAdd(TClueRecords &records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const auto &a, const auto &b) { return CompareClueData(*a, *b) < 0; });
    std::vector<TClueLineToAdd> lines;
    const TClueData *kept = nullptr;
    for (const auto &record : records) {
        if (kept && CompareClueData(*record, *kept) == 0 && record->Date < kept->Date)
            continue;
        kept = record.get();
        lines.push_back({record->GetLine(), false});
    }
    return lines;
}

} // namespace

void TMain::AddPuzzleFilesToDatabase(TClueDatabase &database)
{
    const TOpenChoice choice = ChooseFilesToOpen({});
    if (choice.Files.empty())
        return;
    const int dated = RunMessageBox(
        this, "Do you want to date stamp the clues with the date of their respective files?",
        Caption, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (dated == IDCANCEL)
        return;
    TBatchRun run(*this, Caption);
    QProgressDialog &progress = run.Progress();
    TClueRecords records;
    const bool read = run.ForEachFile(choice.Files, [&](const std::string &file, TGrid &grid) {
        progress.setLabelText(QString::fromStdString("Adding clues... " + file));
        const std::string date = dated == IDYES ? FileDateText(file) : std::string();
        for (const std::string &line : PuzzleClueLines(grid, {}, date)) {
            auto record = std::make_unique<TClueData>();
            record->ParseLine(line);
            records.push_back(std::move(record));
        }
    });
    if (!read)
        return;
    const std::vector<TClueLineToAdd> lines = LinesToAdd(records);
    if (lines.empty()) {
        progress.hide();
        RunMessageBox(this, "There are no clues in the puzzle to add", Caption,
                      MB_OK | MB_ICONERROR);
        return;
    }
    progress.setLabelText(QStringLiteral("Merging clues into database..."));
    QApplication::processEvents();
    try {
        database.AddAndDeleteClues(lines, {}, true);
    } catch (const EAbort &) {
        progress.hide();
        return;
    } catch (const ECaptionedError &error) {
        progress.hide();
        ShowCaptionedError(this, error);
        return;
    } catch (const std::exception &error) {
        progress.hide();
        RunMessageBox(this, error.what(), Caption, MB_OK | MB_ICONERROR);
        return;
    }
    progress.hide();
    RunMessageBox(this, "Finished - files contained " + std::to_string(lines.size()) + " clues.",
                  Caption, MB_OK | MB_ICONINFORMATION);
}

// A quiet opening goes on without the database, but a file that is no database is still told.
std::shared_ptr<TClueDatabase> TMain::openClueDatabase(const std::string &path, bool quiet)
{
    try {
        return std::make_shared<TClueDatabase>(path, Settings.DatabaseDir,
                                               quiet ? TOpenMode::Quiet : TOpenMode::Interactive,
                                               &clueDatabaseBoxes_);
    } catch (const ECaptionedError &error) {
        if (quiet)
            ShowCaptionedError(this, error);
        throw;
    }
}

// The clue databases an installation brought in the old format become new-format databases of
// the clue-database folder, once.
void TMain::ConvertInstalledClueDatabases(TRegistry &reg)
{
    reg.WriteInteger("V8fullinst", 1);
    Settings.V8FullInst = 1;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(Settings.ProgramFolder, error)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (extension != ".CDB" || !entry.is_regular_file(error))
            continue;
        try {
            TClueDatabase(entry.path().string(), Settings.DatabaseDir, TOpenMode::Quiet);
        } catch (const std::exception &) {
            // A file that cannot be converted stays as it is; the others are still converted.
        }
    }
}
