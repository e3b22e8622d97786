// Puzzles of other programs' formats: each importer builds its puzzle in a new window made from
// a template, through the main window.
#include "app/NativeFile.h"
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "common/Exceptions.h"
#include "common/LangSet.h"
#include "common/Template.h"
#include "formats/FormatRegistry.h"
#include "model/Grid.h"

#include <filesystem>

// Opens imported puzzles in windows made from a template. importFile finds the format for a file
// and hands its reader this main window; NewGridForImport supplies the grid to build in, and
// DiscardImport deletes the window of an abandoned one. Readers deal in grids, so windowOf leads
// back from a grid to its window.
std::string TMain::DefaultTemplateName() const
{
    if (templates_.count(LangSet().DefaultName))
        return LangSet().DefaultName;
    return templates_.empty() ? std::string() : templates_.begin()->first;
}

void TMain::SetImporting(bool on)
{
    Importing = on;
}

TGrid &TMain::NewGridForImport(const TImportRequest &request, int width, int height)
{
    std::string name = request.TemplateName;
    // An unknown template name falls back to the default. DefaultTemplateName returns a key of
    // templates_ or nothing, so at() below finds any name that is not empty.
    if (name.empty() || !templates_.count(name))
        name = DefaultTemplateName();
    if (name.empty())
        RefuseImport("No template is installed to build the imported puzzle from");
    NextGridWidth = width;
    NextGridHeight = height;
    TCWWin *window = nullptr;
    // The imported file's notices are the ones that concern the user, not the template's.
    OpenPuzzleFile(templates_.at(name)->FileName, window, {.AsTemplate = true});
    if (!window)
        throw EAbort();
    // Replaces what came from the template, so that the puzzle goes by the imported file's name.
    window->Grid().FileName = request.FileName;
    window->Grid().TemplateName = name;
    window->SetCaption(std::filesystem::path(request.FileName).filename().string());
    return window->Grid();
}

void TMain::DiscardImport(TGrid &grid)
{
    delete windowOf(grid);
}

TCWWin *TMain::windowOf(const TGrid &grid) const
{
    // Grids are matched by address, not by content, so two equal puzzles are not confused.
    for (TCWWin *window : PuzzleWindows())
        if (&window->Grid() == &grid)
            return window;
    // A QPointer becomes null when its window is deleted, so each must be tested before use.
    for (const QPointer<TCWWin> &window : unseenWindows_)
        if (window && &window->Grid() == &grid)
            return window;
    return nullptr;
}

TReadReport TMain::importFile(const std::string &fileName, const std::string &templateName,
                              TOpenKeys keys, TCWWin *&window)
{
    const TImportRequest request{fileName, templateName, keys.Ctrl};
    const TPuzzleFormat *format = TFormatRegistry::Program().ForFile(fileName);
    if (!format)
        throw EAbort();
    const TImportResult result = format->Read(*this, request);
    // A reader may return no grid. The window is then null, but its report still reaches the
    // caller.
    window = result.Grid ? windowOf(*result.Grid) : nullptr;
    if (window) {
        if (keys.Shift && !Batch)
            window->ShowPuzzleView();
        SizeMainFormToGrid(*window);
    }
    return result.Report;
}
