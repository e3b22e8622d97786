/*
 * Opens the user's settings key and, when only the machine has one, builds the user's profile from
 * it. OpenSettingsKeyAtStart wraps OpenSettingsKey and tries again once a damaged user file has
 * been renamed; OpenSettingsKey calls SetUpUserProfile on a first start. There the order matters:
 * the key is created, the machine's values are copied into it, and the folder steps read those
 * values as their sources before replacing them with the user's own folders.
 */
#include "app/SettingsKey.h"

#include "common/Exceptions.h"
#include "common/LangSet.h"
#include "common/OSProcs.h"
#include "common/StrConst.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char *const NotInstalledText =
    " has not be installed correctly, or the installation is corrupted.\r\rTry re-installing, "
    "or, if you have installed an update, make sure it is the correct one. This error sometime "
    "results from running an over-zealous spyware scanner: ";
const char *const NotSpywareText =
    " is not spyware, so if this is the case please report the problem to the makers of your "
    "scanning software so that they can correct it.";

// The names of a key path such as "\Software\Quorvane\8".
std::vector<std::string> keyNames(const std::string &path)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= path.size()) {
        // After the last backslash find gives npos, which min turns into the path's size, so the
        // last name is taken and the loop ends. Empty pieces are dropped: "\A\B" gives "A" and
        // "B".
        const size_t end = std::min(path.find('\\', start), path.size());
        if (end > start)
            names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// The machine-wide values of the settings key whose data is not empty, with type and bytes.
std::vector<std::pair<std::string, RegValue>> machineValues()
{
    std::vector<std::pair<std::string, RegValue>> values;
    const std::shared_ptr<RegHive> hive = SharedRegHive(HKEY_LOCAL_MACHINE);
    std::lock_guard lock(hive->Mutex());
    const RegKeyNode *key = hive->Tree().Find(keyNames(ProductKey()));
    if (!key)
        return values;
    for (const std::string &name : key->ValueNames())
        if (const RegValue *value = key->Value(name); value && !value->Data.empty())
            values.emplace_back(name, *value);
    return values;
}

void copyMachineValues()
{
    // Read first, so the machine hive's lock is released before the user hive's is taken; the two
    // are not held together here.
    const auto values = machineValues();
    const std::shared_ptr<RegHive> hive = SharedRegHive(HKEY_CURRENT_USER);
    std::lock_guard lock(hive->Mutex());
    RegKeyNode *key = hive->Tree().Find(keyNames(ProductKey()));
    if (!key)
        throw ENotInstalled();
    for (const auto &[name, value] : values)
        key->SetValue(name, value);
    hive->MarkChanged();
    hive->WriteIfChanged();
}

bool ensureFolder(const fs::path &folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    // The result rests on what exists now, not on the creation's error: a folder already there is
    // a success, a plain file of that name is not.
    return fs::is_directory(folder, error);
}

std::string withoutTrailingSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string withTrailingSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string parentFolder(const std::string &folder)
{
    // The slash has to go first: parent_path of "/a/b/" is "/a/b", while that of "/a/b" is "/a".
    return fs::path(withoutTrailingSlash(folder)).parent_path().string();
}

// Copies the files of a folder that match the wildcard into target; stops at the first failure.
void copyFiles(const std::string &fromFolder, const char *wildcard, const fs::path &target,
               bool keepExisting)
{
    // Without this test an empty source would become "/" and the wildcard would be matched against
    // the root folder.
    if (fromFolder.empty())
        return;
    CopyOrMoveFiles(withTrailingSlash(fromFolder) + wildcard, withTrailingSlash(target.string()),
                    false, keepExisting);
}

// The user's puzzle folder in the documents folder, with its web folder.
void setUpPuzzleFolder(TRegistry &user)
{
    const std::string puzzles = GetSpecialFolder(4) + "Puzzles";
    // "Puzzles" has 7 characters, so this passes only when GetSpecialFolder(4) gave at least 5. An
    // empty answer would otherwise create a relative folder in the current directory.
    if (puzzles.size() <= 11 || !ensureFolder(puzzles))
        return;
    user.WriteString("Puzzle Dir", puzzles);
    const std::string web = puzzles + "/Web";
    if (!ensureFolder(web))
        return;
    user.WriteString("Java Folder", withTrailingSlash(web));
    user.WriteString("Web Folder", withTrailingSlash(web));
}

// The folder of the user's own templates, word lists and clue databases.
std::string chooseDataFolder(const std::string &appData, const std::string &templateDir)
{
    const std::string appDataFolder = withoutTrailingSlash(appData);
    // A template folder already under the application data keeps its parent as data folder:
    // "/u/data" with "/u/data/X/Templates" gives "/u/data/X/". Otherwise the folder is named by
    // ProductTitle().
    if (!templateDir.empty() && templateDir.find(appDataFolder) != std::string::npos)
        return withTrailingSlash(parentFolder(templateDir));
    return withTrailingSlash(appDataFolder) + ProductTitle() + "/";
}

void copyTemplates(TRegistry &user, const fs::path &data, const std::string &machineTemplates)
{
    const fs::path templates = data / "Templates";
    if (ensureFolder(templates)) {
        copyFiles(machineTemplates, "*", templates, false);
        user.WriteString("Template Dir", templates.string());
        for (const char *sub : {"Grids", "HTML", "Java"})
            if (ensureFolder(templates / sub))
                copyFiles(machineTemplates.empty() ? "" : machineTemplates + "/" + sub, "*",
                          templates / sub, false);
    }
    // This folder lies beside the machine's template folder, not in it, so the source is built
    // from the parent.
    const fs::path lookups = data / "Custom lookup";
    if (ensureFolder(lookups) && !machineTemplates.empty())
        copyFiles(parentFolder(machineTemplates) + "/Custom lookup", "*", lookups, false);
}

void copyClueDatabases(TRegistry &user, const fs::path &data, const std::string &machineDatabases)
{
    const fs::path databases = data / "Clue Databases";
    if (!ensureFolder(databases))
        return;
    copyFiles(machineDatabases, "*.csv", databases, true);
    user.WriteString("Database Dir", withTrailingSlash(databases.string()));
    const fs::path defaultDatabase = databases / (LangSet().DefaultName + ".csv");
    try {
        // Checked after the copy, so an empty default database is made only when none came from
        // the machine. An error thrown by fs::exists is a system_error too and is caught below.
        if (!fs::exists(defaultDatabase))
            CreateFileSafely(defaultDatabase.string(), "");
    } catch (const std::system_error &) {
        // The first start goes on without it, as with any other file it cannot copy.
    }
}

void copyWordLists(TRegistry &user, const fs::path &data, const std::string &machineLists)
{
    const fs::path lists = data / "Word Lists";
    if (!ensureFolder(lists))
        return;
    copyFiles(machineLists, "*.lst", lists, true);
    user.WriteString("List Dir", lists.string());
    if (ensureFolder(lists / "Themes") && !machineLists.empty())
        copyFiles(machineLists + "/Themes", "*.txt", lists / "Themes", true);
}

void setUpDataFolders(TRegistry &user, const TFirstStartHooks &hooks)
{
    const std::string appData = GetSpecialFolder(1);
    // Still the machine's folder, put there by copyMachineValues; it must be read before
    // copyTemplates overwrites it. The database and list folders below are likewise read before
    // their steps replace them.
    const std::string machineTemplates = withoutTrailingSlash(user.ReadString("Template Dir"));
    const fs::path data = chooseDataFolder(appData, machineTemplates);
    if (!ensureFolder(data))
        return;
    const fs::path settingsFile = data / "settings.bin";
    if (const std::string machineSettings = user.ReadString("Settings File");
        !machineSettings.empty()) {
        try {
            CopyFileSafely(machineSettings, settingsFile.string());
        } catch (const std::system_error &) {
            // Without the machine's settings the program starts from its own defaults.
        }
    }
    // Written even when nothing was copied, so the value no longer names the machine's file.
    user.WriteString("Settings File", settingsFile.string());
    copyTemplates(user, data, machineTemplates);
    copyClueDatabases(user, data, user.ReadString("Database Dir"));
    if (hooks.HideSplash)
        hooks.HideSplash();
    copyWordLists(user, data, withoutTrailingSlash(user.ReadString("List Dir")));
}

// A name beside the damaged file that nothing has yet.
std::string nameForDamagedFile(const std::string &fileName)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = fileName + ".damaged-" + stamp;
    std::string name = base;
    std::error_code error;
    // symlink_status looks at the name itself, so a dangling link also counts as taken. The names
    // tried are base, base-2, base-3 and so on; a failed status check ends the search.
    for (int number = 2; fs::exists(fs::symlink_status(name, error)); ++number)
        name = base + "-" + std::to_string(number);
    return name;
}

