/*
 * Packs the program's folders and settings into one cabinet, and puts such a cabinet back. A
 * single mapping from entry name to target serves the checks, the extraction and RestoreTarget, so
 * they cannot disagree. A restore checks the entire cabinet first, extracts to a staging folder,
 * and then moves the files to their places. Registry text is not applied on that path: it is
 * returned in the result, and ImportBackupSettings rewrites it for this program's key, filters it
 * and imports it.
 */
#include "app/ProgramBackup.h"

#include "common/Exceptions.h"
#include "common/RestoreStaging.h"
#include "common/StrConst.h"
#include "common/TextUtils.h"
#include "platform/RegFile.h"
#include "platform/RegKey.h"
#include "platform/Registry.h"
#include "words/Dict.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const std::string Caption = "Word Lists";
// Sub-folders of templates and puzzles go no deeper than this in a restore.
constexpr size_t MaxFolderDepth = 8;

enum class TEntryKind
{
    // Has no place here; it is passed over and the restore goes on.
    Skipped,
    /// A name that climbs, starts at a root or a drive, or holds what no file name may.
    Unsafe,
    File,
    // Registry text, returned to the caller instead of being moved to a folder.
    Settings
};

/// A folder of the cabinet and the place its files go.
struct TCabinetFolder
{
    // Ends with "\": placeOf counts these to learn how many leading parts of an entry name belong
    // to the folder.
    std::string_view Name;
    // A place left empty makes a restore skip the folder's entries.
    std::string TBackupPlaces::*Place;
    // Empty lets a restore take files of any extension.
    std::string_view Extension;
    TFolderDepth Depth;
};

// "Word Lists\Themes\" before "Word Lists\", which would take its files as lists.
const TCabinetFolder CabinetFolders[] = {
    {"Word Lists\\Themes\\", &TBackupPlaces::Themes, ".txt", TFolderDepth::TopOnly},
    {"Word Lists\\", &TBackupPlaces::WordLists, ".lst", TFolderDepth::TopOnly},
    {"Export Formats\\", &TBackupPlaces::Exports, "", TFolderDepth::TopOnly},
    {"Templates\\", &TBackupPlaces::Templates, "", TFolderDepth::WithSubFolders},
    {"Puzzles\\", &TBackupPlaces::Puzzles, "", TFolderDepth::WithSubFolders},
    {"Clue Databases\\", &TBackupPlaces::ClueDatabases, ".csv", TFolderDepth::TopOnly},
    {"Custom lookup\\", &TBackupPlaces::CustomLookup, "", TFolderDepth::TopOnly},
};

bool sameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Without the cast, a byte above 127 could reach tolower as a negative number,
               // which is undefined.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && sameNoCase(text.substr(0, prefix.size()), prefix);
}

bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    // Strictly longer, so a name that is nothing but ".reg" does not count as having that
    // extension.
    return text.size() > suffix.size() &&
           sameNoCase(text.substr(text.size() - suffix.size()), suffix);
}

/// The parts of a name between its "\", or none when any of them is not a plain file name.
std::vector<std::string> plainParts(std::string_view name)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = name.find('\\', start);
        // For the last part end is npos; the count is then larger than what remains, and substr
        // stops at the end of the name.
        const std::string_view part = name.substr(start, end - start);
        if (!IsPlainFileName(part))
            return {};
        parts.emplace_back(part);
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

/// Where an entry goes: the place's folder and the path below it.
struct TPlacedEntry
{
    TEntryKind Kind = TEntryKind::Skipped;
    fs::path Root;
    fs::path Relative;
};

TPlacedEntry placeOfTopEntry(std::string_view name, const TBackupPlaces &places)
{
    if (endsWithNoCase(name, ".reg"))
        return {TEntryKind::Settings, {}, {}};
    // The entry's own name is dropped: the file takes the name and folder of this installation's
    // settings file.
    if (endsWithNoCase(name, ".bin") && !places.SettingsFile.empty()) {
        const fs::path settings(places.SettingsFile);
        return {TEntryKind::File, settings.parent_path(), settings.filename()};
    }
    return {};
}

