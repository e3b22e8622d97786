#include "install/Uninstall.h"

#include "common/Exceptions.h"
#include "common/OSProcs.h"
#include "common/StrConst.h"
#include "install/DesktopFiles.h"
#include "install/InstallManifest.h"
#include "install/OpenedFolders.h"
#include "install/Setup.h"
#include "install/UninstallScope.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <strings.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char *TempCopyName = "uninstqv";
constexpr const char *TempFolderPrefix = "qvuninstall-";
/// The user's cache folder, as GetSpecialFolder numbers it.
constexpr int CacheFolderCode = 13;

std::string caption()
{
    return ProductName() + " uninstall";
}

[[noreturn]] void refuse(const std::string &why)
{
    throw ECaptionedError(why, caption());
}

fs::path normal(const std::string &path)
{
    fs::path result = fs::path(path).lexically_normal();
    if (result.has_filename() || result == result.root_path())
        return result;
    return result.parent_path();
}

bool isInside(const fs::path &file, const std::string &folder)
{
    return !folder.empty() && TUninstallScope::IsInside(file, normal(folder));
}

/// The settings key of the installation and the hives that hold it.
struct TProgramKey
{
    HKEY Root = HKEY_CURRENT_USER;
    std::string InstallRoot, ListDir, TemplateDir, DatabaseDir, PuzzleDir, SettingsFile;
    /// The machine's settings name this installation: it is for every user.
    bool MachineWide = false;
};

std::optional<std::string> installRootIn(HKEY root)
{
    try {
        TRegistry reg(root);
        if (reg.OpenKeyReadOnly(ProductKey()))
            return reg.ReadString("InstallRoot");
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

// The first folder on the way to the file that this user may not pass, or nothing.
std::optional<fs::path> unpassableFolderTo(const fs::path &file)
{
    fs::path folder;
    for (const fs::path &component : file.parent_path()) {
        folder /= component;
        if (::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) != 0 && errno == EACCES)
            return folder;
    }
    return std::nullopt;
}

// Settings that cannot be read leave the uninstaller unable to tell whether, and where, the
// program is installed: it names what it cannot read and why, and removes nothing on a guess.
[[noreturn]] void refuseUnreadableSettings(const std::string &what, const std::string &why)
{
    refuse(what + " cannot be read (" + why + "), so the uninstaller cannot tell what is " +
           "installed. Nothing was removed. Please let yourself read it, then uninstall again.");
}

[[noreturn]] void refuseUnreadableHive(const ERegistryFileError &failure)
{
    const fs::path file = failure.FileName();
    if (const auto folder = unpassableFolderTo(file))
        refuseUnreadableSettings("The folder " + folder->string() + ", which holds the settings,",
                                 std::strerror(EACCES));
    refuseUnreadableSettings("The settings file " + file.string(), failure.what());
}

[[noreturn]] void refuseUnreadableRecord(const fs::path &record, const std::error_code &error)
{
    if (const auto folder = unpassableFolderTo(record))
        refuseUnreadableSettings("The folder " + folder->string() + ", which holds the install " +
                                     "record,",
                                 std::strerror(EACCES));
    refuseUnreadableSettings("The install record " + record.string(), error.message());
}

// The user's key, else the machine's; nothing when neither hive holds one. A hive or a key that
// cannot be read is refused before the next is looked at, since it may be the one that holds
// the installation.
std::optional<TProgramKey> openProgramKey()
{
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        try {
            TRegistry reg(root);
            if (!reg.OpenKeyReadOnly(ProductKey()))
                continue;
            TProgramKey key{root,
                            reg.ReadString("InstallRoot"),
                            reg.ReadString("List Dir"),
                            reg.ReadString("Template Dir"),
                            reg.ReadString("Database Dir"),
                            reg.ReadString("Puzzle Dir"),
                            reg.ReadString("Settings File")};
            // A user who started a program installed for everyone has a key of their own.
            const std::optional<std::string> machineRoot = installRootIn(HKEY_LOCAL_MACHINE);
            key.MachineWide = machineRoot && TUninstallScope::Resolved(normal(*machineRoot)) ==
                                                 TUninstallScope::Resolved(normal(key.InstallRoot));
            return key;
        } catch (const ERegistryFileError &failure) {
            refuseUnreadableHive(failure);
        } catch (const std::exception &failure) {
            refuseUnreadableSettings("The settings key " + ProductKey() + " in " +
                                         RegistryFileName(root),
                                     failure.what());
        }
    }
    return std::nullopt;
}

