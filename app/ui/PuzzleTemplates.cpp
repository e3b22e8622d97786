// Templates from puzzle windows: saving a puzzle's settings as a named template, and giving a
// puzzle the settings of one.
#include "app/NativeFile.h"
#include "app/TempPuzzleFile.h"
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "common/Exceptions.h"
#include "common/Template.h"
#include "common/ui/CaptionedErrorBox.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> templateNames(const TMain &main)
{
    std::vector<std::string> names;
    for (const auto &entry : main.Templates())
        names.push_back(entry.first);
    return names;
}

bool sameNoCase(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

/// The listed template of that name, letter case aside.
const TTemplateTable::value_type *findTemplate(const TMain &main, const std::string &name)
{
    for (const auto &entry : main.Templates())
        if (sameNoCase(entry.first, name))
            return &entry;
    return nullptr;
}

/// What a puzzle window shows of its file, put back after the file name served another file.
struct TWindowFileState
{
    explicit TWindowFileState(TCWWin &window)
        : Caption(window.Caption()), FileName(window.Grid().FileName), SaveTime(window.SaveTime),
          Modified(window.Grid().Modified())
    {
    }
    void Restore(TCWWin &window, bool modified) const
    {
        window.Grid().FileName = FileName;
        window.SaveTime = SaveTime;
        window.Grid().SetModified(modified);
        window.SetCaption(Caption);
    }

    std::string Caption;
    std::string FileName;
    double SaveTime;
    bool Modified;
};

} // namespace

void TCWWin::SaveasTem()
{
    const std::optional<std::string> typed = main_.ChooseTemplateName(templateNames(main_), false);
    if (!typed)
        return;
    // The name becomes a file in the templates folder and nowhere else.
    std::string name = fs::path(*typed).filename().string();
    if (name.empty() || name == "." || name == "..") {
        RunMessageBox(this, "\"" + *typed + "\" cannot be the name of a template", "Save Template",
                      MB_OK | MB_ICONERROR);
        return;
    }
    std::string file = (fs::path(main_.Settings.TemplateDir) / (name + ".ctm")).string();
    if (const auto *found = findTemplate(main_, name)) {
        if (RunMessageBox(this, "Are you sure you want to replace " + *typed + " with this file?",
                          "Save Template", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // Names differing only in letter case are one template: its own file is replaced.
        name = found->first;
        file = found->second->FileName;
    }
    // Saving the settings is not saving the puzzle: it stays marked as changed if it was.
    const TWindowFileState state(*this);
    grid_->FileName = file;
    bool saved = false;
    try {
        saved = main_.SaveWindow(*this, true);
    } catch (...) {
        state.Restore(*this, state.Modified);
        throw;
    }
    state.Restore(*this, state.Modified);
    if (saved)
        main_.ReplaceTemplate(name, file);
}

void ApplyTemplateFile(TCWWin &window)
{
    TMain &main = window.Main();
    const std::optional<std::string> chosen = main.ChooseTemplateName(templateNames(main), true);
    if (!chosen)
        return;
    const auto found = main.Templates().find(*chosen);
    if (found == main.Templates().end())
        return;
    const std::string templateName = found->first;
    const std::string templateFile = found->second->FileName;
    const TWindowFileState state(window);
    window.SaveTime = 0;
    // The puzzle goes through a private file: no one can put another file, or a link, in its
    // place between the writing and the reading.
    TTempPuzzleFile temporary("qvn_tem_", ".qvn");
    try {
        temporary.Write(SaveNativePuzzleToString(window.Grid(), temporary.Name()));
    } catch (const EQvError &error) {
        state.Restore(window, state.Modified);
        RunMessageBox(&window, error.what(), "Save", MB_OK | MB_ICONERROR);
        return;
    }
    TCWWin *same = &window;
    try {
        main.ApplyTemplateToFile(temporary.Name(), templateFile, same, {});
    } catch (const EAbort &) {
        state.Restore(window, state.Modified);
        return;
    } catch (const ECaptionedError &error) {
        state.Restore(window, state.Modified);
        ShowCaptionedError(&window, error);
        return;
    } catch (const std::exception &error) {
        state.Restore(window, state.Modified);
        RunMessageBox(&window, error.what(), "Error", MB_OK | MB_ICONERROR);
        return;
    }
    window.Grid().TemplateName = templateName;
    state.Restore(window, true);
    window.Host().InvalidateGrid();
}
