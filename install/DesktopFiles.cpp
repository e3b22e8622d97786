/*
 * Builds and edits the texts that make a program known to a Linux desktop: its entry, menu folder,
 * MIME types and default applications. The text functions return strings and leave writing to the
 * caller, while the rest look at the environment and file system or run the MIME database tool.
 * Values pass through an escaping helper for their format before they are joined into a text. The
 * default-applications list is split into lines, changed section by section and joined again, so
 * adding and removing entries share the same list and line helpers.
 */
#include "install/DesktopFiles.h"

#include "common/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this; posix_spawnp below hands it to the child as its
// environment.
extern char **environ;

namespace {

// Refuses control characters, tab and DEL included, since a newline in a value would start a new
// key line. The bytes are taken as unsigned so that UTF-8 bytes from 0x80 up do not count as
// negative and pass.
void requireOneLine(const std::string &text)
{
    if (std::any_of(text.begin(), text.end(),
                    [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        throw EQvError("\"" + text + "\" cannot be written into a desktop entry.");
}

// A string value of a desktop entry: a backslash is written twice.
std::string entryString(const std::string &text)
{
    requireOneLine(text);
    std::string value;
    for (char c : text) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

// One argument of the Exec key, quoted only when it holds a character that the desktop reads
// otherwise (or is empty), since generic launchers split the line on blanks and take quotes
// literally; inside quotes the characters special there are escaped. "%" is doubled so that it
// is no field code.
std::string execArgument(const std::string &argument)
{
    // The result is not yet a key value: DesktopEntryText passes the whole command through
    // entryString, which doubles the backslashes added here. An empty argument becomes a pair of
    // quotes, and 50% is written with its percent sign doubled.
    requireOneLine(argument);
    const bool quoted = ExecArgumentNeedsQuoting(argument);
    std::string written = quoted ? "\"" : "";
    for (char c : argument) {
        if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\'))
            written += '\\';
        written += c;
        if (c == '%')
            written += '%';
    }
    return quoted ? written + "\"" : written;
}

// Apostrophes are left as they are, so an attribute filled from here must be enclosed in double
// quotes.
std::string xmlText(const std::string &text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string hex32(uint32_t value)
{
    // Room for 0x, eight digits and the closing null; 255 gives 0x000000FF.
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Empty items are dropped, so the closing semicolon adds none: "a;;b;" gives a and b.
std::vector<std::string> splitList(const std::string &value)
{
    std::vector<std::string> items;
    std::istringstream in(value);
    for (std::string item; std::getline(in, item, ';');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

// Ends each item with a semicolon, the last one too; an empty list gives an empty string.
std::string joinList(const std::vector<std::string> &items)
{
    std::string value;
    for (const std::string &item : items)
        value += item + ";";
    return value;
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Ends each line with a newline, so a text that lacked one at its end gains it.
std::string joined(const std::vector<std::string> &lineList)
{
    std::string text;
    for (const std::string &line : lineList)
        text += line + "\n";
    return text;
}

// The line range of a section's body: after its header up to the next header.
std::pair<size_t, size_t> sectionBody(std::vector<std::string> &lineList,
                                      const std::string &section)
{
    // The header must match the whole line, and the first section of that name is used. A missing
    // section is appended to lineList, so the call can change the list even before an entry is
    // added.
    const std::string header = "[" + section + "]";
    auto start = std::find(lineList.begin(), lineList.end(), header);
    if (start == lineList.end()) {
        if (!lineList.empty() && !lineList.back().empty())
            lineList.emplace_back();
        lineList.push_back(header);
        // Both indexes point past the new header, an empty body at which the caller can insert.
        return {lineList.size(), lineList.size()};
    }
    size_t end = static_cast<size_t>(start - lineList.begin()) + 1;
    const size_t begin = end;
    while (end < lineList.size() && !(lineList[end].size() > 1 && lineList[end][0] == '['))
        ++end;
    return {begin, end};
}

// Puts the entry into the type's list of a section: first in the list when asked, otherwise
// where it is or at the end.
void addToSection(std::vector<std::string> &lineList, const std::string &section,
                  const std::string &type, const std::string &desktopFile, bool first)
{
    // The indexes hold only until lineList changes size, which is why the function ends right
    // after its one change.
    auto [begin, end] = sectionBody(lineList, section);
    for (size_t i = begin; i < end; ++i) {
        const size_t equals = lineList[i].find('=');
        if (equals == std::string::npos || lineList[i].substr(0, equals) != type)
            continue;
        std::vector<std::string> items = splitList(lineList[i].substr(equals + 1));
        // Taking the entry out before putting it in keeps it from being listed twice. With first
        // set, "x;ours;" becomes "ours;x;".
        items.erase(std::remove(items.begin(), items.end(), desktopFile), items.end());
        items.insert(first ? items.begin() : items.end(), desktopFile);
        lineList[i] = type + "=" + joinList(items);
        return;
    }
    // Steps back over blank lines at the end of the body, so the new line joins the section's
    // others and the gap before the next header stays.
    size_t insertAt = end;
    while (insertAt > begin && lineList[insertAt - 1].empty())
        --insertAt;
    lineList.insert(lineList.begin() + static_cast<std::ptrdiff_t>(insertAt),
                    type + "=" + desktopFile + ";");
}

} // namespace

bool ExecArgumentNeedsQuoting(const std::string &argument)
{
    // An empty argument needs quotes because otherwise it would vanish between two blanks.
    return argument.empty() || argument.find_first_of(ExecReservedCharacters) != std::string::npos;
}

std::string DesktopEntryText(const TDesktopEntry &entry)
{
    std::string exec = execArgument(entry.Program);
    for (const std::string &argument : entry.Arguments)
        exec += " " + execArgument(argument);
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.4\n";
    text += "Name=" + entryString(entry.Name) + "\n";
    if (!entry.Comment.empty())
        text += "Comment=" + entryString(entry.Comment) + "\n";
    // Two layers of escaping meet here: a dollar sign in a quoted argument leaves execArgument
    // with one backslash before it and entryString with two. %F is added outside execArgument, so
    // its percent sign stays single and the desktop puts the opened files there.
    text += "Exec=" + entryString(exec) + " %F\n";
    if (!entry.WorkingFolder.empty())
        text += "Path=" + entryString(entry.WorkingFolder) + "\n";
    text += "Terminal=false\n";
    if (!entry.MimeTypes.empty())
        text += "MimeType=" + entryString(joinList(entry.MimeTypes)) + "\n";
    text += entry.InMenu ? "Categories=Office;\n" : "NoDisplay=true\n";
    return text;
}

std::string MenuDirectoryText(const std::string &name)
{
    return "[Desktop Entry]\nType=Directory\nVersion=1.4\nName=" + entryString(name) + "\n";
}

// Describes a submenu of Applications that takes in one entry by its file name. The three names
// are escaped as XML here, so callers pass them plain.
std::string MenuFolderText(const std::string &folderName, const std::string &directoryFile,
                           const std::string &desktopFile)
{
    return "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
           "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" +
           xmlText(folderName) + "</Name>\n    <Directory>" + xmlText(directoryFile) +
           "</Directory>\n    <Include>\n      <Filename>" + xmlText(desktopFile) +
           "</Filename>\n    </Include>\n  </Menu>\n</Menu>\n";
}

std::string MimePackageText(const std::vector<TMimeType> &types)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const TMimeType &type : types) {
        text += "  <mime-type type=\"" + xmlText(type.Type) + "\">\n";
        text += "    <comment>" + xmlText(type.Comment) + "</comment>\n";
        // Zero means that the type has no magic number and is told by its globs alone. The value
        // is matched as little-endian at the start of a file: 0x44434241 fits one that begins with
        // ABCD.
        if (type.Magic != 0)
            text += "    <magic priority=\"60\">\n      <match type=\"little32\" value=\"" +
                    hex32(type.Magic) + "\" offset=\"0\"/>\n    </magic>\n";
        for (const std::string &glob : type.Globs)
            text += "    <glob pattern=\"" + xmlText(glob) + "\"/>\n";
        text += "  </mime-type>\n";
    }
    return text + "</mime-info>\n";
}

// The user's folder comes first, then the system's in their given order. Relative paths are passed
// over: a relative XDG_DATA_HOME falls back to HOME, and without HOME there is no user folder.
std::vector<std::string> DesktopDataFolders()
{
    std::vector<std::string> folders;
    const char *home = std::getenv("XDG_DATA_HOME");
    if (home && home[0] == '/')
        folders.emplace_back(home);
    else if (const char *user = std::getenv("HOME"))
        folders.push_back(std::string(user) + "/.local/share");
    const char *dirs = std::getenv("XDG_DATA_DIRS");
    std::istringstream in(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    for (std::string folder; std::getline(in, folder, ':');)
        if (!folder.empty() && folder[0] == '/')
            folders.push_back(folder);
    return folders;
}

bool MimeGlobClaimed(const std::string &pattern, const std::vector<std::string> &dataFolders)
{
    for (const std::string &folder : dataFolders) {
        std::ifstream globs(folder + "/mime/globs2");
        // Each line: weight:type:pattern[:flags].
        for (std::string line; std::getline(globs, line);) {
            const size_t first = line.find(':');
            // If the first colon is missing, the search starts at npos and finds nothing, so the
            // one test below covers both colons.
            const size_t second = line.find(':', first == std::string::npos ? first : first + 1);
            if (second == std::string::npos)
                continue;
            // In "50:text/plain:*.txt:cs" the colons stand at 2, 13 and 19, which gives five
            // characters from 14, "*.txt". Without flags the length runs past the end and substr
            // cuts it there.
            const std::string glob =
                line.substr(second + 1, line.find(':', second + 1) - second - 1);
            // Letter case is ignored, so *.TXT counts as claimed when *.txt is.
            if (strcasecmp(glob.c_str(), pattern.c_str()) == 0)
                return true;
        }
    }
    return false;
}

std::string WithMimeAppsEntries(const std::string &text, const std::string &desktopFile,
                                const std::vector<std::string> &defaults,
                                const std::vector<std::string> &added)
{
    // Works on a copy of the text. Associations go in before defaults, so if both sections are
    // missing they are appended in that order.
    std::vector<std::string> lineList = lines(text);
    for (const std::string &type : added)
        addToSection(lineList, "Added Associations", type, desktopFile, false);
    for (const std::string &type : defaults)
        addToSection(lineList, "Default Applications", type, desktopFile, true);
    return joined(lineList);
}

// Returns the path to write to, so that an edit changes the file behind a link and leaves the link
// in place. A path that does not exist yet is returned as well.
std::filesystem::path EditableMimeAppsList(const std::filesystem::path &list)
{
    namespace fs = std::filesystem;
    std::error_code missing;
    fs::path target = list;
    // A link that leads nowhere yet names the file to be made.
    if (fs::is_symlink(list, missing)) {
        std::error_code error;
        const fs::path next = fs::read_symlink(list, error);
        // A relative link is taken from the folder of the list; an absolute one replaces that
        // folder when joined. weakly_canonical accepts a path whose last parts do not exist.
        if (!error)
            target = fs::weakly_canonical(list.parent_path() / next, error);
        if (error)
            throw EQvError("the link " + list.string() + " cannot be followed: " + error.message());
    }
    struct stat status
    {
    };
    // lstat does not follow links, so a target that is itself still a link fails the regular-file
    // test below.
    if (::lstat(target.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return target;
        throw EQvError(target.string() + " cannot be read: " + std::strerror(errno));
    }
    // Folders, devices and files of another user are refused before the caller writes to them.
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
        throw EQvError(target.string() + " is not a file of your own");
    return target;
}

// Takes the entry out of the lists in every section, whatever the section's name. Lines that do
// not hold it are kept as they were read.
std::string WithoutMimeAppsEntries(const std::string &text, const std::string &desktopFile)
{
    std::vector<std::string> kept;
    // A section that loses its last line through us goes with it.
    size_t header = std::string::npos;
    // emptied tells that a key line of the current section was dropped, hasLines that one was
    // kept. A section that was already empty has neither and stays.
    bool emptied = false, hasLines = false;
    const auto closeSection = [&] {
        if (header != std::string::npos && emptied && !hasLines) {
            // The current section is the last in kept, so cutting from its header to the end
            // removes just that section. The blank lines before it go too, among them the one
            // sectionBody puts before a new section.
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(header), kept.end());
            while (!kept.empty() && kept.back().empty())
                kept.pop_back();
        }
    };
    for (const std::string &line : lines(text)) {
        const size_t equals = line.find('=');
        if (!line.empty() && line[0] == '[') {
            closeSection();
            header = kept.size();
            emptied = hasLines = false;
            kept.push_back(line);
            continue;
        }
        // Blank lines and comments are copied without setting hasLines, so they do not keep an
        // emptied section alive.
        if (line.empty() || line[0] == '#' || equals == std::string::npos) {
            kept.push_back(line);
            continue;
        }
        std::vector<std::string> items = splitList(line.substr(equals + 1));
        const size_t before = items.size();
        items.erase(std::remove(items.begin(), items.end(), desktopFile), items.end());
        if (items.size() == before) {
            kept.push_back(line);
            hasLines = true;
        } else if (!items.empty()) {
            kept.push_back(line.substr(0, equals) + "=" + joinList(items));
            hasLines = true;
        } else {
            emptied = true;
        }
    }
    // The last section has no header after it to close it.
    closeSection();
    return joined(kept);
}

// Waits for the tool to end and returns true only if it started and exited normally with code 0.
bool UpdateMimeDatabase(const std::string &mimeFolder)
{
    const char *argv[] = {"update-mime-database", mimeFolder.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Discards the tool's normal output; its error output still goes where ours does.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The database takes its modes from the mask it is written with: no one but its owner may
    // change which program the desktop finds for a type, whatever the user's mask.
    const mode_t mask = ::umask(022);
    ::umask(mask | 022);
    const int spawned =
        posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char *const *>(argv), environ);
    ::umask(mask);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number instead of setting errno, and then there is no child to
    // wait for.
    if (spawned != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RemoveGeneratedMimeFolder(const std::string &mimeFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path packages = fs::path(mimeFolder) / "packages";
    // Any file left in packages is a source the database is still built from, so the folder stays.
    // A failed is_empty returns false and also ends here, while a missing packages folder lets the
    // removal go on.
    if (fs::exists(packages, error) && !fs::is_empty(packages, error))
        return;
    if (error)
        return;
    fs::remove_all(mimeFolder, error);
}