/// The lines of the record that were not acted on, in the record's own words.
using TLeftAlone = std::vector<std::string>;
/// Files of the installation that were changed after it made them, and so were left.
using TChangedFiles = std::vector<fs::path>;
/// Folders of the installation that could not be opened, and its files and folders that could
/// not be removed: while any is there, so is the record that names them.
using TUnreached = std::set<fs::path>;
using TEntry = TOpenedFolders::TEntry;

void removeFile(const fs::path &file)
{
    std::error_code error;
    fs::remove(file, error);
}

/// One kind of user data, with its question asked at most once.
class TAskedKind
{
public:
    TAskedKind(const TUninstallQuestion &ask, std::string question)
        : ask_(ask), question_(std::move(question))
    {
    }
    bool MayDelete()
    {
        if (!answer_)
            answer_ = ask_({question_, caption(), MB_YESNO | MB_ICONQUESTION});
        return *answer_;
    }

private:
    const TUninstallQuestion &ask_;
    std::string question_;
    std::optional<bool> answer_;
};

/// Removes the recorded files that the installation can have made: unchanged ones, and changed
/// ones of user data when the user says so; other changed files stay. Each file is removed
/// through its folder as it was opened before the checks and the question.
class TFileRemoval
{
public:
    TFileRemoval(const TProgramKey &key, const TInstallManifest &manifest,
                 const TUninstallScope &scope, const TUninstallQuestion &ask,
                 TOpenedFolders &folders, TLeftAlone &left, TChangedFiles &changed,
                 TUnreached &unreached)
        : key_(key), manifest_(manifest), scope_(scope), folders_(folders), left_(left),
          changed_(changed), unreached_(unreached),
          uninstaller_(normal(key.InstallRoot) / UninstallerName),
          lists_(ask, "Do you want to delete all your word lists?"),
          puzzles_(ask, "Do you want to delete all your puzzles?"),
          databases_(ask, "Do you want to delete your clue databases?")
    {
    }

    /// Every file but the uninstaller, which stays for another run while anything else does.
    void Run()
    {
        for (const auto &[file, digests] : manifest_.Files)
            if (file.lexically_normal() != uninstaller_)
                removeRecorded(file, digests);
        removeProgramMadeFiles();
    }

    void RemoveUninstaller()
    {
        for (const auto &[file, digests] : manifest_.Files)
            if (file.lexically_normal() == uninstaller_)
                removeRecorded(file, digests);
    }

private:
    void removeRecorded(const fs::path &file, const std::set<std::string> &digests)
    {
        const TEntry entry = folders_.Entry(file);
        if (!entry.Blocked.empty()) {
            if (scope_.HoldsFile(entry.Path))
                unreached_.insert(entry.Blocked);
            return;
        }
        if (!TOpenedFolders::Exists(entry))
            return;
        if (!scope_.HoldsFile(entry.Path) || !TOpenedFolders::IsFile(entry)) {
            left_.push_back("file\t" + file.string());
            return;
        }
        const fs::path &path = entry.Path;
        const std::string ext = path.extension().string();
        const bool same = digests.count(TOpenedFolders::Digest(entry)) != 0;
        if (isInside(path, key_.DatabaseDir) && strcasecmp(ext.c_str(), ".csv") == 0) {
            if (same || TOpenedFolders::IsEmptyFile(entry) || databases_.MayDelete())
                removeDatabase(entry);
            return;
        }
        if (isInside(path, key_.ListDir)) {
            if (same || lists_.MayDelete())
                remove(entry);
            return;
        }
        if (isInside(path, key_.PuzzleDir)) {
            // The puzzles folder is the user's too: only the shipped samples go unasked.
            const std::string stem = path.stem().string();
            const bool sample = stem.rfind("Blank", 0) == 0 ||
                                (stem.size() >= 4 && stem.substr(stem.size() - 4) == "Demo");
            if ((same && sample) || puzzles_.MayDelete())
                remove(entry);
            return;
        }
        if (same)
            remove(entry);
        else
            changed_.push_back(file);
    }

