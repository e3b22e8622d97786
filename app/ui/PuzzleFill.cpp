// The puzzle window's fill control: starting the grid filler from the saved settings or the
// "Grid filling" dialog, and passing the fill tool bar's commands to the running thread.

#include "app/FillCommand.h"
#include "app/GridFillStart.h"
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "app/ui/PuzzleFillHost.h"
#include "common/Exceptions.h"
#include "fill/AutoFill.h"
#include "fill/GridFillSearch.h"
#include "fill/VocabFiller.h"
#include "fill/ui/FillDi.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
#include "words/WordList.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

namespace {

// Passed to ShowHintOnce to tell this hint from the others, so it must not share a bit with them,
// such as LinkCluesHintBit (0x400).
constexpr unsigned NoFitHintBit = 0x20;

const char *const BlockStartText =
    "You can't fill words starting from a block or void.\r\rClick on a blank square and try again.";

// The names come out in the table's own order, because the fill dialog hands back positions in
// this list and listAt walks the table the same way to turn them into word lists.
std::vector<std::string> listNames(const TWordListTable &lists)
{
    std::vector<std::string> names;
    for (const auto &entry : lists)
        names.push_back(entry.first);
    return names;
}

// Gives the list at a position from listNames, or null for a negative index or one past the end.
// With three lists, index 2 steps twice and gives the third, while index 3 reaches the end and
// gives null. The table keeps ownership, so the pointer is good only as long as its entry.
TWordList *listAt(const TWordListTable &lists, int index)
{
    if (index < 0)
        return nullptr;
    auto entry = lists.begin();
    for (int i = 0; i < index && entry != lists.end(); ++i)
        ++entry;
    return entry == lists.end() ? nullptr : entry->second.get();
}

} // namespace

// Fills without asking, from the settings saved with the grid. Sudokus and word searches branch
// off to their own commands first, and the dialog opens only when a saved list cannot be found.
void TCWWin::AutoFillMenuClick()
{
    if (!grid_)
        return;
    // Like the window messages of the other puzzles, these start after the current command.
    if (grid_->IsSudoku()) {
        // With the window as context object, Qt drops the call if the window is destroyed before
        // the event loop reaches it.
        QTimer::singleShot(0, this, [this] { SudokuFill(false); });
        return;
    }
    if (grid_->IsWordSearch()) {
        QTimer::singleShot(0, this, [this] { WordSearchMenClick(false); });
        return;
    }
    if (grid_->RefuseInViewMode())
        return;
    // The square found need not be the cursor's own, so the cursor is moved there below.
    // ShowFillDialog is stricter and refuses when the cursor itself is not on a letter square.
    const std::optional<TPoint> start = FirstLetterSquareFrom(*grid_, grid_->Cursor);
    if (!start) {
        RunMessageBox(this, BlockStartText, "AutoFill", MB_OK | MB_ICONERROR);
        return;
    }
    grid_->MoveCursorTo(*start);
    const TSavedFill saved = ResolveSavedFill(grid_->Words.FillSettings, main_.WordLists(),
                                              main_.ThemeLists(), main_.Settings.ThemesFolder());
    // An empty request means that a list named in the settings is missing. The user is told which
    // one and then gets the dialog to choose another; false leaves out the "no fit" hint and
    // title.
    if (!saved.Request) {
        RunMessageBox(this, "Could not find word list: " + saved.MissingList, "AutoFill",
                      MB_OK | MB_ICONERROR);
        ShowFillDialog(false);
        return;
    }
    StartGridFill(*saved.Request);
}

// Asks for the fill options and starts the fill. The flag afterFailure changes only the hint and
// the window title; the checks, the choices offered and the start are the same either way.
void TCWWin::ShowFillDialog(bool afterFailure)
{
    if (!grid_ || grid_->RefuseInViewMode())
        return;
    if (!grid_->GetCursorSquare().IsLetterSquare()) {
        RunMessageBox(this, BlockStartText, "Fill", MB_OK | MB_ICONERROR);
        return;
    }
    // Choices are exchanged with the dialog as positions in these two lists, so the same lists
    // must be used for loading, storing and resolving them below.
    const std::vector<std::string> lists = listNames(main_.WordLists());
    const std::vector<std::string> &themes = main_.ThemeLists();
    TAutoFillDi dialog(this, lists, themes);
    if (afterFailure) {
        main_.ShowHintOnce(
            "Fill Grid",
            "The program couldn't fill the grid.\r\rThis may be because the grid contains words "
            "which are impossible to fill around, or because the grid is simply too hard. Try "
            "changing the words in the grid, using a larger word list, or changing the grid so "
            "there are less word intersections.",
            MB_OK, NoFitHintBit);
        dialog.setWindowTitle("Grid Filling: No fit found. Try again?");
    }
    dialog.SetChoices(LoadFillChoices(grid_->Words.FillSettings, lists, themes));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TFillDialogChoices &choices = dialog.Choices();
    // The settings are stored before the fill is started, so they are kept even if StartGridFill
    // then refuses the request.
    if (choices.SaveAsSettings) {
        grid_->Words.FillSettings =
            StoreFillChoices(choices, grid_->Words.FillSettings, lists, themes);
        grid_->SetModified(true);
    }
    // Word lists are looked up by position, with null standing for none. The theme file's index is
    // checked at both ends, and out of range it leaves request.ThemeFile as the request was made.
    TGridFillRequest request;
    request.BaseList = listAt(main_.WordLists(), choices.BaseList);
    request.ThemeWordList = listAt(main_.WordLists(), choices.ThemeWordList);
    if (choices.ThemeFile >= 0 && choices.ThemeFile < static_cast<int>(themes.size()))
        request.ThemeFile = ThemeFilePath(main_.Settings.ThemesFolder(), themes[choices.ThemeFile]);
    request.MinScore = choices.MinScore;
    request.Optimization = choices.Optimization;
    request.ThemeLevel = choices.ThemeLevel;
    request.Pangram = choices.Pangram;
    StartGridFill(request);
}

