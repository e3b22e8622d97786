/*
 * Decides which formats and items a puzzle allows, names the output files and runs exports singly
 * or as a group. A saved format is a settings list loaded from the exports folder; its format is
 * checked against the puzzle before a name is settled and ExportByFormat runs. A group takes the
 * same path for each listed line while group_ is set, which makes ExportFormatToFile derive names
 * from outputName_ instead of asking again. group_ has to be cleared on every way out, or the next
 * single export would be named as part of the old group.
 */
#include "output/Exporter.h"

#include "common/StreamUtils.h"
#include "common/TempFolder.h"
#include "common/TextUtils.h"
#include "model/Grid.h"
#include "model/ZipArchive.h"
#include "output/GridRendering.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The position is the item's TContentItem value and its bit in a TContentSet, and the text is the
// key that ChosenItems looks up. Reordering the list changes what a bit stands for; rewording an
// entry makes settings lists that are already saved lose that choice.
constexpr std::array<const char *, ExportItemCount> itemCaptions = {
    "Puzzle",        "Solution",      "Numbered solution", "Clues",
    "Fill-in-words", "Answers",       "Explanations",      "Code Grid",
    "Code solution", "Key word grid", "Key word solution", "Word list",
    "Search words",  "Puzzle data",   "Puzzle info"};

constexpr std::array<TPictureKind, PictureKindCount> pictureKinds = {{
    {"Windows Bitmap", "bmp"},
    {"TIFF", "tif"},
    {"PNG", "png"},
    {"JPEG", "jpg"},
    {"GIF", "gif"},
}};

// The numbers are positions in itemCaptions: items({0, 1, 12}) gives 1 + 2 + 4096 = 4099.
constexpr TContentSet items(std::initializer_list<int> list)
{
    TContentSet set = 0;
    for (const int item : list)
        set |= TContentSet{1} << item;
    return set;
}

// What each kind of puzzle has to show; the first kind that holds wins.
TContentSet kindItems(const TGrid &grid)
{
    if (grid.IsCoded())
        return items({0, 1, 2, 4, 7, 8, 9, 10, 11, 13, 14});
    if (grid.IsWordSearch())
        return items({0, 1, 12, 13, 14});
    if (grid.IsSudoku())
        return items({0, 1, 13, 14});
    return items({0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 13, 14});
}

// The set has 32 bits, so the format number has to lie between 0 and 31.
constexpr TFormatSet formatBit(int format)
{
    return static_cast<TFormatSet>(1u << format);
}

// The extension a save-dialog filter names: from the "." after "*" to the end (".rtf").
std::string filterExtension(const std::string &filter)
{
    // The text after the first "*" is taken whole, so the filter has to end in a single pattern:
    // "*.tif;*.tiff" would give ".tif;*.tiff". Without a pattern the result is empty, and
    // withExtension then strips the extension.
    const size_t star = filter.find("*.");
    return star == std::string::npos ? std::string() : filter.substr(star + 1);
}

std::string withExtension(const std::string &fileName, const std::string &extension)
{
    // The last dot of the file name starts the part that is replaced: "week.rtf" becomes
    // "week.pdf", and so does "week.12". A name without a dot gains the extension.
    return fs::path(fileName).replace_extension(extension).string();
}

std::string withoutBlanks(std::string text)
{
    std::erase(text, ' ');
    return text;
}

bool contains(const std::vector<std::string> &list, const std::string &name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// A file of a zipped group is one this export has just written, a page or a picture; another
// file put in its place meanwhile is read only when it is a file of such a size.
std::string readWrittenFile(const std::string &fileName)
{
    constexpr int64_t MaxGroupFileBytes = 256 * 1024 * 1024;
    return ReadBoundedFile(fileName, MaxGroupFileBytes,
                           "The file \"" + fileName + "\" is too large to go into an archive");
}

// The written files of a zipped group, under their own names, as one archive written whole.
void writeArchive(const std::string &archive, const std::vector<std::string> &files)
{
    // Every file is read before the archive is written, so a failed read leaves an older archive
    // untouched.
    std::vector<std::string> contents;
    contents.reserve(files.size());
    for (const std::string &file : files)
        contents.push_back(readWrittenFile(file));
    std::vector<TZipEntry> entries;
    // Entries carry the bare file name, which keeps the temporary folder's path out of the
    // archive. The outputs share one folder and groupOutputName gives them different names, so
    // entries do not clash.
    for (size_t i = 0; i < files.size(); ++i)
        entries.emplace_back(fs::path(files[i]).filename().string(), contents[i]);
    WritePictureFile(archive, MakeZipArchive(entries));
}

constexpr const char *zippedLine = "Zipped";

bool isBlankLine(const std::string &line)
{
    return TrimBlanksAndControls(line).empty();
}

} // namespace