    void remove(const TEntry &entry)
    {
        if (!TOpenedFolders::RemoveFile(entry))
            unreached_.insert(entry.Path);
    }

    void removeDatabase(const TEntry &database)
    {
        fs::path index = database.Path;
        const TEntry indexEntry = folders_.Entry(index.replace_extension(".~ix"));
        remove(database);
        remove(indexEntry);
    }

    // The settings file and the icon cache the program writes beside it belong to the
    // installation when they lie in a folder it made.
    void removeProgramMadeFiles()
    {
        if (key_.SettingsFile.empty())
            return;
        const TEntry settings = folders_.Entry(normal(key_.SettingsFile));
        const fs::path folder = settings.Path.parent_path();
        if (!scope_.HoldsFile(settings.Path))
            return;
        if (!settings.Blocked.empty()) {
            unreached_.insert(settings.Blocked);
            return;
        }
        remove(settings);
        remove(folders_.Entry(folder / "iconcache.bin"));
        // The export settings folder the program makes on its first print or export; what the
        // user saved in it stays, and the folder with it.
        const TEntry exports = folders_.Entry(folder / "Exports");
        if (!TOpenedFolders::RemoveFolder(exports))
            unreached_.insert(exports.Path);
    }

    const TProgramKey &key_;
    const TInstallManifest &manifest_;
    const TUninstallScope &scope_;
    TOpenedFolders &folders_;
    TLeftAlone &left_;
    TChangedFiles &changed_;
    TUnreached &unreached_;
    const fs::path uninstaller_;
    TAskedKind lists_;
    TAskedKind puzzles_;
    TAskedKind databases_;
};

// Whether the installation made the folder: one of its own places or a folder in one, or a
// folder on the way to one that is still the very folder the installation recorded making (the
// user's own ~/.config or ~/.local is not).
bool madeByInstallation(const TInstallManifest &manifest, const TUninstallScope &scope,
                        const TEntry &entry, const fs::path &recorded)
{
    if (scope.HoldsFolder(entry.Path))
        return true;
    const auto identity = manifest.FolderIdentities.find(recorded);
    return identity != manifest.FolderIdentities.end() && scope.LeadsToPlace(entry.Path) &&
           identity->second == TOpenedFolders::FolderIdentityOf(entry);
}

// The recorded folders that the installation made, deepest first so that a parent is tried once
// its children are gone; a folder behind one that cannot be opened is unreached.
std::vector<TEntry> installationFolders(const TInstallManifest &manifest,
                                        const TUninstallScope &scope, TOpenedFolders &opened,
                                        TLeftAlone &left, TUnreached &unreached)
{
    std::vector<TEntry> folders;
    for (const fs::path &folder : manifest.Folders) {
        const TEntry entry = opened.Entry(folder);
        if (!entry.Blocked.empty() &&
            (scope.HoldsFolder(entry.Path) || scope.LeadsToPlace(entry.Path)))
            unreached.insert(entry.Blocked);
        if (!TOpenedFolders::Exists(entry))
            continue;
        if (TOpenedFolders::IsFolder(entry) && madeByInstallation(manifest, scope, entry, folder))
            folders.push_back(entry);
        else
            left.push_back("folder\t" + folder.string());
    }
    std::sort(folders.begin(), folders.end(), [](const TEntry &a, const TEntry &b) {
        return std::distance(a.Path.begin(), a.Path.end()) >
               std::distance(b.Path.begin(), b.Path.end());
    });
    return folders;
}

// A folder goes only when it is empty: what others put into it keeps it.
void removeFolders(const std::vector<TEntry> &folders, TUnreached &unreached)
{
    for (const TEntry &folder : folders) {
        // An installation killed while it wrote a file left its temporary file.
        RemoveLeftoverTemporaries(folder.Path.string());
        if (!TOpenedFolders::RemoveFolder(folder))
            unreached.insert(folder.Path);
    }
}

void deleteWhenEmpty(TRegistry &reg, const std::string &key)
{
    if (reg.OpenKey(key, false) && !reg.HasSubKeys()) {
        reg.CloseKey();
        reg.DeleteKey(key);
    }
    reg.CloseKey();
}

