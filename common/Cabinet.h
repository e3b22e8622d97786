#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// What a backup or restore reports while it works, and how it is stopped.
struct TBackupProgress
{
    /// Called before each file is written or extracted, with its name; the program shows it and
    /// lets pending messages run.
    std::function<void(const std::string &name)> BeforeFile;
    /// Asked between files: true stops the work.
    std::function<bool()> Stop;
};

/// Whether a folder is taken with its sub-folders.
enum class TFolderDepth
{
    TopOnly,
    WithSubFolders
};

/// A cabinet being made: files added under their names in the cabinet (folders joined by "\"),
/// compressed with MSZIP in one folder of the cabinet.
class TSTCabWriter
{
public:
    TSTCabWriter();
    ~TSTCabWriter();
    TSTCabWriter(const TSTCabWriter &) = delete;
    TSTCabWriter &operator=(const TSTCabWriter &) = delete;

    /// Adds the file at path under entryName; its bytes are read when the cabinet is written.
    /// Throws EFileError when it cannot be added.
    void AddFile(const std::string &entryName, const std::string &path);
    /// Adds the files of sourceFolder whose names end with extension in any letter case (every
    /// file when it is empty), in name order, each under cabinetFolder followed by its name (and
    /// its sub-folders joined by "\"). Links to folders are not followed; a missing folder adds
    /// nothing.
    void AddFolder(const std::string &cabinetFolder, const std::string &sourceFolder,
                   std::string_view extension, TFolderDepth depth);
    /// Adds bytes held in memory under entryName.
    void AddBytes(const std::string &entryName, std::string_view bytes);

    /// Writes the cabinet to a temporary file beside cabinetPath and puts it in place whole, so a
    /// stopped or failed write leaves any older file of that name as it was. Returns false when
    /// stopped. Throws EFileError when a file cannot be read or the cabinet cannot be written.
    bool Write(const std::string &cabinetPath, const TBackupProgress &progress);

private:
    struct TData;
    std::unique_ptr<TData> data_;
};

/// One file of a cabinet as its directory lists it.
struct TCabEntry
{
    /// As stored: folders joined by "\"; nothing about it is trusted.
    std::string Name;
    uint32_t Size = 0;
};

/// A cabinet being read: its directory at once, its files when they are extracted.
class TSTCabReader
{
public:
    /// Reads the cabinet's directory. Throws EFileError when the file cannot be read or is not a
    /// cabinet.
    explicit TSTCabReader(const std::string &cabinetPath);
    /// The same from bytes in memory.
    static std::unique_ptr<TSTCabReader> FromBytes(std::string_view bytes);
    ~TSTCabReader();
    TSTCabReader(const TSTCabReader &) = delete;
    TSTCabReader &operator=(const TSTCabReader &) = delete;

    /// Every file, in cabinet order.
    const std::vector<TCabEntry> &Entries() const { return entries_; }

    /// Extracts into folder the entries that stagedName gives a name for (a plain file name of
    /// the caller's choosing, never the entry's own); an empty name skips the entry. Throws
    /// EFileError when the cabinet's data is damaged or a file cannot be written.
    void Extract(const std::string &folder,
                 const std::function<std::string(const TCabEntry &entry)> &stagedName);

private:
    struct TData;
    explicit TSTCabReader(std::unique_ptr<TData> data);

    std::unique_ptr<TData> data_;
    std::vector<TCabEntry> entries_;
};
