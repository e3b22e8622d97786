// Adding the clues of many puzzle files to a clue database: the files are read in the
// background, without windows.
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "app/ui/OpenDialog.h"
#include "clues/ClueData.h"
#include "clues/ClueDatabase.h"
#include "common/CaptionedErrorBox.h"
#include "common/Exceptions.h"
#include "common/ValueRollback.h"
#include "model/GridDatabaseClues.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>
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

// Disables the main window and shows the wait cursor for the length of the command.
class TBusyMainWindow
{
public:
    explicit TBusyMainWindow(QWidget &window) : window_(window)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        window_.setEnabled(false);
    }
    ~TBusyMainWindow()
    {
        window_.setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    TBusyMainWindow(const TBusyMainWindow &) = delete;
    TBusyMainWindow &operator=(const TBusyMainWindow &) = delete;

private:
    QWidget &window_;
};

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
    const TValueRollback<bool> batch(Batch, true);
    const TBusyMainWindow busy(*this);
    QProgressDialog progress(this);
    progress.setWindowTitle(QString::fromStdString(Caption));
    progress.setCancelButton(nullptr);
    progress.setRange(0, 0);
    progress.show();
    TClueRecords records;
    try {
        for (const std::string &file : choice.Files) {
            progress.setLabelText(QString::fromStdString("Adding clues... " + file));
            const std::string date = dated == IDYES ? FileDateText(file) : std::string();
            TCWWin *window = nullptr;
            // A batch shows nothing of what the files tell the user.
            OpenPuzzleFile(file, false, true, window, {}, {});
            const std::unique_ptr<TCWWin> read(window);
            QApplication::processEvents();
            if (!read)
                continue;
            for (const std::string &line : PuzzleClueLines(read->Grid(), {}, date)) {
                auto record = std::make_unique<TClueData>();
                record->ParseLine(line);
                records.push_back(std::move(record));
            }
        }
    } catch (const EAbort &) {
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
    } catch (const std::exception &error) {
        progress.hide();
        RunMessageBox(this, error.what(), Caption, MB_OK | MB_ICONERROR);
        return;
    }
    progress.hide();
    RunMessageBox(this, "Finished - files contained " + std::to_string(lines.size()) + " clues.",
                  Caption, MB_OK | MB_ICONINFORMATION);
}