// The extension's association goes only when it is ours; another program's default stays.
void removeFileAssociation(TRegistry &reg, const std::string &extension, const std::string &progId)
{
    const std::string key = "\\Software\\Classes\\" + extension;
    if (!reg.OpenKey(key + "\\OpenWithProgids", false))
        return;
    reg.DeleteValue(progId);
    const bool othersRemain = !reg.GetValueNames().empty();
    reg.CloseKey();
    if (!reg.OpenKey(key, false))
        return;
    const bool ourDefault = reg.ReadString("") == progId;
    if (ourDefault && othersRemain)
        reg.WriteString("", "");
    reg.CloseKey();
    if (ourDefault && !othersRemain)
        reg.DeleteKey(key);
    else if (!othersRemain)
        reg.DeleteKey(key + "\\OpenWithProgids");
}

void removeRegistry(HKEY root, const std::string &progId)
{
    try {
        TRegistry reg(root);
        reg.DeleteKey(ProductKey());
        deleteWhenEmpty(reg, ProductKeyRoot());
        deleteWhenEmpty(reg, "\\Software\\Vorkant");
        reg.DeleteKey("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
                      TBack::GetDisplayName());
        for (const char *extension : {".jpz", ".QVN", ".QV4"})
            removeFileAssociation(reg, extension, progId);
        reg.DeleteKey("\\Software\\Classes\\" + progId);
        for (const char *key :
             {"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
              "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "\\SOFTWARE\\Microsoft\\Windows",
              "\\SOFTWARE\\Microsoft", "\\Software\\Classes", "\\Software"})
            deleteWhenEmpty(reg, key);
        reg.CloseKey();
        FlushRegistry();
        // A hive left without any key is no settings file at all.
        if (!reg.OpenKey("\\", false) || !reg.HasSubKeys()) {
            reg.CloseKey();
            const fs::path hive = RegistryFileName(root);
            removeFile(hive);
            std::error_code error;
            fs::remove(hive.parent_path(), error);
        }
    } catch (const std::exception &) {
    }
}

/// What the program keeps beside the user's settings and in the cache: the state of its file
/// dialogs (which Qt keeps there for it) and the decoded copies of word lists, which it makes
/// again whenever they are missing.
void removeProgramState()
{
    const fs::path userSettings = fs::path(RegistryFileName(HKEY_CURRENT_USER)).parent_path();
    removeFile(userSettings / "QtProject.conf");
    std::error_code error;
    fs::remove(userSettings, error);
    fs::remove_all(fs::path(GetSpecialFolder(CacheFolderCode)) / "quorvane", error);
}

std::string readText(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A list the installer changed through a link is changed through it again: the file it leads
// to loses our lines, and the link stays.
void removeMimeAppsEntries(const fs::path &list, const std::string &entry)
{
    const fs::path file = EditableMimeAppsList(list);
    std::error_code error;
    if (!fs::exists(file, error))
        return;
    const std::string text = readText(file);
    const std::string kept = WithoutMimeAppsEntries(text, entry);
    // A list that held only our entries was made by the installation.
    if (kept.find_first_not_of("\n") == std::string::npos && file == list)
        removeFile(list);
    else if (kept != text)
        WriteFileSafely(file.string(), kept);
}

void removeDesktopEntries(const TInstallManifest &manifest, const TUninstallScope &scope,
                          TLeftAlone &left)
{
    const std::string entry = TBack::DesktopName() + ".desktop";
    for (const fs::path &list : manifest.EditedFiles) {
        if (!scope.HoldsEditedFile(list)) {
            left.push_back("edited\t" + list.string());
            continue;
        }
        try {
            removeMimeAppsEntries(list, entry);
        } catch (const std::exception &) {
            left.push_back("edited\t" + list.string());
        }
    }
    for (const fs::path &mime : manifest.GeneratedFolders) {
        if (scope.HoldsGeneratedFolder(mime))
            RemoveGeneratedMimeFolder(mime.string());
        else
            left.push_back("generated\t" + mime.string());
    }
    for (const auto &[file, digest] : manifest.Files) {
        const fs::path folder = file.parent_path();
        if (folder.filename() == "packages" && folder.parent_path().filename() == "mime" &&
            scope.HoldsFile(file)) {
            std::error_code error;
            if (fs::exists(folder.parent_path(), error))
                UpdateMimeDatabase(folder.parent_path().string());
        }
    }
}

// A copy in a folder this uninstaller made for it removes itself and that folder.
void removeOwnCopy(const std::string &selfFile)
{
    const fs::path self(selfFile);
    const fs::path folder = self.parent_path();
    if (self.filename() != TempCopyName ||
        folder.filename().string().rfind(TempFolderPrefix, 0) != 0)
        return;
    removeFile(self);
    std::error_code error;
    fs::remove(folder, error);
}

std::string homeFolder()
{
    const char *home = std::getenv("HOME");
    return home && *home ? home : "";
}

} // namespace

