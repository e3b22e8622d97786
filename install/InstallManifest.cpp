/*
 * Converts the record of an installation to text and back. Text writes a fixed header line and
 * then one line for each entry, a kind and its fields parted by tabs. Read checks the size and
 * hands the content to Parse, which passes the lines after the header to readLine; that fills the
 * manifest or throws at the first line it cannot accept, so a damaged record is never half used.
 * The same path check guards writing and reading, and Merge folds a later record into an earlier
 * one.
 */
#include "install/InstallManifest.h"

#include "common/Exceptions.h"
#include "common/Md5.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Far beyond any installation's record; a bigger file is not an install manifest.
constexpr std::uintmax_t MaxManifestSize = 16 << 20;

constexpr const char *Header = "Quorvane install manifest 1";

// A path can be written on one line after a tab only when it holds no control character.
bool isWritablePath(const fs::path &path)
{
    const std::string &text = path.native();
    // The bytes are taken as unsigned: a UTF-8 byte such as 0xC3 counts as 195 and passes, where a
    // signed char would be negative, fall below 0x20 and keep the path out of the record.
    return path.is_absolute() && std::none_of(text.begin(), text.end(), [](unsigned char c) {
               return c < 0x20 || c == 0x7F;
           });
}

std::string hiveName(HKEY root)
{
    return root == HKEY_LOCAL_MACHINE ? "machine" : "user";
}

[[noreturn]] void damaged(const fs::path &file, int line)
{
    throw EQvError("The install record \"" + file.string() + "\" is damaged (line " +
                   std::to_string(line) + ").");
}

// Accepts the form FolderIdentity writes, such as "2049:131". Twenty digits are enough for the
// largest 64-bit number, and a second colon ends up in the second part, where it fails as no
// digit.
bool isIdentity(const std::string &text)
{
    const size_t colon = text.find(':');
    const auto digits = [](const std::string &part) {
        return !part.empty() && part.size() <= 20 &&
               std::all_of(part.begin(), part.end(),
                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    };
    return colon != std::string::npos && digits(text.substr(0, colon)) &&
           digits(text.substr(colon + 1));
}

bool isDigest(const std::string &text)
{
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

// Keeps the place of the first mention, so a list of folders read or merged stays in the order its
// lines came.
void addUnique(std::vector<fs::path> &list, const fs::path &path)
{
    if (std::find(list.begin(), list.end(), path) == list.end())
        list.push_back(path);
}

void readLine(TInstallManifest &manifest, const std::string &line, const fs::path &file, int number)
{
    const size_t tab = line.find('\t');
    if (tab == std::string::npos)
        damaged(file, number);
    const std::string kind = line.substr(0, tab);
    std::string rest = line.substr(tab + 1);
    if (kind == "file") {
        const size_t second = rest.find('\t');
        if (second == std::string::npos || !isDigest(rest.substr(0, second)))
            damaged(file, number);
        const fs::path path = rest.substr(second + 1);
        if (!isWritablePath(path))
            damaged(file, number);
        // A file with two accepted contents has two lines of the same path, and their digests
        // gather in one set here.
        manifest.Files[path].insert(rest.substr(0, second));
        return;
    }
    if (kind == "made") {
        const size_t second = rest.find('\t');
        const fs::path path = second == std::string::npos ? "" : rest.substr(second + 1);
        if (second == std::string::npos || !isIdentity(rest.substr(0, second)) ||
            !isWritablePath(path))
            damaged(file, number);
        manifest.FolderIdentities[path] = rest.substr(0, second);
        return;
    }
    if (kind == "hive") {
        if (rest != "user" && rest != "machine")
            damaged(file, number);
        manifest.Hives.insert(rest == "user" ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE);
        return;
    }
    // The remaining kinds have a path as their only field. A further tab would be part of that
    // path and fails the check as a control character.
    const fs::path path = rest;
    if (!isWritablePath(path))
        damaged(file, number);
    if (kind == "folder")
        addUnique(manifest.Folders, path);
    else if (kind == "generated")
        addUnique(manifest.GeneratedFolders, path);
    else if (kind == "edited")
        manifest.EditedFiles.insert(path);
    else
        damaged(file, number);
}

} // namespace

TInstallManifest TInstallManifest::Read(const fs::path &file)
{
    std::error_code error;
    if (!fs::exists(file, error))
        return {};
    if (fs::file_size(file, error) > MaxManifestSize || error)
        damaged(file, 0);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        damaged(file, 0);
    return Parse(text.str(), file);
}

TInstallManifest TInstallManifest::Parse(std::string_view text, const fs::path &sourceName)
{
    TInstallManifest manifest;
    std::istringstream in{std::string(text)};
    std::string line;
    // An empty text has no first line and is refused here too, as is a header with anything added
    // to it.
    if (!std::getline(in, line) || line != Header)
        damaged(sourceName, 1);
    for (int number = 2; std::getline(in, line); ++number)
        readLine(manifest, line, sourceName, number);
    return manifest;
}

// Paths that isWritablePath refuses are left out, because readLine would reject the whole record
// over one of them.
std::string TInstallManifest::Text() const
{
    std::string text = std::string(Header) + "\n";
    for (const HKEY root : Hives)
        text += "hive\t" + hiveName(root) + "\n";
    for (const fs::path &folder : Folders)
        if (isWritablePath(folder))
            text += "folder\t" + folder.string() + "\n";
    for (const auto &[folder, identity] : FolderIdentities)
        if (isWritablePath(folder))
            text += "made\t" + identity + "\t" + folder.string() + "\n";
    for (const auto &[path, digests] : Files)
        if (isWritablePath(path))
            for (const std::string &digest : digests)
                text += "file\t" + digest + "\t" + path.string() + "\n";
    for (const fs::path &folder : GeneratedFolders)
        if (isWritablePath(folder))
            text += "generated\t" + folder.string() + "\n";
    for (const fs::path &edited : EditedFiles)
        if (isWritablePath(edited))
            text += "edited\t" + edited.string() + "\n";
    return text;
}

void TInstallManifest::Write(const fs::path &file) const
{
    WriteFileSafely(file.string(), Text(), 0600);
}

void TInstallManifest::Merge(const TInstallManifest &later)
{
    for (const auto &[path, digests] : later.Files)
        Files[path] = digests;
    for (const fs::path &folder : later.Folders)
        addUnique(Folders, folder);
    // A folder made again since the earlier record has a new inode, so the later identity takes
    // the place of the old one.
    for (const auto &[folder, identity] : later.FolderIdentities)
        FolderIdentities[folder] = identity;
    for (const fs::path &folder : later.GeneratedFolders)
        addUnique(GeneratedFolders, folder);
    EditedFiles.insert(later.EditedFiles.begin(), later.EditedFiles.end());
    Hives.insert(later.Hives.begin(), later.Hives.end());
}

std::string FolderIdentity(const struct stat &status)
{
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

// The empty result stands for a failure and is no digest: isDigest would refuse it in a record.
std::string FileDigest(const fs::path &file)
{
    TMd5Digest digest;
    return Md5OfFile(file.string(), digest) ? DigestToHex(digest) : std::string();
}
