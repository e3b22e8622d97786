/*
 * Asks for the name of an export file and keeps a default export folder under the product's
 * registry key. AskExportFileName defers to the main window's ChooseExportFile when one is set.
 * Otherwise it proposes a name, runs the save dialog and may store a newly used folder. An empty
 * string means that the user chose nothing.
 */
#include "app/ui/ExportFileDialog.h"

#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "common/StrConst.h"
#include "model/Grid.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"

#include <QFileDialog>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The one-time hint that offers to keep the folder of an export.
constexpr unsigned ExportFolderHint = 1u << 28;

// Empty when the product's key cannot be opened, which the caller takes as having no default
// folder.
std::string exportFolder()
{
    TRegistry reg(HKEY_CURRENT_USER);
    return reg.OpenKeyReadOnly(ProductKey()) ? reg.ReadString("Export Folder") : std::string();
}

void keepExportFolder(const std::string &folder)
{
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKey(ProductKey(), true))
        reg.WriteString("Export Folder", folder);
}

// "Rich text|*.rtf" as the dialog's "Rich text (*.rtf)".
QString dialogFilter(const std::string &filter, std::string &extension)
{
    // Without a bar the whole filter becomes the description, the pattern falls back to "*" and
    // the extension stays empty.
    const size_t bar = filter.find('|');
    const std::string description = filter.substr(0, bar);
    const std::string pattern = bar == std::string::npos ? "*" : filter.substr(bar + 1);
    const size_t dot = pattern.find('.');
    extension = dot == std::string::npos ? std::string() : pattern.substr(dot + 1);
    return QString::fromStdString(description + " (" + pattern + ")");
}

} // namespace

std::string TExportFileDialog::AskExportFileName(const std::string &filter)
{
    TMain &main = window_.Main();
    if (main.ChooseExportFile)
        return main.ChooseExportFile(filter);
    const TGrid &grid = window_.Grid();
    const std::string folder = exportFolder();
    const bool sameFolder = folder.empty() || main.Settings.ExportSameFolder;
    const std::string puzzle = GetPuzzleName(grid);
    // Only the last part of the puzzle name is joined, because joining an absolute path would
    // discard the folder: /out and /p/a give /out/a.
    const std::string proposed =
        sameFolder ? puzzle : (fs::path(folder) / fs::path(puzzle).filename()).string();
    std::string extension;
    // dialogFilter also fills extension, so the dialog must be built before the default suffix is
    // set.
    QFileDialog dialog(&window_, "Export", QString::fromStdString(proposed),
                       dialogFilter(filter, extension));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromStdString(extension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const std::string chosen = dialog.selectedFiles().front().toStdString();
    const std::string chosenFolder = fs::path(chosen).parent_path().string();
    if (chosenFolder != folder && !main.Settings.ExportSameFolder &&
        main.ShowHintOnce("Export", "Save this folder as the default for exporting puzzles?",
                          MB_OKCANCEL, ExportFolderHint) == IDOK)
        keepExportFolder(chosenFolder);
    return chosen;
}