TPlacedEntry placeOf(std::string_view name, const TBackupPlaces &places)
{
    const std::vector<std::string> parts = plainParts(name);
    // The 2 stands for the cabinet folder and the file name: "Puzzles\", eight sub-folders and a
    // file make 10 parts and pass, while 11 make the name Unsafe, which refuses the whole cabinet.
    if (parts.empty() || parts.size() > MaxFolderDepth + 2)
        return {TEntryKind::Unsafe, {}, {}};
    if (parts.size() == 1)
        return placeOfTopEntry(name, places);
    // The first matching row decides. "Word Lists\Themes\a.lst" fails the ".txt" test of its row
    // and is skipped; it is not tried again as a word list.
    for (const TCabinetFolder &folder : CabinetFolders) {
        if (!startsWithNoCase(name, folder.Name))
            continue;
        const std::string &root = places.*folder.Place;
        // "Word Lists\Themes\" counts 2, so "Word Lists\Themes\a.txt" with 3 parts is not nested.
        // "Word Lists\x\a.lst" also has 3 parts, but its folder counts 1, so it is nested and
        // skipped.
        const size_t folderParts =
            static_cast<size_t>(std::count(folder.Name.begin(), folder.Name.end(), '\\'));
        const bool nested = parts.size() > folderParts + 1;
        if (root.empty() || (folder.Place == &TBackupPlaces::Puzzles && !places.RestorePuzzles) ||
            (nested && folder.Depth == TFolderDepth::TopOnly) ||
            (!folder.Extension.empty() && !endsWithNoCase(parts.back(), folder.Extension)))
            return {};
        fs::path relative;
        for (size_t i = folderParts; i < parts.size(); ++i)
            relative /= parts[i];
        return {TEntryKind::File, root, relative};
    }
    return {};
}

// These come from a list of single files, not from a folder, so the "Custom lookup\" row of the
// table serves only the restore. Files that no longer exist are passed over.
void addCustomLookups(TSTCabWriter &writer, const TBackupPlaces &places)
{
    for (const std::string &file : places.CustomLookupFiles) {
        std::error_code error;
        if (fs::is_regular_file(file, error))
            writer.AddFile("Custom lookup\\" + fs::path(file).filename().string(), file);
    }
}

void addTopFiles(TSTCabWriter &writer, const TBackupPlaces &places, const std::string &registryText)
{
    std::error_code error;
    if (!places.SettingsFile.empty() && fs::is_regular_file(places.SettingsFile, error))
        writer.AddFile(fs::path(places.SettingsFile).filename().string(), places.SettingsFile);
    if (!registryText.empty())
        writer.AddBytes(ProductName() + ".reg", registryText);
}

bool isRealFolder(const fs::path &path)
{
    // lstat does not follow links, so a symbolic link to a folder is not a real folder here.
    struct stat status
    {
    };
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

/// Refuses an entry whose way down from its place passes a symbolic link (which could lead
/// anywhere) or a file, or whose name is taken by a folder. Folders still missing are fine.
void checkTarget(const TPlacedEntry &placed)
{
    std::error_code error;
    // Only the parts below the root are tested; the place itself may be reached through a link.
    fs::path folder = placed.Root;
    for (const fs::path &part : placed.Relative.parent_path()) {
        folder /= part;
        // symlink_status looks at the link itself, so even a link whose target is missing counts
        // as existing and is refused.
        if (fs::exists(fs::symlink_status(folder, error)) && !isRealFolder(folder))
            throw EFileError("Cannot restore into " + folder.string() +
                             ": it is not a folder of its own");
    }
    if (isRealFolder(placed.Root / placed.Relative))
        throw EFileError("Cannot restore " + (placed.Root / placed.Relative).string() +
                         ": a folder of that name is in the way");
}

/// Makes the folders from the entry's place down to its folder.
fs::path preparedTarget(const TPlacedEntry &placed)
{
    // checkEntries has tested this already, but files moved since then can change the answer. With
    // entries "Puzzles\a" and "Puzzles\a\b" both pass while neither exists; once "a" is a file,
    // the second must fail here.
    checkTarget(placed);
    const fs::path target = placed.Root / placed.Relative;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error)
        throw EFileError("Cannot make the folder " + target.parent_path().string() + ": " +
                         error.message());
    return target;
}