bool IsAcceptableProgramFolder(const std::string &folder)
{
    if (folder.empty() || folder[0] != '/')
        return false;
    const fs::path path = TUninstallScope::Resolved(normal(folder));
    if (path == path.root_path())
        return false;
    const std::string home = homeFolder();
    if (home.empty())
        return true;
    const fs::path resolvedHome = TUninstallScope::Resolved(normal(home));
    return !(path == resolvedHome || TUninstallScope::IsInside(resolvedHome, path));
}

void StartUninstall(const std::string &selfFile, const std::string &programFolder,
                    const TProgramLauncher &launch, const TUninstallQuestion &ask)
{
    if (!ask({"This will remove " + ProductName() + ".\r\rDo you wish to continue?", caption(),
              MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL}))
        return;
    std::string pattern =
        (fs::path(GetSpecialFolder(20)) / (std::string(TempFolderPrefix) + "XXXXXX")).string();
    std::error_code error;
    if (!::mkdtemp(pattern.data()))
        refuse(std::string("Cannot make a temporary folder: ") + std::strerror(errno));
    const fs::path copy = fs::path(pattern) / TempCopyName;
    fs::copy_file(selfFile, copy, error);
    if (!error)
        fs::permissions(copy, fs::perms::owner_all, error);
    if (error) {
        fs::remove_all(pattern, error);
        refuse("Cannot copy the uninstaller to " + pattern);
    }
    std::string folder = programFolder;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    launch(copy.string(), {TempCopyName, "-uninsttmp", folder});
    removeOwnCopy(copy.string());
    refuse("Cannot start " + copy.string());
}