// Everything that can refuse comes first: the check of the request, then the making of the filler,
// which may throw on an unreadable file. Until both succeed, the fill state, the menus and filler_
// stay as they were; only the selection may already be cleared.
void TCWWin::StartGridFill(const TGridFillRequest &request)
{
    if (const auto refusal = CheckGridFill(request, *grid_)) {
        RunMessageBox(this, *refusal, "Fill Grid", MB_OK | MB_ICONERROR);
        return;
    }
    grid_->ClearSelection();
    std::unique_ptr<TAutoFill> filler;
    try {
        filler = MakeGridFiller(*fillHost_, *grid_, request);
    } catch (const EFileError &error) {
        // A theme fill without its theme words would be no theme fill.
        RunMessageBox(this, error.what(), "Fill Grid", MB_OK | MB_ICONERROR);
        return;
    }
    // State 0 means no fill, 1 a fill at work and 2 one waiting for the user. The state, the menus
    // and filler_ are all set before processEvents below, since a command handled there must
    // already find the fill under way.
    FillStateValue = 1;
    EnableMenusForFill(false);
    fillSeconds_ = 0;
    fillClockStarted_ = false;
    filler_ = std::move(filler);
    ShowFillTime();
    main_.SetFillPanelState(1);
    main_.SetStatusText("Scanning word lists...");
    // Lets the panel and the status text be painted before the filler starts.
    QCoreApplication::processEvents();
    // The window may have gone while pending events ran.
    if (filler_)
        filler_->Start();
}

// Handles a tool bar command for the current filler and does nothing without one. The flags for a
// refill with new options are set before the command runs, so they are in place if the command
// ends the fill.
void TCWWin::FillCommand(int32_t command)
{
    if (!filler_)
        return;
    // Asks for the keys held at this moment, not those recorded with the last event handled.
    const bool ctrl = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    auto *const builder = dynamic_cast<TVocabFiller *>(filler_.get());
    if (command == fcRefillWithNewOptions && builder) {
        // The builder ends without asking for its dialog: the main window retries the build in
        // a grid of another size.
        builder->RestartWithNewOptions = true;
        retrySizeAfterFill_ = true;
    } else if (command == fcRefillWithNewOptions) {
        reopenFillDialog_ = true;
    }
    if (FillStateValue != 1)
        grid_->HasSelection = true;
    // Only a command that stepped the fill refreshes the status text and the panel here; after
    // other results they are left alone.
    if (RunFillCommand(*filler_, FillStateValue, command, ctrl, builder != nullptr) ==
        TFillCommandResult::Stepped) {
        main_.SetStatusText(filler_->GetStatusText());
        main_.SetFillPanelState(FillStateValue);
    }
}

// Previous, next, cancel and accept go through the main window's buttons, so a key takes the same
// path as a click. Restart and show status go straight to the filler.
void TCWWin::FillCommand(TFillKey key)
{
    switch (key) {
    case fkPrevious:
        main_.ClickFillButton(fcPrevious);
        break;
    case fkNext:
        main_.ClickFillButton(fcNext);
        break;
    case fkRestart:
        // The cast gives null both when there is no filler and when it is of another kind, so the
        // key does nothing then. Otherwise the fill is redone from slot 0.
        if (auto *grid = dynamic_cast<TAutoFill *>(filler_.get()))
            grid->RefillFrom(0);
        break;
    case fkCancel:
        main_.ClickFillButton(fcCancel);
        break;
    case fkAccept:
        main_.ClickFillButton(fcAccept);
        break;
    case fkShowStatus:
        if (filler_)
            main_.SetStatusText(filler_->GetStatusText());
        break;
    }
}
