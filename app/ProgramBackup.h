#pragma once

#include "common/Cabinet.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// The user's folders and files that a backup of files and settings takes and a restore puts
/// back.
struct TBackupPlaces
{
    /// Its "*.lst" files.
    std::string WordLists;
    /// Every file.
    std::string Exports;
    /// Its "*.txt" files.
    std::string Themes;
    /// Every file, with sub-folders.
    std::string Templates;
    /// The program folder's "Puzzles": every file, with sub-folders, when it can be read.
    std::string Puzzles;
    /// Its "*.csv" files.
    std::string ClueDatabases;
    /// The files of the clue editor's custom look-ups, and the folder they are restored into.
    std::vector<std::string> CustomLookupFiles;
    std::string CustomLookup;
    /// The settings file of default page headers.
    std::string SettingsFile;
    /// A restore puts "Puzzles" back only when the machine-wide settings can be written.
    bool RestorePuzzles = false;
};

/// The places of a restore and the bounds it keeps: a cabinet that asks for more is refused
/// before anything is written.
constexpr uint32_t MaxRestoredEntryBytes = 512u << 20;
constexpr uint64_t MaxRestoredTotalBytes = uint64_t{8} << 30;
constexpr size_t MaxRestoredEntries = 100000;
constexpr uint32_t MaxRestoredSettingsBytes = 4u << 20;

/// The file name a backup of files and settings proposes for a date: "Quorvane_backup_" and the
/// date as yyyy_mm_dd.
std::string ProgramBackupName(int year, int month, int day);

/// Writes the backup cabinet: the places in the order "Word Lists", "Export Formats", "Word
/// Lists\Themes", "Templates", "Puzzles" (left out when it cannot be read), "Clue Databases",
/// "Custom lookup", then at the top the settings file and, when registryText is not empty, the
/// settings key as a registry file. The cabinet is put in place whole: a stopped or failed
/// backup leaves any older file of that name as it was. Returns false when stopped. Throws
/// EFileError.
bool WriteProgramBackup(const std::string &cabinetPath, const TBackupPlaces &places,
                        const std::string &registryText, const TBackupProgress &progress);

/// Where a restore puts a cabinet entry (`TMain.RestoreTarget`): a file in one of the places, or
/// empty when the entry is skipped. Only the folders and extensions a backup writes are taken,
/// and every part of the name must be a plain file name (no "..", no "/", no drive, no control
/// characters), so nothing lands outside the places. A registry file at the top has no target:
/// it is imported, not kept.
std::string RestoreTarget(std::string_view entryName, const TBackupPlaces &places);

/// What a restore did.
struct TProgramRestoreResult
{
    /// The entries put in place, by their names in the cabinet.
    std::vector<std::string> Restored;
    /// The text of the cabinet's registry file, when it had one and it was reached.
    std::string SettingsText;
    bool HasSettings = false;
    bool Stopped = false;
};

/// A backup of files and settings being read.
class TProgramBackupCabinet
{
public:
    /// Reads the cabinet's directory. Throws ECaptionedError "Invalid backup file." when the
    /// file is not a cabinet this program can read.
    explicit TProgramBackupCabinet(const std::string &cabinetPath);
    /// The same from bytes in memory.
    static std::unique_ptr<TProgramBackupCabinet> FromBytes(std::string_view bytes);
    ~TProgramBackupCabinet();
    TProgramBackupCabinet(const TProgramBackupCabinet &) = delete;
    TProgramBackupCabinet &operator=(const TProgramBackupCabinet &) = delete;

    /// Extracts every entry that has a target, each first into a hidden folder of the word-list
    /// folder, then puts them in place one by one, making the folders on the way; a folder on
    /// the way that is a link or a file refuses the restore of that entry. The registry file is
    /// read, not applied. Stopping ends the extraction before the next file; what was extracted
    /// by then is put in place. Throws ECaptionedError, before anything is written, when the
    /// cabinet asks for more than the bounds allow; EFileError when its data is damaged or a file
    /// cannot be written (files put in place before stay).
    TProgramRestoreResult Restore(const TBackupPlaces &places, const TBackupProgress &progress);

private:
    explicit TProgramBackupCabinet(std::unique_ptr<TSTCabReader> reader);

    std::unique_ptr<TSTCabReader> reader_;
};

/// The settings values that name this installation's folders; a restore keeps them, since the
/// files went into these folders.
const std::vector<std::string> &InstallationFolderValues();

/// Asked, with the command line, whether a restored setting may have the program start an
/// outside program; false keeps that setting as it was.
using TConfirmOutsideProgram = std::function<bool(const std::string &commandLine)>;

/// Imports the registry text of a backup into this user's settings key: the key of its first
/// section and the keys below it become the settings key and the keys below it, whatever key
/// path the backup's program had; the values of InstallationFolderValues stay as they are. Any
/// other key refuses the whole text: ERegistryFileError, and nothing is imported. An outside
/// dictionary's program (not a web address) that these settings do not hold already is taken
/// only when confirm says yes: a backup file must not be able to plant a command.
void ImportBackupSettings(std::string_view text, const std::string &sourceName,
                          const TConfirmOutsideProgram &confirm);