namespace {

// The hives that hold the installation's settings; a hive the record names besides them is not
// the installation's to clean.
std::set<HKEY> settingsHives(const TProgramKey &key, const TInstallManifest &manifest,
                             TLeftAlone &left)
{
    std::set<HKEY> hives = {key.Root};
    if (key.MachineWide)
        hives.insert(HKEY_LOCAL_MACHINE);
    for (const HKEY hive : manifest.Hives)
        if (!hives.count(hive))
            left.push_back(std::string("hive\t") +
                           (hive == HKEY_LOCAL_MACHINE ? "machine" : "user"));
    return hives;
}

// The lines the box names itself; the rest it leaves to the details, so that it fits a screen
// whatever the record held.
constexpr size_t SummaryLines = 10;
constexpr size_t SummaryLineLength = 100;

// The line, cut at a character's start when it is too long.
std::string summaryLine(const std::string &line)
{
    if (line.size() <= SummaryLineLength)
        return line;
    size_t cut = SummaryLineLength;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return line.substr(0, cut) + "...";
}

/// One paragraph of the last box: what it says, then the lines it names.
struct TNoticeSection
{
    std::string Intro;
    std::vector<std::string> Lines;
};

// Each paragraph names at most a screenful of its lines and counts the rest; the details hold
// every line, paragraph after paragraph.
TUninstallNotice summed(bool complete, const std::vector<TNoticeSection> &sections)
{
    TUninstallNotice notice;
    notice.Caption = caption();
    notice.Style = MB_OK | MB_TASKMODAL | MB_ICONINFORMATION;
    notice.Text = complete ? "Uninstall complete." : "Uninstall incomplete.";
    for (const TNoticeSection &section : sections) {
        if (section.Lines.empty())
            continue;
        notice.Style = MB_OK | MB_TASKMODAL | MB_ICONWARNING;
        notice.Text += "\r\r" + section.Intro;
        for (size_t i = 0; i < section.Lines.size(); ++i) {
            if (i < SummaryLines)
                notice.Text += "\r" + summaryLine(section.Lines[i]);
            notice.Details += section.Lines[i] + "\n";
        }
        if (section.Lines.size() > SummaryLines)
            notice.Text += "\r... and " + std::to_string(section.Lines.size() - SummaryLines) +
                           " more, which the details list.";
    }
    return notice;
}

std::vector<std::string> pathLines(const auto &paths)
{
    std::vector<std::string> lines;
    for (const fs::path &path : paths)
        lines.push_back(path.string());
    return lines;
}

// The uninstall is complete unless files of the installation stay: those it could not reach,
// which it names first with the way to finish, and those that were changed after it made them.
TUninstallNotice outcome(const fs::path &programFolder, const TUnreached &unreached,
                         const TChangedFiles &changed, const TLeftAlone &left)
{
    return summed(
        unreached.empty() && changed.empty(),
        {{"These folders could not be opened, or these files and folders removed, so what the "
          "installation put there is still there; its record and the uninstaller stay in " +
              programFolder.string() + ", to be run again once they can be reached:",
          pathLines(unreached)},
         {"These files of the installation were changed after it made them, so they were left "
          "as they are:",
          pathLines(changed)},
         {"The install record also named these, which the installation did not make; they were "
          "left as they are:",
          left}});
}

// Every folder a removal goes through is opened before the first question.
void openFolders(const TInstallManifest &manifest, const TProgramKey &key, TOpenedFolders &folders)
{
    for (const auto &[file, digests] : manifest.Files)
        folders.Entry(file);
    for (const fs::path &folder : manifest.Folders)
        folders.Entry(folder);
    if (!key.SettingsFile.empty()) {
        const fs::path settings = normal(key.SettingsFile);
        folders.Entry(settings);
        folders.Entry(settings.parent_path() / "Exports");
    }
}

} // namespace

TUninstallNotice RunUninstall(const std::string &programFolder, const std::string &selfFile,
                              const TUninstallQuestion &ask)
{
    removeOwnCopy(selfFile);
    const std::optional<TProgramKey> key = openProgramKey();
    const fs::path root = key ? normal(key->InstallRoot) : fs::path();
    const fs::path manifestFile = root / TInstallManifest::FileName;
    std::error_code error;
    // The folder the settings name and the one this uninstaller came from, links resolved: a home
    // or a program folder reached through a link is one folder under two names.
    if (!key || !IsAcceptableProgramFolder(root.string()) ||
        TUninstallScope::Resolved(root) != TUninstallScope::Resolved(normal(programFolder)))
        refuse("Seems to be uninstalled already.");
    if (!fs::exists(manifestFile, error)) {
        if (error && error != std::errc::no_such_file_or_directory)
            refuseUnreadableRecord(manifestFile, error);
        refuse("Seems to be uninstalled already.");
    }
    TInstallManifest manifest;
    try {
        manifest = TInstallManifest::Read(manifestFile);
    } catch (const std::exception &failure) {
        refuse(failure.what());
    }
    const TUninstallScope scope(root, key->MachineWide);
    TOpenedFolders folders;
    const TEntry record = folders.Entry(manifestFile);
    openFolders(manifest, *key, folders);
    TLeftAlone left;
    TChangedFiles changed;
    TUnreached unreached;
    TFileRemoval removal(*key, manifest, scope, ask, folders, left, changed, unreached);
    removal.Run();
    removeDesktopEntries(manifest, scope, left);
    const std::set<HKEY> hives = settingsHives(*key, manifest, left);
    const std::vector<TEntry> made = installationFolders(manifest, scope, folders, left, unreached);
    removeFolders(made, unreached);
    // What could not be reached keeps the uninstaller, its record and the settings that lead to
    // them, so that another run finishes once it can.
    if (unreached.empty())
        removal.RemoveUninstaller();
    if (unreached.empty()) {
        for (const HKEY hive : hives)
            removeRegistry(hive, TBack::ProgId());
        removeProgramState();
        if (!TOpenedFolders::RemoveFile(record))
            unreached.insert(record.Path);
        removeFolders(made, unreached);
    }
    return outcome(root, unreached, changed, left);
}