// Renames without ever replacing a file that took the name meanwhile.
void setAside(const std::string &fileName, const std::string &asideName)
{
    // The name was free when it was chosen, but the user's question came in between.
    // RENAME_NOREPLACE checks and renames in one step and fails if the name is taken by now.
    if (::renameat2(AT_FDCWD, fileName.c_str(), AT_FDCWD, asideName.c_str(), RENAME_NOREPLACE) != 0)
        throw EQvError("The settings file " + fileName + " could not be renamed to " + asideName +
                       ": " + std::strerror(errno));
}

} // namespace

ENotInstalled::ENotInstalled()
    : ECaptionedError(ProductName() + NotInstalledText + ProductName() + NotSpywareText, "Error")
{
}

void SetUpUserProfile(const TFirstStartHooks &hooks)
{
    {
        TRegistry user(HKEY_CURRENT_USER);
        // Creating the key also marks the first start as done, since OpenSettingsKey returns as
        // soon as it finds a user key. The scope ends this object before copyMachineValues works
        // on the hive directly.
        if (!user.OpenKey(ProductKey(), true))
            throw ENotInstalled();
    }
    copyMachineValues();
    TRegistry user(HKEY_CURRENT_USER);
    if (!user.OpenKey(ProductKey(), false))
        throw ENotInstalled();
    setUpPuzzleFolder(user);
    setUpDataFolders(user, hooks);
}