std::string readWhole(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The message promises that nothing was changed, so call this only before the first file is moved
// into place.
[[noreturn]] void refuse(const std::string &why)
{
    throw ECaptionedError("The backup file cannot be restored: " + why + ". Nothing was changed.",
                          Caption, MB_OK | MB_ICONERROR);
}

/// Refuses, before anything is written, a cabinet with a name that would lead outside the
/// places, or with more than the disk should take.
void checkEntries(const std::vector<TCabEntry> &entries, const TBackupPlaces &places)
{
    // Kept in 64 bits so that the sum of many large entries cannot wrap round and slip under the
    // limit.
    uint64_t total = 0;
    size_t count = 0;
    for (const TCabEntry &entry : entries) {
        const TPlacedEntry placed = placeOf(entry.Name, places);
        if (placed.Kind == TEntryKind::Unsafe)
            refuse("the name \"" + entry.Name + "\" leads outside the program's folders");
        // Skipped entries are not extracted, so their size and number do not count towards the
        // limits.
        if (placed.Kind == TEntryKind::Skipped)
            continue;
        const uint32_t limit =
            placed.Kind == TEntryKind::Settings ? MaxRestoredSettingsBytes : MaxRestoredEntryBytes;
        if (entry.Size > limit)
            refuse("the file " + entry.Name + " is too large");
        total += entry.Size;
        if (++count > MaxRestoredEntries || total > MaxRestoredTotalBytes)
            refuse("it holds more than a backup of this program could");
        if (placed.Kind == TEntryKind::File) {
            // At this stage a blocked target refuses the whole backup with a captioned message.
            // The same EFileError from preparedTarget, later on, reaches the caller as it is.
            try {
                checkTarget(placed);
            } catch (const EFileError &error) {
                refuse(error.what());
            }
        }
    }
}

// Runs either way of opening a cabinet, from a path or from bytes, and turns its EFileError into
// the message for the user.
std::unique_ptr<TSTCabReader>
readCabinet(const std::function<std::unique_ptr<TSTCabReader>()> &read)
{
    try {
        return read();
    } catch (const EFileError &) {
        throw ECaptionedError("Invalid backup file.", Caption, MB_OK | MB_ICONINFORMATION);
    }
}

} // namespace

std::string ProgramBackupName(int year, int month, int day)
{
    char date[32];
    // Zero padding gives each part a fixed width, month 3 and day 7 becoming "03_07", so names
    // sort by date.
    std::snprintf(date, sizeof date, "%04d_%02d_%02d", year, month, day);
    return ProductName() + "_backup_" + date;
}

bool WriteProgramBackup(const std::string &cabinetPath, const TBackupPlaces &places,
                        const std::string &registryText, const TBackupProgress &progress)
{
    TSTCabWriter writer;
    const auto add = [&](std::string TBackupPlaces::*place) {
        // The result is used without a test for the end: a place passed to add must have a row in
        // CabinetFolders.
        const auto &folder = *std::find_if(std::begin(CabinetFolders), std::end(CabinetFolders),
                                           [&](const auto &f) { return f.Place == place; });
        writer.AddFolder(std::string(folder.Name), places.*place, folder.Extension, folder.Depth);
    };
    // An EFileError from one of these calls ends the backup before Write is reached; only the
    // puzzles catch theirs.
    add(&TBackupPlaces::WordLists);
    add(&TBackupPlaces::Exports);
    add(&TBackupPlaces::Themes);
    add(&TBackupPlaces::Templates);
    try {
        add(&TBackupPlaces::Puzzles);
    } catch (const EFileError &) {
        // The shipped puzzles are a convenience of the backup; one unreadable file there does
        // not cost the user the backup of everything else.
    }
    add(&TBackupPlaces::ClueDatabases);
    addCustomLookups(writer, places);
    addTopFiles(writer, places, registryText);
    return writer.Write(cabinetPath, progress);
}

// Works from the name alone without touching the disk. Settings, skipped and unsafe entries all
// give an empty string.
std::string RestoreTarget(std::string_view entryName, const TBackupPlaces &places)
{
    const TPlacedEntry placed = placeOf(entryName, places);
    return placed.Kind == TEntryKind::File ? (placed.Root / placed.Relative).string()
                                           : std::string();
}

