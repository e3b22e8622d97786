#pragma once

#include "common/Exceptions.h"
#include "formats/ExportError.h"
#include "formats/ExportSettings.h"
#include "output/ClueListFormatter.h"
#include "output/ContentItems.h"
#include "output/ExportFormat.h"
#include "output/PrintOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TGrid;

/// A set of export formats; bit n is format n of ExportFormats().
using TFormatSet = uint32_t;

/// The name and extension of a picture file type.
struct TPictureKind
{
    const char *Name;
    const char *Extension;
};

/// The number of content items an export can choose from.
constexpr int ExportItemCount = 15;
/// The caption of a content item: its key in a settings list too.
const char *ExportItemCaption(int item);

/// The picture kinds of the "Picture" format, in the order of the dialog's "File format".
constexpr int PictureKindCount = 5;
const TPictureKind &PictureKind(int index);

inline constexpr const char *InvalidExportNameMessage =
    "Name invalid: must not contain any characters that are not allowed in file names.";

/// Whether a name the user or another program gives may name a saved format or group: a valid
/// file name without control characters, so that it stays a file of the exports folder.
bool IsExportName(const std::string &name);

/// What an exporter needs of the program around it.
class TExportHost
{
public:
    virtual ~TExportHost() = default;
    /// The save dialog for a filter such as "Rich text|*.rtf": the file chosen, empty when the
    /// user cancelled.
    virtual std::string AskExportFileName(const std::string &filter) = 0;
};

/// The program's settings that exports read.
struct TExportEnvironment
{
    /// Where saved formats (".exp") and groups (".egp") are kept.
    std::string ExportsFolder;
    TClueListContext Clues;
    TPrintSettings Print;
    /// The screen's pixels per inch, for clipboard pictures.
    int ScreenResolution = 96;
};

/// Turns one puzzle into export files, or a clipboard copy, from settings lists: the rules of
/// which formats and items a puzzle allows, the writer of each format, the names of the files
/// a single export or a group writes, and the saved formats and groups of the exports folder.
/// Every file is written whole or not at all, so a failed export leaves an older file as it was.
class TExporter
{
public:
    TExporter(TGrid &grid, TExportHost &host, TExportEnvironment environment);

    TGrid &Grid() const { return grid_; }
    const TExportEnvironment &Environment() const { return environment_; }

    TFormatSet AvailableFormats() const;
    TContentSet AllowedItems(int format) const;
    /// Every item whose caption has the value "1".
    static TContentSet ChosenItems(const TExportSettings &settings);
    /// The lowest chosen item; none when no item is chosen.
    static std::optional<TContentItem> FirstChosenItem(const TExportSettings &settings);

    /// Runs the writer of the format (a number of ExportFormats()); an empty file name asks for
    /// a clipboard copy.
    void ExportByFormat(int format, const TExportSettings &settings, const std::string &fileName);
    /// Exports a settings list to a file: asked for, or inside a group named after the group's
    /// output and the format name. Returns the name written. Ends with EAbort when the user
    /// cancels the save dialog.
    std::string ExportFormatToFile(const TExportSettings &settings,
                                   const std::string &formatName = {});
    /// Exports every saved format a group lists, into one archive when it lists "Zipped".
    /// fileName: the first output's name (or the archive's); empty asks.
    void ExportGroup(const std::vector<std::string> &group, const std::string &fileName);
    /// Exports with a saved format; an empty file name asks.
    void ExportWithFormat(const std::string &name, const std::string &fileName);
    /// Exports with a saved group; an empty file name asks.
    void ExportWithGroup(const std::string &name, const std::string &fileName);

    /// The names of the saved formats and groups.
    std::vector<std::string> ListFormats() const;
    std::vector<std::string> ListGroups() const;
    /// Takes the format out of every saved group that lists it.
    void RemoveFromGroups(const std::string &formatName);
    /// The files of a saved format and group. Throws EExportError for a name that is no
    /// export name.
    std::string FormatFileName(const std::string &name) const;
    std::string GroupFileName(const std::string &name) const;

private:
    /// The files a group has written.
    struct TGroupRun
    {
        std::vector<std::string> Written;
    };

    void checkAvailable(int format) const;
    std::string groupOutputName(const std::string &extension, const std::string &formatName);
    void exportGroupFiles(const std::vector<std::string> &group);
    std::vector<std::string> listFolder(const std::string &extension) const;

    TGrid &grid_;
    TExportHost &host_;
    TExportEnvironment environment_;
    /// The name of the last export; in a group, the name every output is derived from.
    std::string outputName_;
    std::optional<TGroupRun> group_;
};
