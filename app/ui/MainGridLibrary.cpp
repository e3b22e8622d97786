// Adding the grid patterns of many puzzle files to a grid library (the files are read in the
// background, without windows), and merging grid libraries.
#include "app/GridLibraryNames.h"
#include "app/ui/AddGridDi.h"
#include "app/ui/BatchRun.h"
#include "app/ui/BusyMainWindow.h"
#include "app/ui/Main.h"
#include "app/ui/MergelibDi.h"
#include "app/ui/OpenDialog.h"
#include "common/Exceptions.h"
#include "model/GridLibrary.h"
#include "platform/MessageBox.h"

namespace {

// Adds the patterns of chosen puzzle files to a grid library, and merges libraries into one. Both
// jobs ask their questions in dialogs first and show the text of an exception under this caption.
// Adding works on a library held in memory and saves it once at the end, so a run that is broken
// off leaves the library file as it was.
const std::string Caption = "Grid Library";

} // namespace

void TMain::AddGridsToLibrary()
{
    const TOpenChoice files = ChooseFilesToOpen({});
    if (files.Files.empty())
        return;
    const std::optional<TGridLibraryChoice> choice = ChooseGridLibrary(DefaultPatternName, {});
    if (!choice)
        return;
    // No means that shapes already held are skipped without a word. Yes does not add them
    // outright: each one is still asked about below.
    const bool quiet =
        RunMessageBox(this, "If a grid is already in the library do you want to add it again?",
                      Caption, MB_YESNO | MB_ICONQUESTION) == IDNO;
    // A library that cannot be read is not written: it would lose its patterns.
    TGridLibrary library(choice->FileName);
    try {
        library.LoadFromFile(0, 0);
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), Caption, MB_OK | MB_ICONERROR);
        return;
    }
    int added = 0;
    {
        // The inner block ends the batch run before the result is shown.
        TBatchRun run(*this, Caption);
        run.Progress().setLabelText(QStringLiteral("Adding grid patterns... "));
        const bool read = run.ForEachFile(files.Files, [&](const std::string &, TGrid &grid) {
            // The number is that of the next pattern added, and skipped grids use none up. After
            // four additions a grid is offered as number 5, and if it is skipped the next one is
            // number 5 too.
            const std::string name = ExpandPatternName(choice->PatternName, grid, added + 1);
            // The order of the tests matters: the question appears only when the user wants to be
            // asked and the shape is already held.
            const bool again = !quiet && library.HoldsShapeOf(grid) && AgreeToAddShapeAgain(this);
            if (library.AddPattern(name, grid, again ? TShapeHeld::AddAgain : TShapeHeld::Skip))
                run.Progress().setLabelText(
                    QString::fromStdString("Adding grid patterns... " + std::to_string(++added)));
        });
        if (!read)
            return;
    }
    RunMessageBox(this, "Added " + std::to_string(added) + " grid patterns.", Caption,
                  MB_OK | MB_ICONINFORMATION);
    try {
        library.SaveToFile();
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), Caption, MB_OK | MB_ICONERROR);
    }
}

void TMain::Mergegridlibraries1Click()
{
    const std::string &folder = Settings.GridLibrary;
    TMergelibDi dialog(this, ListGridLibraries(folder));
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // Declared inside the try block, so it is destroyed before the handler shows its message
        // box.
        const TBusyMainWindow busy(*this);
        std::vector<std::string> sources;
        for (const std::string &source : dialog.Sources())
            sources.push_back(GridLibraryFileName(folder, source));
        MergeGridLibraryFiles(GridLibraryFileName(folder, dialog.Target()), sources,
                              dialog.AddDuplicates());
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), Caption, MB_OK | MB_ICONERROR);
    }
}