TProgramBackupCabinet::TProgramBackupCabinet(std::unique_ptr<TSTCabReader> reader)
    : reader_(std::move(reader))
{
}

TProgramBackupCabinet::TProgramBackupCabinet(const std::string &cabinetPath)
    : TProgramBackupCabinet(
          readCabinet([&] { return std::make_unique<TSTCabReader>(cabinetPath); }))
{
}

std::unique_ptr<TProgramBackupCabinet> TProgramBackupCabinet::FromBytes(std::string_view bytes)
{
    return std::unique_ptr<TProgramBackupCabinet>(
        new TProgramBackupCabinet(readCabinet([&] { return TSTCabReader::FromBytes(bytes); })));
}

TProgramBackupCabinet::~TProgramBackupCabinet() = default;

TProgramRestoreResult TProgramBackupCabinet::Restore(const TBackupPlaces &places,
                                                     const TBackupProgress &progress)
{
    // Must come first: everything below relies on the names, sizes and targets having been
    // accepted.
    checkEntries(reader_->Entries(), places);
    std::error_code ignored;
    fs::create_directories(places.WordLists, ignored);
    const TStagingFolder staging(places.WordLists);
    // The entries extracted, by their staged name (their place here).
    std::vector<std::pair<std::string, TPlacedEntry>> staged;
    TProgramRestoreResult result;
    // The callback answers with the name to extract an entry under, or an empty one to leave it
    // out. Staged files are named by their index in staged ("0", "1" and so on), so neither
    // folders nor clashing entry names matter there.
    reader_->Extract(staging.Path().string(), [&](const TCabEntry &entry) -> std::string {
        TPlacedEntry placed = placeOf(entry.Name, places);
        const bool wanted = placed.Kind == TEntryKind::File || placed.Kind == TEntryKind::Settings;
        if (!wanted || result.Stopped)
            return {};
        // Once stopped, the remaining entries are left out without asking again. Those already
        // staged are still moved into place below and listed in Restored.
        if (progress.Stop && progress.Stop()) {
            result.Stopped = true;
            return {};
        }
        if (progress.BeforeFile)
            progress.BeforeFile(entry.Name);
        staged.emplace_back(entry.Name, std::move(placed));
        return std::to_string(staged.size() - 1);
    });
    // Begins only when the extraction has ended, so a cabinet that fails halfway has not replaced
    // any of the user's files.
    for (size_t i = 0; i < staged.size(); ++i) {
        const auto &[name, placed] = staged[i];
        const fs::path file = staging.Path() / std::to_string(i);
        if (placed.Kind == TEntryKind::Settings) {
            // With several registry files in the cabinet, the last one wins.
            result.SettingsText = readWhole(file);
            result.HasSettings = true;
            continue;
        }
        MoveIntoPlace(file, preparedTarget(placed));
        result.Restored.push_back(name);
    }
    return result;
}

// Values of the settings key that ImportBackupSettings drops from a backup, so this installation
// keeps its own.
const std::vector<std::string> &InstallationFolderValues()
{
    static const std::vector<std::string> names{"List Dir", "Template Dir", "Database Dir",
                                                "Settings File", "Grid Library"};
    return names;
}

