/*
 * Packs the word-list folders into a cabinet and takes chosen lists back out of one. Opening a
 * cabinet runs each entry name through one filter, which yields the listed names a caller may pick
 * from; a restore applies that filter again to the raw entries, so picks match exactly what was
 * listed. Restoring has two phases: extraction into a staging folder under numbers, then a check
 * and a move for each staged file.
 */
#include "words/WordListBackup.h"

#include "common/Exceptions.h"
#include "common/RestoreStaging.h"
#include "words/WordList.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view ListsFolderName = "Word Lists\\";
constexpr std::string_view ThemesFolderName = "Themes\\";

// Folds ASCII letters alone, so the result does not depend on the locale and other bytes compare
// as they are.
std::string upper(std::string_view text)
{
    std::string result(text);
    for (char &c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return result;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && upper(text.substr(0, prefix.size())) == upper(prefix);
}

bool hasListExtension(std::string_view name)
{
    if (name.size() < 4)
        return false;
    const std::string extension = upper(name.substr(name.size() - 4));
    return extension == ".LST" || extension == ".TXT";
}

/// The listed name of a cabinet entry, or empty when the entry is not restorable.
std::string listedName(std::string_view entry)
{
    if (!startsWithNoCase(entry, ListsFolderName))
        return {};
    // "word lists\themes\Animals.txt" gives rest "themes\Animals.txt" and file "Animals.txt". The
    // name test sees the last part alone, while the listed name keeps the cabinet's own letter
    // case.
    const std::string_view rest = entry.substr(ListsFolderName.size());
    std::string_view file = rest;
    if (startsWithNoCase(rest, ThemesFolderName))
        file = rest.substr(ThemesFolderName.size());
    if (!IsPlainFileName(file) || !hasListExtension(file))
        return {};
    return std::string(rest);
}

bool isThemeEntry(std::string_view listed)
{
    return startsWithNoCase(listed, ThemesFolderName);
}

std::string fileNameOf(std::string_view listed)
{
    return std::string(isThemeEntry(listed) ? listed.substr(ThemesFolderName.size()) : listed);
}

/// The name in the folder that a restored file takes: the file of that name in another letter
/// case when there is one, so that a restore never leaves two lists that differ only in case.
fs::path restoreTarget(const fs::path &folder, const std::string &name)
{
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and the name is used as given.
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error))
        if (upper(entry.path().filename().string()) == upper(name))
            return entry.path();
    return folder / name;
}

// An exception while opening counts as "not a word list", so one bad list does not end the whole
// restore.
bool opensAsWordList(const std::string &path)
{
    try {
        return TWordList(path).Loaded();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

TWordListCabinet::TWordListCabinet(std::unique_ptr<TSTCabReader> reader)
    : reader_(std::move(reader))
{
    for (const TCabEntry &entry : reader_->Entries())
        if (std::string listed = listedName(entry.Name); !listed.empty())
            listed_.push_back(std::move(listed));
}

namespace {

// Takes a callable so that the reader is built inside the try block; a reader built by the caller
// beforehand would throw past this translation.
std::unique_ptr<TSTCabReader>
readCabinet(const std::function<std::unique_ptr<TSTCabReader>()> &read)
{
    try {
        return read();
    } catch (const EFileError &) {
        throw ECaptionedError("Invalid backup file.", "Word Lists", MB_OK | MB_ICONINFORMATION);
    }
}

} // namespace

TWordListCabinet::TWordListCabinet(const std::string &cabinetPath)
    : TWordListCabinet(readCabinet([&] { return std::make_unique<TSTCabReader>(cabinetPath); }))
{
}

std::unique_ptr<TWordListCabinet> TWordListCabinet::FromBytes(std::string_view bytes)
{
    // The constructor taking a reader is private, which std::make_unique could not call.
    return std::unique_ptr<TWordListCabinet>(
        new TWordListCabinet(readCabinet([&] { return TSTCabReader::FromBytes(bytes); })));
}

TWordListCabinet::~TWordListCabinet() = default;

TRestoreResult TWordListCabinet::Restore(const std::string &listFolder,
                                         const std::string &themesFolder,
                                         const std::vector<std::string> &chosen,
                                         const TBackupProgress &progress)
{
    // Must live until the second loop ends, since the staged files are opened and moved from its
    // path.
    const TStagingFolder staging(listFolder);
    // Listed names of the entries extracted, by their staged name (their place here).
    std::vector<std::string> staged;
    TRestoreResult result;
    reader_->Extract(staging.Path().string(), [&](const TCabEntry &entry) -> std::string {
        const std::string listed = listedName(entry.Name);
        // Names are compared exactly, letter case included, so chosen should hold strings taken
        // from Entries(). Once stopped, later entries are skipped without asking again.
        if (listed.empty() || result.Stopped ||
            std::find(chosen.begin(), chosen.end(), listed) == chosen.end())
            return {};
        if (progress.Stop && progress.Stop()) {
            result.Stopped = true;
            return {};
        }
        // Tested on the size the cabinet states, before extraction; exactly 536,870,912 bytes
        // still passes.
        if (entry.Size > MaxRestoredFileBytes) {
            result.Refused.push_back(listed);
            return {};
        }
        if (progress.BeforeFile)
            progress.BeforeFile(listed);
        // The first entry is staged as "0", the next as "1". Cabinet names thus stay out of the
        // staging paths, and two entries with the same name do not collide there.
        staged.push_back(listed);
        return std::to_string(staged.size() - 1);
    });
    // Begins after extraction has returned, so damaged data that makes Extract throw leaves both
    // list folders without any new list.
    for (size_t i = 0; i < staged.size(); ++i) {
        const std::string &listed = staged[i];
        const fs::path file = staging.Path() / std::to_string(i);
        const bool theme = isThemeEntry(listed);
        // Theme lists and main ".txt" files are placed without this test.
        if (!theme && upper(listed).ends_with(".LST") && !opensAsWordList(file)) {
            result.Refused.push_back(listed);
            continue;
        }
        const fs::path folder = theme ? fs::path(themesFolder) : fs::path(listFolder);
        // Comes before the target lookup, which reads this folder; a folder that already exists is
        // no error.
        if (theme) {
            std::error_code ignored;
            fs::create_directories(folder, ignored);
        }
        // The target is looked up anew for each file, so it also finds files placed earlier in
        // this loop: "a.lst" followed by "A.LST" ends at one file.
        MoveIntoPlace(file, restoreTarget(folder, fileNameOf(listed)));
        result.Restored.push_back(listed);
    }
    return result;
}

bool WriteWordListBackup(const std::string &cabinetPath, const std::string &listFolder,
                         const std::string &themesFolder, const TBackupProgress &progress)
{
    TSTCabWriter writer;
    // The prefixes are the constants the restore filter strips, which keeps backups readable by
    // it.
    writer.AddFolder(std::string(ListsFolderName), listFolder, ".lst", TFolderDepth::TopOnly);
    writer.AddFolder(std::string(ListsFolderName) + std::string(ThemesFolderName), themesFolder,
                     ".txt", TFolderDepth::TopOnly);
    return writer.Write(cabinetPath, progress);
}

std::string WordListBackupName(int year, int month, int day)
{
    char date[32];
    // 2024, 3, 7 gives "2024_03_07"; the zero padding makes names sort by date. The widths are
    // minimums, and snprintf cuts longer output to the buffer.
    std::snprintf(date, sizeof date, "%04d_%02d_%02d", year, month, day);
    return "word_list_backup_" + std::string(date);
}
