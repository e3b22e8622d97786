// The puzzle window's clue-database commands: the manager, clues from a database, and the
// puzzle's clues added to a database.
#include "app/ui/AddPuzCluesDi.h"
#include "app/ui/CWWin.h"
#include "app/ui/ClueSqDi.h"
#include "app/ui/EditDi.h"
#include "app/ui/Main.h"
#include "clues/ClueDatabase.h"
#include "clues/ClueDatabaseNames.h"
#include "clues/ui/DataBrowser.h"
#include "clues/ui/UseDataCluesDi.h"
#include "common/Exceptions.h"
#include "common/ui/CaptionedErrorBox.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/GridDatabaseClues.h"
#include "model/Square.h"
#include "platform/MessageBox.h"
#include "platform/qt/RichTextBridge.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const std::string DatabaseCaption = "Clue Database";

// Runs a command's work; a failure is told to the user and ends the command.
template <typename Work> void Reporting(QWidget *owner, Work work)
{
    // An EAbort ends the work without a message. Whatever the work changed before it threw stays
    // changed, as nothing is rolled back here.
    try {
        work();
    } catch (const EAbort &) {
    } catch (const ECaptionedError &error) {
        ShowCaptionedError(owner, error);
    } catch (const std::exception &error) {
        RunMessageBox(owner, error.what(), DatabaseCaption, MB_OK | MB_ICONERROR);
    }
}

std::string OwnDatabasePath(const TMain &main, const TGrid &grid)
{
    // An empty result means that the puzzle has no clue database; callers test for it before
    // making a display name or comparing files.
    return grid.ClueDatabase ? main.ClueDatabasePath(*grid.ClueDatabase) : std::string();
}

bool SameFile(const std::string &a, const std::string &b)
{
    std::error_code error;
    // Equal text settles it without touching the disk. Otherwise the error-code overload makes a
    // missing file count as different instead of throwing.
    return a == b || fs::equivalent(a, b, error);
}

} // namespace

void TCWWin::EditClueMenuClick()
{
    TGrid &grid = *grid_;
    if (grid.RefuseInViewMode())
        return;
    TSquare *square = grid.SquareAt(grid.Cursor);
    // The square type is what makes the downcast valid: a square marked stClue must be a
    // TClueSquare.
    if (square && square->SquareType == stClue) {
        EditClueSquare(static_cast<TClueSquare &>(*square));
        return;
    }
    grid.SyncCluesWithAnswers(false);
    main_.HideWordDialogs();
    TEditDi &editor = main_.ClueEditor();
    // An abort while loading leaves before the editor is shown, so there is no selection to clear
    // or grid to redraw.
    try {
        editor.LoadClueForCursor(grid);
    } catch (const EAbort &) {
        return;
    }
    editor.exec();
    grid.ClearSelection();
    Host().InvalidateGrid();
}

void TCWWin::EditClueSquare(TClueSquare &square)
{
    TGrid &grid = *grid_;
    grid.ClearSelection();
    TClueSqDi dialog(this, grid, main_.Settings.DefDatabaseClue);
    dialog.SetBox(square);
    if (dialog.exec() != QDialog::Accepted)
        return;
    grid.SetModified(true);
    square.SetClueTexts(dialog.ClueLines());
    square.ClueLineCount = dialog.LineCount();
    Host().InvalidateGrid();
    // The move waits for the event loop, so this dialog is destroyed before the next one opens; a
    // direct call would nest one dialog inside another for each step. With the window as context,
    // the call is dropped if the window goes first.
    if (const int step = dialog.MoveRequest())
        QTimer::singleShot(0, this, [this, step] { NextClueSquare(step); });
}

void TCWWin::NextClueSquare(int step)
{
    TGrid &grid = *grid_;
    const int count = grid.SquareCount();
    // The cursor counts from 1 and the index from 0, row by row: in a grid 15 wide, X 3 and Y 2
    // give 15 + 3 - 1 = 17.
    int index = (grid.Cursor.Y - 1) * grid.Width() + grid.Cursor.X - 1;
    for (int i = 0; i < count; ++i) {
        // Adding count keeps the remainder from going negative: stepping by -1 from 0 in 225
        // squares gives 224. With steps of 1 or -1 the last pass returns to the starting square,
        // so a lone clue square opens again.
        index = (index + step + count) % count;
        if (grid.SquareAtIndex(index).SquareType == stClue) {
            grid.MoveCursorTo(grid.SquareAtIndex(index).Position());
            EditClueMenuClick();
            return;
        }
    }
}