namespace {

// Whether a key is the top key or one below it, by their full names as the registry compares
// them.
bool isAtOrBelow(const RegFileKey &key, const RegFileKey &top)
{
    const std::string name = FoldRegName(RegKeyFullName(key.Root, key.Path));
    const std::string topName = FoldRegName(RegKeyFullName(top.Root, top.Path));
    // The added "\" keeps a key "A\Bc" from passing as one below "A\B".
    return name == topName || name.starts_with(topName + "\\");
}

std::vector<std::string> settingsKeyPath()
{
    std::vector<std::string> path;
    const std::string &key = ProductKey();
    // Skips the leading "\": "\A\B" gives the parts "A" and "B". At the last part find returns
    // npos, which min turns into the end of the key.
    size_t start = 1;
    while (start <= key.size()) {
        const size_t end = std::min(key.find('\\', start), key.size());
        path.push_back(key.substr(start, end - start));
        start = end + 1;
    }
    return path;
}

// The values of an outside dictionary that name what it starts.
bool isDictionaryProgramValue(const std::vector<std::string> &path, const std::string &valueName)
{
    const size_t depth = settingsKeyPath().size();
    const std::string name = FoldRegName(valueName);
    // The dictionary's key lies two levels below the settings key: "Dicts", then its own name. The
    // size test comes first because it keeps path[depth] in range.
    return path.size() == depth + 2 && FoldRegName(path[depth]) == FoldRegName("Dicts") &&
           (name == FoldRegName("Dict Exe Name") || name == FoldRegName("Dict Exe Only"));
}

std::string stringOf(const RegValue &value)
{
    // Registry string data may carry closing null characters, which would spoil the comparison
    // with the current setting.
    std::string text = value.Data;
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

// A program the restored value would have started that this user's settings do not already
// start; empty for a web address.
std::string newOutsideProgram(const std::vector<std::string> &path, const RegFileStep &step)
{
    const std::string line = stringOf(step.Value);
    if (line.empty() || HasUrlPrefix(SplitProgramLine(line).Program))
        return {};
    TRegistry reg(HKEY_CURRENT_USER);
    const std::string key = ProductKey() + "\\Dicts\\" + path.back();
    // Only an identical line, letter case included, counts as already in use. A key that cannot be
    // opened makes the program new.
    if (reg.OpenKeyReadOnly(key) && reg.ReadString(step.ValueName) == line)
        return {};
    return line;
}

bool isInstallationFolderValue(const std::string &name)
{
    const std::vector<std::string> &names = InstallationFolderValues();
    return std::any_of(names.begin(), names.end(), [&](const std::string &kept) {
        return FoldRegName(kept) == FoldRegName(name);
    });
}

} // namespace

// Takes the first key of the text as the backup's settings key and moves it, with the keys below
// it, to this program's key. All questions to the user are asked before anything is imported.
void ImportBackupSettings(std::string_view text, const std::string &sourceName,
                          const TConfirmOutsideProgram &confirm)
{
    RegFileContent content = ParseRegText(text, sourceName);
    if (content.Keys.empty())
        return;
    // A copy, because the loop rewrites content.Keys in place, this first key included; through a
    // reference the later keys would be compared with the new path.
    const RegFileKey top = content.Keys.front();
    const std::vector<std::string> to = settingsKeyPath();
    // Runs parallel to content.Keys, so the steps can look it up by their Key index.
    std::vector<bool> isSettingsKey(content.Keys.size(), false);
    for (size_t i = 0; i < content.Keys.size(); ++i) {
        RegFileKey &key = content.Keys[i];
        if (!isAtOrBelow(key, top))
            continue;
        std::vector<std::string> path = to;
        // Only the part below the top is kept: with top "A\B" and settings key "P\Q", the key
        // "A\B\Dicts\X" becomes "P\Q\Dicts\X".
        path.insert(path.end(), key.Path.begin() + static_cast<long>(top.Path.size()),
                    key.Path.end());
        isSettingsKey[i] = path.size() == to.size();
        key.Root = HKEY_CURRENT_USER;
        key.Path = std::move(path);
    }
    // Drops deletions as well as new values, but only on the settings key itself; a value of the
    // same name in a key below it stays.
    std::erase_if(content.Steps, [&](const RegFileStep &step) {
        return (step.What == RegFileStep::SetValue || step.What == RegFileStep::DeleteValue) &&
               isSettingsKey[step.Key] && isInstallationFolderValue(step.ValueName);
    });
    // Has to follow the rewriting of the paths, since dictionary values are recognised by their
    // place under this program's key. A refusal drops that one value and the rest is still
    // imported.
    std::erase_if(content.Steps, [&](const RegFileStep &step) {
        const std::vector<std::string> &path = content.Keys[step.Key].Path;
        if (step.What != RegFileStep::SetValue || !isDictionaryProgramValue(path, step.ValueName))
            return false;
        const std::string program = newOutsideProgram(path, step);
        return !program.empty() && !confirm(program);
    });
    ImportRegistryContent(content, sourceName, HKEY_CURRENT_USER, ProductKey());
}
