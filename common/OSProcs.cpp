/*
 * Answers the program's questions to the system and carries out its requests: standard folders by
 * numeric code, temporary files, memory sizes, opening of addresses, copying and moving of files,
 * and a few registry settings. Folder lookups try environment variables or the user's
 * configuration first and fall back to usual paths. Addresses pass from OpenUrl to OpenAddress and
 * on to a callback installed with SetUrlOpener; until one is installed, nothing is opened. The
 * opener and the question callback are shared between threads under one mutex and are called only
 * after it is released.
 */
#include "common/OSProcs.h"

#include "common/Exceptions.h"
#include "common/StrConst.h"
#include "common/TextUtils.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>
#include <vector>

// OpenUrl alone consults this flag; OpenAddress and OpenOwnFile work regardless of it.
std::atomic<bool> NoUrls{false};

namespace {

namespace fs = std::filesystem;

const char *const SpecialFolderError = ".GetSpecialFolder: Error on ShGetSpecialFolderPath";

std::string environment(const char *name)
{
    // getenv gives null for an unset variable, from which no std::string may be built; callers see
    // unset and empty alike.
    const char *value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder()
{
    if (std::string home = environment("HOME"); !home.empty())
        return home;
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

// An XDG base folder: the variable when it holds an absolute path, else the default below home.
std::string baseFolder(const char *variable, const char *belowHome)
{
    const std::string value = environment(variable);
    return !value.empty() && value[0] == '/' ? value : homeFolder() + "/" + belowHome;
}

std::string temporaryFolder()
{
    const std::string value = environment("TMPDIR");
    return !value.empty() && value[0] == '/' ? value : "/tmp";
}

// A folder of the user's user-dirs.dirs ("XDG_DESKTOP_DIR=\"$HOME/Desktop\""), or the usual
// folder below home when it names none.
std::string userFolder(const std::string &key, const char *usual)
{
    std::ifstream file(baseFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string line;
    const std::string home = homeFolder();
    while (std::getline(file, line)) {
        if (line.rfind(key + "=\"", 0) != 0 || line.size() < key.size() + 3 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size() + 2, line.size() - key.size() - 3);
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        // A value that is still not absolute is passed over and the search goes on; a file that
        // cannot be opened yields no lines, which leads to the usual folder.
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return home + "/" + usual;
}

std::string firstDataDir()
{
    const std::string dirs = environment("XDG_DATA_DIRS");
    // Without a colon find returns npos, and substr then takes the whole text.
    const std::string first = dirs.substr(0, dirs.find(':'));
    return !first.empty() && first[0] == '/' ? first : "/usr/local/share";
}

std::optional<std::string> specialFolderPath(int folderCode)
{
    const std::string data = baseFolder("XDG_DATA_HOME", ".local/share");
    switch (folderCode) {
    case 0:
        return userFolder("XDG_DESKTOP_DIR", "Desktop");
    case 1:
        return data;
    case 2:
        return userFolder("XDG_TEMPLATES_DIR", "Templates");
    case 3:
    case 9:
        return data + "/applications";
    case 4:
        return userFolder("XDG_DOCUMENTS_DIR", "Documents");
    case 6:
        return baseFolder("XDG_CONFIG_HOME", ".config") + "/autostart";
    case 10:
        return data + "/fonts";
    case 13:
        return baseFolder("XDG_CACHE_HOME", ".cache");
    case 16:
        return std::string("/etc/xdg/autostart");
    case 17:
    case 18:
        return firstDataDir() + "/applications";
    case 20:
        return temporaryFolder();
    // No value marks a code without a folder, which GetSpecialFolder turns into an exception. Code
    // 19 never gets here, as GetSpecialFolder handles it first.
    default:
        return std::nullopt;
    }
}

// The program files folder: the machine-wide value an administrator may set, else /opt.
std::string programFilesFolder()
{
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (reg.OpenKeyReadOnly("SOFTWARE\\Microsoft\\Windows\\CurrentVersion")) {
            const std::string folder = reg.ReadString("ProgramFilesDir");
            if (!folder.empty())
                return folder;
        }
    } catch (const ERegistryException &) {
        // A registry exception gives an empty path, not /opt; withTrailingSlash keeps it empty, so
        // that is what GetSpecialFolder returns for code 19.
        return {};
    }
    return "/opt";
}

std::string withTrailingSlash(std::string folder)
{
    // An empty path stays empty, as a slash added to it would name the root folder.
    if (!folder.empty() && folder.back() != '/')
        folder.push_back('/');
    return folder;
}

// Whether this user may write the machine's settings file, asked of the file system alone: a
// trial key would change the shared hive, which a failed write leaves changed for the next
// flush, and a successful one leaves the file behind. The file is replaced through a new file
// beside it, so its folder decides, or the nearest folder above it that exists when it is still
// to be made.
bool tryCanWriteLocalMachine()
{
    fs::path folder = fs::path(RegistryFileName(HKEY_LOCAL_MACHINE)).parent_path();
    std::error_code error;
    // symlink_status does not follow links, so a dangling link ends the climb and then fails the
    // directory test below. The climb also ends at the root, which has no relative part left.
    while (!fs::exists(fs::symlink_status(folder, error)) && folder.has_relative_path())
        folder = folder.parent_path();
    // Creating or replacing an entry in a folder takes both write and search permission on it.
    return fs::is_directory(folder, error) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Guards both urlOpener and urlQuestion.
std::mutex urlOpenerMutex;
UrlOpener urlOpener;
UrlQuestion urlQuestion;

bool startsWithNoCase(const std::string &text, const std::string &prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // The casts keep bytes above 127 from reaching tolower as negative numbers, for
               // which it is undefined.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool opensWithoutAsking(const std::string &url)
{
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://") ||
           startsWithNoCase(url, "mailto:");
}

// A web address with no path or query after its host gets the program's marker.
std::string withQvMarker(const std::string &given, std::string url)
{
    if (url.find("://") == std::string::npos)
        return url;
    const size_t scheme = given.find("://");
    const size_t from = scheme == std::string::npos ? 3 : scheme + 4;
    if (from >= given.size() || given.find_first_of("/?", from) == std::string::npos)
        url += "/?QV";
    return url;
}

bool userAgreesToOpen(const std::string &url)
{
    UrlQuestion question;
    {
        // Copied under the lock and called outside it, so the callback may itself call
        // SetUrlQuestion without a deadlock, and other threads do not wait while the user decides.
        std::lock_guard lock(urlOpenerMutex);
        question = urlQuestion;
    }
    // With no question installed the answer is no.
    return question && question(url);
}

void openWithOpener(const std::string &address)
{
    UrlOpener opener;
    {
        std::lock_guard lock(urlOpenerMutex);
        opener = urlOpener;
    }
    if (opener)
        opener(address);
}

struct MatchedFile
{
    fs::path source;
    std::string name;
};

// The files a wildcard pattern names: ordinary files, not hidden ones, in name order.
std::vector<MatchedFile> matchingFiles(const std::string &pattern)
{
    const fs::path patternPath(pattern);
    // A pattern without a folder means the current one; an empty path could not be listed.
    const fs::path folder = patternPath.has_parent_path() ? patternPath.parent_path() : ".";
    std::string wildcard = patternPath.filename().string();
    // To fnmatch "*.*" demands a dot and would miss a name such as README; here it stands for all
    // files.
    if (wildcard == "*.*")
        wildcard = "*";
    // The list is complete before the caller copies or moves anything, so files appearing in or
    // leaving the folder cannot disturb the iteration.
    std::vector<MatchedFile> files;
    std::error_code error;
    // A folder that cannot be opened gives an empty range, and so an empty list.
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.' || !entry.is_regular_file(error))
            continue;
        // Case is ignored: "*.TXT" matches "notes.txt".
        if (::fnmatch(wildcard.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            files.push_back({entry.path(), name});
    }
    std::sort(files.begin(), files.end(),
              [](const MatchedFile &a, const MatchedFile &b) { return a.name < b.name; });
    return files;
}

// A copy that replaces the target only once it is complete, with the source's permissions.
bool copyFileSafely(const fs::path &source, const fs::path &target)
{
    try {
        CopyFileSafely(source.string(), target.string());
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

bool moveFile(const fs::path &source, const fs::path &target)
{
    // Within one file system rename replaces an existing target file in a single step.
    if (::rename(source.c_str(), target.c_str()) == 0)
        return true;
    // Across file systems a move is a copy and a delete.
    if (errno != EXDEV || !copyFileSafely(source, target))
        return false;
    // When the source cannot be removed the result is false, although the finished copy remains at
    // the target.
    return ::unlink(source.c_str()) == 0;
}

fs::path destinationFolder(std::string destination)
{
    // Stops at one character so that "/" survives; "/data//" becomes "/data".
    while (destination.size() > 1 && (destination.back() == '/' || destination.back() == '\\'))
        destination.pop_back();
    return destination;
}

// One axis of fitting a form: pulled back from the far edge, then onto the near edge, so that
// the near edge wins for a form larger than the area.
int fittedStart(int start, int end, int areaStart, int areaEnd)
{
    // In an area from 0 to 1000, a form from 900 to 1100 moves to 800. One from 100 to 1300 would
    // move to -200 and is brought back to 0.
    if (end > areaEnd)
        start = areaEnd - (end - start);
    return std::max(start, areaStart);
}

} // namespace

std::string MakeTempFileName()
{
    // mkostemp needs the six X at the end and overwrites them in place with the name it chose. It
    // also creates the file, which stays behind empty for the caller to use and delete.
    std::string name = temporaryFolder() + "/qvnXXXXXX";
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        throw EFileError("Cannot create a temporary file in " + temporaryFolder() + ": " +
                         std::strerror(errno));
    ::close(descriptor);
    return name;
}

bool CanWriteLocalMachine()
{
    static std::once_flag tested;
    static bool answer = false;
    // Tested once per process, with concurrent first callers waiting for the result; later changes
    // of permissions are not noticed.
    std::call_once(tested, [] { answer = tryCanWriteLocalMachine(); });
    return answer;
}

std::string GetSpecialFolder(int folderCode)
{
    if (folderCode == 19)
        return withTrailingSlash(programFilesFolder());
    const std::optional<std::string> folder = specialFolderPath(folderCode);
    if (!folder)
        throw EQvError(SpecialFolderError);
    return withTrailingSlash(*folder);
}

int32_t MemoryFigure(uint64_t bytes)
{
    // Caps instead of wrapping to a negative number: 4 GiB is 4294967296 bytes and is reported as
    // 2147483647.
    return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

int32_t TotalPhysicalMemory()
{
    struct sysinfo info
    {
    };
    if (::sysinfo(&info) != 0)
        return 0;
    // totalram counts units of mem_unit bytes; widening it first keeps the product from
    // overflowing where unsigned long has 32 bits.
    return MemoryFigure(static_cast<uint64_t>(info.totalram) * info.mem_unit);
}

int32_t AvailablePhysicalMemory()
{
    struct sysinfo info
    {
    };
    if (::sysinfo(&info) != 0)
        return 0;
    return MemoryFigure(static_cast<uint64_t>(info.freeram) * info.mem_unit);
}

int ReadRegInteger(TRegistry &reg, const std::string &name, int defaultValue)
{
    try {
        return reg.ReadInteger(name);
    } catch (const ERegistryException &) {
    }
    // Stores the default so that the next read can find it. This is outside the try block, so an
    // exception from the write reaches the caller.
    reg.WriteInteger(name, defaultValue);
    return defaultValue;
}

bool ForceDeleteFile(const std::string &fileName)
{
    return ::unlink(fileName.c_str()) == 0;
}

UrlOpener SetUrlOpener(UrlOpener opener)
{
    std::lock_guard lock(urlOpenerMutex);
    // The swap leaves the previous opener in the parameter, so the caller gets it back and can
    // restore it later.
    std::swap(urlOpener, opener);
    return opener;
}

UrlQuestion SetUrlQuestion(UrlQuestion question)
{
    std::lock_guard lock(urlOpenerMutex);
    std::swap(urlQuestion, question);
    return question;
}

void OpenUrl(const std::string &address)
{
    if (NoUrls || address.empty())
        return;
    // A mailto address gets neither the http prefix nor the marker.
    OpenAddress(startsWithNoCase(address, "mailto:")
                    ? address
                    : withQvMarker(address, AddHttpPrefix(address)));
}

void OpenAddress(const std::string &address)
{
    // The user is asked only about addresses that are not http, https or mailto; a refusal drops
    // the address silently.
    if (address.empty() || (!opensWithoutAsking(address) && !userAgreesToOpen(address)))
        return;
    openWithOpener(address);
}

void OpenOwnFile(const std::string &fileName)
{
    // Goes straight to the opener, without the scheme test and the question of OpenAddress.
    if (!fileName.empty())
        openWithOpener(fileName);
}

TRect FitFormToWorkArea(const TRect &form, const TRect &workArea)
{
    // The size is taken from the original form and kept: the form is only moved, so one larger
    // than the area still reaches past its right or bottom edge.
    const int width = form.Width();
    const int height = form.Height();
    const int left = fittedStart(form.Left, form.Right, workArea.Left, workArea.Right);
    const int top = fittedStart(form.Top, form.Bottom, workArea.Top, workArea.Bottom);
    return {left, top, left + width, top + height};
}

bool FileExistsNoPrompt(const std::string &fileName, bool)
{
    struct stat status
    {
    };
    // stat follows links, so a dangling link does not count as existing, while anything that is
    // not a directory does, even a device or pipe.
    return ::stat(fileName.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool CopyOrMoveFiles(const std::string &pattern, const std::string &destination, bool move,
                     bool skipExisting)
{
    const fs::path folder = destinationFolder(destination);
    bool succeeded = true;
    for (const MatchedFile &file : matchingFiles(pattern)) {
        const fs::path target = folder / file.name;
        std::error_code error;
        if (skipExisting && fs::exists(target, error))
            continue;
        // The first failure ends the loop and is the result; files already copied or moved stay
        // where they are. Skipped files are no failure, and a pattern that matches nothing gives
        // true.
        succeeded = move ? moveFile(file.source, target) : copyFileSafely(file.source, target);
        if (!succeeded)
            break;
    }
    return succeeded;
}

bool CopyMachineSettingsToUser()
{
    TRegistry user(HKEY_CURRENT_USER);
    // Settings the user already has are never overwritten. False therefore also means that there
    // was nothing to do, not just that the copy failed.
    if (user.KeyExists(ProductKey()))
        return false;
    TRegistry machine(HKEY_LOCAL_MACHINE);
    if (!machine.KeyExists(ProductKey()))
        return false;
    return CopyRegistryKey(HKEY_LOCAL_MACHINE, ProductKey(), HKEY_CURRENT_USER, ProductKey());
}