const char *ExportItemCaption(int item)
{
    // at() throws std::out_of_range for a number past the end, and for a negative one too, since
    // the cast turns it into a huge index.
    return itemCaptions.at(static_cast<size_t>(item));
}

const TPictureKind &PictureKind(int index)
{
    return pictureKinds.at(static_cast<size_t>(index));
}

bool IsExportName(const std::string &name)
{
    // The cast matters where char is signed: without it the bytes of non-ASCII letters would be
    // negative, compare below the blank and be refused as control characters.
    return IsValidFileName(name) && name != "." && name != ".." &&
           std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < ' '; });
}

TExporter::TExporter(TGrid &grid, TExportHost &host, TExportEnvironment environment)
    : grid_(grid), host_(host), environment_(std::move(environment))
{
}

TFormatSet TExporter::AvailableFormats() const
{
    TFormatSet set = 0;
    for (size_t format = 0; format < ExportFormats().size(); ++format)
        if (ExportFormats()[format]->Offers(grid_))
            set |= formatBit(static_cast<int>(format));
    return set;
}

TContentSet TExporter::AllowedItems(int format) const
{
    // Starts from what both the format and the kind of puzzle permit; the steps below only take
    // items away, so their order does not matter. The key word items need exactly one key word:
    // with none or several, both go.
    TContentSet set = ExportFormatAt(format).ItemsFor(grid_) & kindItems(grid_);
    if (grid_.KeyWords.size() != 1)
        set &= ~(ContentBit(ciKeyWordGrid) | ContentBit(ciKeyWordSolution));
    if (grid_.IsCoded() || !grid_.HasCluesToShow())
        set &= ~(ContentBit(ciClues) | ContentBit(ciExplanations));
    if (!grid_.HasClueCitations())
        set &= ~ContentBit(ciExplanations);
    return set;
}

TContentSet TExporter::ChosenItems(const TExportSettings &settings)
{
    TContentSet set = 0;
    for (int item = 0; item < ExportItemCount; ++item)
        if (settings.IsOn(itemCaptions[item]))
            set |= TContentSet{1} << item;
    return set;
}

std::optional<TContentItem> TExporter::FirstChosenItem(const TExportSettings &settings)
{
    const TContentSet set = ChosenItems(settings);
    for (int item = 0; item < ExportItemCount; ++item)
        if (HasContent(set, static_cast<TContentItem>(item)))
            return static_cast<TContentItem>(item);
    return std::nullopt;
}

void TExporter::checkAvailable(int format) const
{
    if ((AvailableFormats() & formatBit(format)) == 0)
        throw EExportError("Format not available for this puzzle type");
}

// Inside a group every output is named after the first, with the text after the format name's
// last "-" telling two outputs of one extension apart; a name already written gets the next
// free number, so a group never overwrites its own output.
std::string TExporter::groupOutputName(const std::string &extension, const std::string &formatName)
{
    // The format's own extension replaces the one in the chosen name: "week.rtf" with ".pdf" gives
    // "week.pdf".
    std::string name = withExtension(outputName_, extension);
    const std::vector<std::string> &written = group_->Written;
    const std::string blankFree = withoutBlanks(formatName);
    const size_t dash = blankFree.rfind('-');
    // A format name with a dash gets its suffix even when the plain name is still free.
    if (dash == std::string::npos && !contains(written, name))
        return name;
    // "PDF - Solution" loses its blanks, gives the suffix "Solution" and so "week_Solution.pdf"; a
    // second such output becomes "week_Solution2.pdf". A plain "PDF" whose name is taken uses the
    // whole format name: "week_PDF.pdf".
    const std::string suffix =
        dash == std::string::npos
            ? blankFree
            : std::string(TrimBlanksAndControls(std::string_view(blankFree).substr(dash + 1)));
    const std::string stem = withExtension(name, "") + "_" + suffix;
    name = stem + extension;
    // Only the names of this run are searched, not the disk, so running a group again reuses its
    // earlier names.
    for (int number = 2; contains(written, name); ++number)
        name = stem + std::to_string(number) + extension;
    return name;
}

