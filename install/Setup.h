#pragma once

#include "install/InstallJournal.h"
#include "platform/RegTypes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

/// The answers of the replace dialog ("A file named ... already exists").
enum class TReplaceAnswer
{
    Yes,
    No,
    YesToAll,
    NoToAll
};

/// The answers of the replace-list dialog ("Word List ... already exists").
enum class TReplaceListAnswer
{
    Yes,
    No,
    RenameOld
};

/// What the install engine needs of the windows: the progress page and the two replace dialogs;
/// the engine shows nothing itself, and what goes wrong it throws.
class IInstallUi
{
public:
    virtual ~IInstallUi() = default;
    /// The file being installed (in capitals) and the bar's position, 0 to 200.
    virtual void ShowProgress(const std::string &fileName, int position) = 0;
    virtual TReplaceAnswer AskReplace(const std::string &fileName) = 0;
    virtual TReplaceListAnswer AskReplaceList(const std::string &listName) = 0;
};

/// Where the wizard decided the installation goes.
struct TInstallPlace
{
    /// The program folder, ending with "/".
    std::string InstallRoot;
    /// The folder of the templates, word lists and clue databases, ending with "/".
    std::string DataFolder;
    /// The puzzles folder, without a final "/".
    std::string PuzzlesFolder;
    /// Settings, menu entries and file types for every user of the machine.
    bool MachineWide = false;
};

/// The variety of English the default word list and template are for, as stored.
enum TEnglishVariety
{
    evAmerican = 0,
    evBritish = 1,
    evCanadian = 2,
    evAustralasian = 3
};

/// The places of the program's shortcuts the user chose.
enum TShortcutPlace : unsigned
{
    spStartMenu = 0x1,
    spPrograms = 0x2,
    spDesktop = 0x4,
    spProgramFolder = 0x8,
};

/// The name of the uninstaller in the program folder.
inline constexpr const char *UninstallerName = "uninstall";

/// The folder names below the data folder that the wizard and the engine share.
inline constexpr const char *TemplatesFolderName = "Templates";
inline constexpr const char *WordListsFolderName = "Word Lists";

/// The install engine: copies every file of the source folder to the place its extension calls
/// for, writes the settings the main program reads, the uninstall entry, the file types and the
/// shortcuts. Every change goes through a journal: until Commit, Rollback (or destroying the
/// engine) puts the machine back as it was.
class TBack
{
public:
    /// sourceFolder: the folder the program files come from (the installer's own);
    /// installerFile: the installer itself, installed as the uninstaller.
    TBack(IInstallUi &ui, std::string sourceFolder, std::string installerFile);

    /// Makes the program folder (and the folders above it that are missing) as part of the
    /// installation, so that a rollback removes it again, and starts the installation's record
    /// in it. ECaptionedError says why when the folder made lets others write in it.
    void MakeProgramFolder(const std::string &folder);
    void SetPlace(const TInstallPlace &place);
    const TInstallPlace &Place() const { return place_; }
    /// The longest file-name component the program folder's volume takes.
    void SetMaxComponentLength(long length) { maxComponentLength_ = length; }

    /// Throws, and the installation is to be rolled back, when a file cannot be installed.
    void PerformInstall();
    void CopyAllFiles();
    /// Installs one file; targetName replaces the file's base name when given. ECaptionedError
    /// says which file could not be installed, where and why.
    void InstallFile(const std::filesystem::path &source, const std::string &targetName = {});
    void ApplyEnglishVariety(TEnglishVariety variety);
    void RemoveOldShortcuts();
    void CreateProgramShortcuts(unsigned places);
    /// Keeps the installation and leaves its manifest in the program folder.
    void Commit();
    /// What the user is told at the end when the puzzle types could not be made the program's by
    /// default; empty when they were.
    const std::string &DefaultsNotice() const { return defaultsNotice_; }
    /// The shortcuts the user asked for that could not be made, one sentence each naming what
    /// and why; empty when every one was made.
    const std::vector<std::string> &MissingShortcuts() const { return missingShortcuts_; }
    /// Puts everything back as it was before the installation.
    void Rollback();

    /// "Quorvane 8".
    static std::string GetDisplayName();
    /// The name of the program's desktop entry, the type package and the menu folder files.
    static std::string DesktopName();
    /// The class name of the puzzle files: "Quorvane.8." and the language.
    static std::string ProgId();
    /// Whether two files hold the same bytes; the second is read unscrambled when the stored
    /// name's extension ends in "_". A file that cannot be read counts as different.
    static bool SameFileContents(const std::filesystem::path &a, const std::filesystem::path &b,
                                 const std::string &storedName);
    /// The path with its file name cut to eight characters when the volume takes names of
    /// fewer than 37 characters.
    std::string ShortenFileName(const std::string &path) const;

private:
    HKEY hive() const;
    std::filesystem::path destinationOf(const std::filesystem::path &source,
                                        const std::string &baseName) const;
    bool mayCopyWordList(const std::filesystem::path &source,
                         const std::filesystem::path &destination, const std::string &baseName,
                         int &step);
    bool mayReplace(const std::filesystem::path &source, const std::filesystem::path &destination,
                    int &step);
    void copyInto(const std::filesystem::path &source, const std::filesystem::path &destination);
    void writeInstallRoot();
    void writeSettings();
    void writeUninstallEntry();
    void registerExtension(const std::string &extension, bool always);
    void writeAssociations();
    std::string desktopEntryText(bool inMenu) const;
    void writeDesktopEntry(bool inMenu);
    void writeDesktopTypes();
    void takeDefaults(const std::filesystem::path &mimeAppsList,
                      const std::vector<std::string> &types);
    /// Makes the folder and those above it that are missing, and refuses it, as every folder the
    /// installation writes into, when another user could change what goes into it.
    void makeFolders(const std::filesystem::path &folder);
    void writeFile(const std::filesystem::path &file, const std::string &text, mode_t mode);
    void deleteFile(const std::filesystem::path &file);

    IInstallUi &ui_;
    std::string sourceFolder_;
    std::string installerFile_;
    TInstallPlace place_;
    TInstallJournal journal_;
    long maxComponentLength_ = 255;
    uint64_t copiedBytes_ = 0;
    bool replaceAll_ = false;
    bool keepAll_ = false;
    bool defaultListInstalled_ = false;
    bool ownsJpz_ = false;
    std::string defaultsNotice_;
    std::vector<std::string> missingShortcuts_;
};

/// Restores the bytes of a stored file (one whose extension ends in "_"), or stores plain ones:
/// the operation is its own inverse.
void UnscrambleStoredBytes(std::string &bytes);