std::unique_ptr<TRegistry> OpenSettingsKeyAtStart(const TFirstStartHooks &hooks)
{
    const std::string userFile = RegistryFileName(HKEY_CURRENT_USER);
    try {
        return OpenSettingsKey(true, hooks);
    } catch (const ERegistryFileError &error) {
        // Only the user's own file may be set aside; damage to another one goes on to the caller.
        if (error.FileName() != userFile)
            throw;
        const std::string asideName = nameForDamagedFile(userFile);
        if (hooks.HideSplash)
            hooks.HideSplash();
        if (!hooks.SetAsideDamagedSettings ||
            !hooks.SetAsideDamagedSettings(userFile, error.what(), asideName))
            throw EAbort();
        setAside(userFile, asideName);
        // The loaded hives are dropped so that the next open starts from the disk, where the
        // user's file is now gone, and takes the first-start path. A second failure leaves this
        // handler, so the question is asked only once.
        UnloadRegistryHives();
        return OpenSettingsKey(true, hooks);
    }
}

std::unique_ptr<TRegistry> OpenSettingsKey(bool allowSetUp, const TFirstStartHooks &hooks)
{
    auto user = std::make_unique<TRegistry>(HKEY_CURRENT_USER);
    if (user->OpenKey(ProductKey(), false))
        return user;
    {
        TRegistry machine(HKEY_LOCAL_MACHINE);
        if (!machine.OpenKeyReadOnly(ProductKey()))
            throw ENotInstalled();
    }
    // The user object goes back without an open settings key, because its OpenKey failed above;
    // callers passing false must expect that.
    if (!allowSetUp)
        return user;
    SetUpUserProfile(hooks);
    if (!user->OpenKey(ProductKey(), false))
        throw ENotInstalled();
    return user;
}