std::string TExporter::ExportFormatToFile(const TExportSettings &settings,
                                          const std::string &formatName)
{
    const int format = FormatIndexOfName(settings.ValueOr("format", ""));
    checkAvailable(format);
    const std::string filter = settings.ValueOr("filter", "");
    std::string name;
    // A group asks at most once: if it started without a name, the first output asks, and the
    // answer kept in outputName_ serves the others.
    if (group_ && !outputName_.empty()) {
        name = withExtension(outputName_, filterExtension(filter));
    } else {
        outputName_ = host_.AskExportFileName(filter);
        if (outputName_.empty())
            throw EAbort();
        name = outputName_;
    }
    if (group_) {
        name = groupOutputName(filterExtension(filter), formatName);
        // The name is recorded for the outputs that follow, which must avoid it, and for
        // writeArchive, which packs what is listed here.
        group_->Written.push_back(name);
    }
    ExportByFormat(format, settings, name);
    return name;
}

void TExporter::ExportGroup(const std::vector<std::string> &group, const std::string &fileName)
{
    outputName_ = fileName;
    if (!contains(group, zippedLine)) {
        group_.emplace();
        // When an output fails, or the user cancels, the outputs already written stay; group_ is
        // cleared before the exception goes on.
        try {
            exportGroupFiles(group);
        } catch (...) {
            group_.reset();
            throw;
        }
        group_.reset();
        return;
    }
    // The archive's name is settled before any output is made, so cancelling costs no work.
    const std::string archive =
        fileName.empty() ? host_.AskExportFileName("Zip file|*.zip") : fileName;
    if (archive.empty())
        throw EAbort();
    // The outputs are made in a folder of their own, which goes with them whatever happens.
    const TTempFolder folder("qvzipexp");
    // For "/home/week.zip" this is "week.zip" in the temporary folder, from which "week.rtf" or
    // "week.pdf" are derived. Because it is not empty, no output opens a save dialog.
    outputName_ = folder.Path() + "/" + fs::path(archive).filename().string();
    group_.emplace();
    try {
        exportGroupFiles(group);
        writeArchive(archive, group_->Written);
    } catch (...) {
        group_.reset();
        throw;
    }
    group_.reset();
}

void TExporter::exportGroupFiles(const std::vector<std::string> &group)
{
    for (const std::string &line : group) {
        if (line == zippedLine || isBlankLine(line))
            continue;
        // The line is both the saved format's name and the source of the file name's suffix. A
        // line that is no export name throws and ends the rest of the group.
        ExportFormatToFile(TExportSettings::Load(FormatFileName(line)), line);
    }
}

void TExporter::ExportWithFormat(const std::string &name, const std::string &fileName)
{
    const TExportSettings settings = TExportSettings::Load(FormatFileName(name));
    const int format = FormatIndexOfName(settings.ValueOr("format", ""));
    // Checked before the dialog, so the user is not asked for a file that could not be made.
    checkAvailable(format);
    const std::string target =
        fileName.empty() ? host_.AskExportFileName(settings.ValueOr("filter", "")) : fileName;
    if (target.empty())
        throw EAbort();
    outputName_ = target;
    ExportByFormat(format, settings, target);
}

void TExporter::ExportWithGroup(const std::string &name, const std::string &fileName)
{
    ExportGroup(ReadExportListFile(GroupFileName(name)), fileName);
}

std::vector<std::string> TExporter::listFolder(const std::string &extension) const
{
    std::vector<std::string> names;
    // With an error code, a folder that is missing or cannot be opened gives an empty list instead
    // of an exception.
    std::error_code error;
    for (const fs::directory_entry &entry :
         fs::directory_iterator(environment_.ExportsFolder, error)) {
        const fs::path &path = entry.path();
        if (path.extension() == extension && entry.is_regular_file(error))
            names.push_back(path.stem().string());
    }
    // A directory has no fixed order. The comparison is by bytes, so capitals come before small
    // letters.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TExporter::ListFormats() const
{
    return listFolder(".exp");
}

std::vector<std::string> TExporter::ListGroups() const
{
    return listFolder(".egp");
}

void TExporter::RemoveFromGroups(const std::string &formatName)
{
    for (const std::string &group : ListGroups()) {
        const std::string file = GroupFileName(group);
        std::vector<std::string> lines = ReadExportListFile(file);
        const auto found = std::find(lines.begin(), lines.end(), formatName);
        if (found == lines.end())
            continue;
        lines.erase(found);
        WriteExportListFile(file, lines);
    }
}

std::string TExporter::FormatFileName(const std::string &name) const
{
    // The name is checked before it is joined to the folder, since a separator in it would lead
    // the path elsewhere.
    if (!IsExportName(name))
        throw EExportError(InvalidExportNameMessage);
    return environment_.ExportsFolder + "/" + name + ".exp";
}

std::string TExporter::GroupFileName(const std::string &name) const
{
    if (!IsExportName(name))
        throw EExportError(InvalidExportNameMessage);
    return environment_.ExportsFolder + "/" + name + ".egp";
}
