// Writing a puzzle window's puzzle to disk: Save and Save As.
#include "app/NativeFile.h"
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "common/Exceptions.h"
#include "common/StrConst.h"
#include "common/ui/CaptionedErrorBox.h"
#include "formats/XmlPuzzleSave.h"
#include "model/Grid.h"
#include "model/XmlPuzzleFile.h"
#include "platform/MessageBox.h"

#include <cmath>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Two file times this close are one: a file system may keep less than a second's precision.
constexpr double SameFileTime = 0.0864; // 0.000001 days

bool savedByName(const std::string &fileName)
{
    if (fileName.find("Untitled") != std::string::npos)
        return false;
    const std::string extension = LowerFileExtension(fileName);
    return extension == ".qvn" || extension == ".ctm" || extension == ".xml" || extension == ".qv4";
}

// A file the user may not write, or one marked read-only by having no write permission at all
// (which binds even a user whom permissions do not stop).
bool isReadOnly(const std::string &fileName)
{
    struct stat status
    {
    };
    if (::stat(fileName.c_str(), &status) != 0)
        return false;
    return ::access(fileName.c_str(), W_OK) != 0 ||
           (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The older form drops parts of the puzzle without a trace in the file: the user hears which,
// and the save goes on only when the user says so.
bool oldFormatAccepted(TCWWin &window, const TGrid &grid, const std::string &fileName)
{
    if (NativeFileVersionFor(fileName) != OldNativeFileVersion)
        return true;
    const std::vector<std::string> losses = grid.OldFormatLosses();
    if (losses.empty())
        return true;
    std::string text = "A Quorvane 4-5.1 file cannot hold everything in this puzzle. Saved in "
                       "that form it loses:\r\n";
    for (const std::string &loss : losses)
        text += "\r\n    " + loss;
    text += "\r\n\r\nSave it as a Quorvane 4-5.1 file all the same?";
    return RunMessageBox(&window, text, "Save", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

} // namespace

double FileTimeOf(const std::string &fileName);

bool TMain::SaveWindow(TCWWin &window, bool silent)
{
    TGrid &grid = window.Grid();
    const std::string fileName = grid.FileName;
    if (!savedByName(fileName))
        return SaveWindowAs(window);
    if (isReadOnly(fileName)) {
        RunMessageBox(&window, "File is read only", "Save", MB_OK | MB_ICONINFORMATION);
        return SaveWindowAs(window);
    }
    try {
        const double fileTime = FileTimeOf(fileName);
        if (window.SaveTime != 0 && LowerFileExtension(fileName) != ".ctm" && fileTime > 0 &&
            std::fabs(window.SaveTime - fileTime) > SameFileTime &&
            RunMessageBox(&window,
                          "The file has changed on the disk, are you sure you want to overwrite "
                          "with this version?",
                          "Save", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return false;
        if (!oldFormatAccepted(window, grid, fileName))
            return false;
        // The XML form leaves the puzzle marked as changed: only the native form keeps all.
        if (LowerFileExtension(fileName) == ".xml") {
            TellCluesLeftOutOfSave(grid, CluesLeftOutOfXml(grid));
            WritePuzzleFile(fileName, PuzzleXmlDocument(grid, fileName, false),
                            Settings.MakeBackups);
        } else {
            SaveNativePuzzle(grid, fileName, Settings.MakeBackups);
        }
        window.SaveTime = FileTimeOf(fileName);
        UpdateWindowCaptions();
        return true;
    } catch (const EAbort &) {
        throw;
    } catch (const ECaptionedError &error) {
        // The puzzle itself cannot be written in this form; the command ends here.
        ShowCaptionedError(&window, error);
        throw EAbort();
    } catch (const ESaveRefused &error) {
        // Another name would get the same file: the puzzle itself cannot be written.
        RunMessageBox(&window, error.what(), ProductName(), MB_OK | MB_ICONERROR);
        return false;
    } catch (const std::exception &error) {
        RunMessageBox(&window, error.what(), ProductName(), MB_OK | MB_ICONERROR);
    }
    return silent ? false : SaveWindowAs(window);
}

bool TMain::SaveWindowAs(TCWWin &window)
{
    TGrid &grid = window.Grid();
    const bool untitled = grid.FileName.find("Untitled") != std::string::npos;
    std::string suggested = untitled ? grid.SuggestedName : grid.FileName;
    if (!untitled)
        suggested = (fs::path(suggested).parent_path() / fs::path(suggested).stem()).string();
    std::error_code error;
    const std::optional<std::string> chosen =
        ChooseSaveName(suggested, untitled ? fs::current_path(error).string() : std::string());
    if (!chosen)
        return false;
    const std::string oldName = grid.FileName;
    if (*chosen != oldName)
        window.SaveTime = 0;
    grid.FileName = *chosen;
    bool saved = false;
    try {
        saved = SaveWindow(window, false);
    } catch (const EAbort &) {
        grid.FileName = oldName;
    }
    if (!saved)
        grid.FileName = oldName;
    UpdateWindowCaptions();
    return saved;
}
