#pragma once

#include "common/Cabinet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// Writes every ".lst" file of the word-list folder under "Word Lists" and every ".txt" file of
/// the theme-lists folder under "Word Lists\Themes" into a cabinet with MSZIP compression. The
/// cabinet is made aside and put in place whole, so a stopped or failed backup leaves any older
/// file of that name as it was. Returns false when stopped. Throws EFileError on failure.
bool WriteWordListBackup(const std::string &cabinetPath, const std::string &listFolder,
                         const std::string &themesFolder, const TBackupProgress &progress);

/// What a restore did with the entries it was asked for.
struct TRestoreResult
{
    /// The listed names put in place.
    std::vector<std::string> Restored;
    /// The listed names left out because their content is not a word list.
    std::vector<std::string> Refused;
    bool Stopped = false;
};

/// A cabinet of word lists being read: a backup made here or the program's whole backup.
///
/// Only entries that can land inside the word-list folders are listed: "Word Lists\" followed by
/// a file name, or by "Themes\" and a file name, with the extension ".lst" or ".txt" in any case.
/// They are listed without the leading "Word Lists\". A file name is one name: no folders, no
/// "..", no control characters. Nothing else in a cabinet ever becomes a path.
class TWordListCabinet
{
public:
    /// Reads the cabinet's directory. Throws ECaptionedError "Invalid backup file." when the file
    /// is not a cabinet this program can read.
    explicit TWordListCabinet(const std::string &cabinetPath);
    /// The same from bytes in memory.
    static std::unique_ptr<TWordListCabinet> FromBytes(std::string_view bytes);
    ~TWordListCabinet();
    TWordListCabinet(const TWordListCabinet &) = delete;
    TWordListCabinet &operator=(const TWordListCabinet &) = delete;

    /// The restorable entries, as listed names ("Default.lst", "Themes\Animals.txt"), in
    /// cabinet order.
    const std::vector<std::string> &Entries() const { return listed_; }

    /// Extracts the chosen listed names: main lists into the word-list folder, theme lists into
    /// the theme-lists folder. Every file is extracted first and put in place only when whole;
    /// a main list whose content does not open as a word list is refused, keeping the list that
    /// is there. A file that exists under the same name in another letter case is the one
    /// replaced. Stopping ends the extraction after the current file; what was extracted by then
    /// is put in place. Throws EFileError when the cabinet's data is damaged or a file cannot be
    /// written; files put in place before stay.
    TRestoreResult Restore(const std::string &listFolder, const std::string &themesFolder,
                           const std::vector<std::string> &chosen, const TBackupProgress &progress);

private:
    explicit TWordListCabinet(std::unique_ptr<TSTCabReader> reader);

    std::unique_ptr<TSTCabReader> reader_;
    std::vector<std::string> listed_;
};

/// The largest entry a restore extracts: far above any real word list, far below what would
/// fill a disk.
constexpr uint32_t MaxRestoredFileBytes = 512u << 20;

/// The file name a backup of the word lists proposes for a date: "word_list_backup_" and the
/// date as yyyy_mm_dd.
std::string WordListBackupName(int year, int month, int day);