void TCWWin::Browseclues1Click()
{
    TGrid &grid = *grid_;
    const std::string folder = main_.Settings.DatabaseDir;
    std::error_code error;
    // A database whose file has gone is detached first, so that the browser does not open with it
    // and the own path read below comes out empty.
    if (grid.ClueDatabase && !fs::exists(OwnDatabasePath(main_, grid), error))
        grid.SetClueDatabase({});
    TDataBrowserServices services;
    services.DatabaseFolder = folder;
    // The callbacks hold the grid by reference, which is enough because the browser is modal and
    // local to this method. The database is returned as the grid holds it after the switch.
    services.UseDatabase = [&grid](const std::string &name) {
        grid.SetClueDatabase(name);
        return grid.ClueDatabase;
    };
    services.AddPuzzleFiles = [this, &grid] {
        if (grid.ClueDatabase)
            main_.AddPuzzleFilesToDatabase(*grid.ClueDatabase);
    };
    TDataBrowser browser(this, services);
    QFont letters = QFontOf(grid.GetLetterFont());
    letters.setPointSize(9);
    browser.SetListFonts(letters, QFontOf(grid.ClueSettings.ClueFont));
    const std::string own = OwnDatabasePath(main_, grid);
    browser.FillDatabaseNames(ListClueDatabases(folder),
                              own.empty() ? std::string() : ClueDatabaseDisplayName(own, folder));
    browser.SetDatabase(grid.ClueDatabase);
    browser.exec();
}

void TCWWin::AddDataCluesMenClick()
{
    TGrid &grid = *grid_;
    const std::string folder = main_.Settings.DatabaseDir;
    const std::string own = OwnDatabasePath(main_, grid);
    TUseDataCluesDi dialog(this, ListClueDatabases(folder),
                           own.empty() ? std::string() : ClueDatabaseDisplayName(own, folder),
                           folder);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The order matters on failure: if taking the clues throws, the chosen database is not made
    // the puzzle's own.
    Reporting(this, [&] {
        grid.SyncCluesWithAnswers(false);
        grid.UseDatabaseClues(ClueDatabasePath(dialog.SelectedName(), folder));
        if (dialog.MakeActive())
            grid.SetClueDatabase(dialog.SelectedName());
        grid.SetModified(true);
    });
}

void TCWWin::AddPuzCluesMenuClick()
{
    if (FillStateValue != 0)
        return;
    TGrid &grid = *grid_;
    grid.SyncCluesWithAnswers(false);
    const std::string folder = main_.Settings.DatabaseDir;
    const std::string own = OwnDatabasePath(main_, grid);
    TAddPuzCluesDi dialog(this, ListClueDatabases(folder),
                          own.empty() ? std::string() : ClueDatabaseDisplayName(own, folder));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Taken before the database is switched, so that the switch can be undone without marking the
    // puzzle as changed.
    const bool modified = grid.Modified();
    main_.SetStatusText("Adding clues... ");
    Reporting(this, [&] {
        // The chosen database becomes the grid's for the time being, since the clues are added
        // through grid.ClueDatabase.
        grid.SetClueDatabase(dialog.SelectedName());
        std::vector<std::string> lines =
            PuzzleClueLines(grid, dialog.Citation(), dialog.DateText());
        std::sort(lines.begin(), lines.end());
        if (lines.empty()) {
            RunMessageBox(this, "There are no clues in the puzzle to add", DatabaseCaption,
                          MB_OK | MB_ICONERROR);
            // This leaves only the lambda; the status text is still cleared and the puzzle's own
            // database still put back.
            return;
        }
        std::vector<TClueLineToAdd> adds;
        for (std::string &line : lines)
            adds.push_back({std::move(line), false});
        if (grid.ClueDatabase)
            grid.ClueDatabase->AddAndDeleteClues(adds, {}, true);
    });
    main_.SetStatusText({});
    // Adding to another database leaves the puzzle with its own.
    const std::string chosen = OwnDatabasePath(main_, grid);
    // The test uses what the grid holds now, not the name picked, so it also works when the switch
    // failed. A puzzle that had no database keeps the chosen one.
    if (!own.empty() && !SameFile(own, chosen)) {
        Reporting(this, [&] { grid.SetClueDatabase(own); });
        grid.SetModified(modified);
    }
}
