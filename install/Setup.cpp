/*
 * Carries out an installation: copies the files to their places, writes settings, uninstall entry,
 * file types and shortcuts, and can undo the lot. MakeProgramFolder starts the record, and
 * SetPlace must set place_ before PerformInstall, which takes its folders and its registry hive
 * from there. ApplyEnglishVariety, RemoveOldShortcuts and CreateProgramShortcuts then change what
 * PerformInstall left. The steps share journal_, which is told of a file before it is changed and
 * of the hive before its first write, so Commit or Rollback settles them together.
 */
#include "install/Setup.h"

#include "common/Exceptions.h"
#include "common/LangSet.h"
#include "common/OSProcs.h"
#include "common/StrConst.h"
#include "install/DesktopFiles.h"
#include "install/DesktopPlaces.h"
#include "install/InstallChoices.h"
#include "install/VarietyDigests.h"
#include "install/WrittenFolders.h"
#include "model/NativeFileHeader.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Progress is measured against this estimate and not the real total, so InstallFile holds the
// result at ProgressRange when more is copied.
constexpr uint64_t EstimatedTotalBytes = 9000000;
constexpr int ProgressRange = 200;
constexpr unsigned char StoredByteKey = 0xA7;
constexpr const char *PuzzleType = "application/x-quorvane-puzzle";
constexpr const char *JpzType = "application/x-jpz-puzzle";
constexpr const char *UninstallKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only the last character decides: ".ctm_" and ".EX_" are stored, while ".ctm" and an empty
// extension are not.
bool isStored(const std::string &extension)
{
    return extension.size() > 1 && extension.back() == '_';
}

// The extension a stored file really has: "Default.ctm_" is a stored "Default.ctm".
std::string realExtension(const std::string &extension)
{
    return isStored(extension) ? extension.substr(0, extension.size() - 1) : extension;
}

// Looks at the owner's execute bit and follows links; a file whose status cannot be had counts as
// not executable.
bool isExecutable(const fs::path &file)
{
    struct stat status
    {
    };
    return ::stat(file.c_str(), &status) == 0 && (status.st_mode & S_IXUSR);
}

// Files of these kinds are the program itself: always replaced without asking.
bool alwaysReplaced(const std::string &realExt, const std::string &base, bool executable)
{
    static const char *const kinds[] = {".EXE", ".ZIP", ".INI", ".BMP", ".CNT",
                                        ".CHM", ".DLL", ".JAR", ".SO"};
    const std::string ext = upper(realExt);
    // The kinds are compared in upper case and by the real extension, so a stored "x.dl_" does not
    // match ".DLL" but "x.dll_" does.
    if (std::find(std::begin(kinds), std::end(kinds), ext) != std::end(kinds))
        return true;
    // "demo" counts anywhere in the name and in either case, so "Demo1.qvn" is replaced without a
    // question. A word list is not, since InstallFile sends lists to mayCopyWordList before it
    // comes here.
    if ((ext.empty() && executable) || lower(base).find("demo") != std::string::npos)
        return true;
    return base == "ReadMe" || base == "History";
}

std::string readWhole(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw EQvError("Cannot read " + file.string());
    std::ostringstream bytes;
    // An empty file puts nothing in and marks only the string stream as failed, which is not
    // tested, so it comes back as an empty string.
    bytes << in.rdbuf();
    if (in.bad())
        throw EQvError("Cannot read " + file.string());
    return bytes.str();
}

// The list the program's first start rescores for the variety of English chosen.
bool isDefaultList(const fs::path &source, const std::string &baseName)
{
    return upper(realExtension(source.extension().string())) == ".LST" &&
           baseName == LangSet().DefaultName && LangSet().Language == "EN";
}

// A path ending in a slash has an empty file name and itself as its parent, so folders are passed
// on without it: "/opt/x/" becomes "/opt/x". The last character is kept, so that "/" stays the
// root.
fs::path withoutSlash(const std::string &folder)
{
    std::string text = folder;
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

// An exclusive or with a fixed key undoes itself: the same call scrambles and unscrambles, and the
// length stays the same. Bytes must therefore pass through it exactly once.
void UnscrambleStoredBytes(std::string &bytes)
{
    for (char &c : bytes)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ StoredByteKey);
}

TBack::TBack(IInstallUi &ui, std::string sourceFolder, std::string installerFile)
    : ui_(ui), sourceFolder_(std::move(sourceFolder)), installerFile_(std::move(installerFile))
{
}

void TBack::MakeProgramFolder(const std::string &folder)
{
    TWrittenFolder written = ProgramFolderWritten(withoutSlash(folder));
    // Taken before MakeFolders, while the disk still shows which folder the new one will be made
    // in.
    written.Receiver = ReceivingFolder(written.Folder);
    journal_.MakeFolders(written.Folder);
    // A folder takes the access lists of the folder it is made in, which only the folder made
    // shows for certain; the folder that passed them on is the one named.
    std::optional<std::string> problem = ForeignWriterProblem(written);
    if (!problem)
        problem = ProgramFolderProblem(folder, sourceFolder_);
    // The folder has been made by now. The journal knows of it, so a Rollback after this refusal
    // takes it away again.
    if (problem)
        throw ECaptionedError(*problem, "Install");
    // The record lies inside the program folder, so it can start only once that folder is made and
    // accepted.
    journal_.KeepRecord(withoutSlash(folder) / TInstallManifest::FileName);
}

void TBack::SetPlace(const TInstallPlace &place)
{
    place_ = place;
    // pathconf gives -1 both for an error and for no limit. Either way 255 is used, which leaves
    // names unshortened in ShortenFileName.
    const long length = ::pathconf(place.InstallRoot.c_str(), _PC_NAME_MAX);
    maxComponentLength_ = length > 0 ? length : 255;
}

std::string TBack::GetDisplayName()
{
    return ProductName() + " 8";
}

// Gives the name used for the ".desktop" and ".directory" files. Letters and digits are put in
// lower case, a run of spaces gives one hyphen and other characters go: "Word & Grid 8" would
// become "word-grid-8", since the space after the dropped "&" finds a hyphen already there.
std::string TBack::DesktopName()
{
    std::string name;
    for (unsigned char c : GetDisplayName()) {
        if (std::isalnum(c))
            name += static_cast<char>(std::tolower(c));
        else if (c == ' ' && !name.empty() && name.back() != '-')
            name += '-';
    }
    return name.empty() ? "quorvane" : name;
}

// The registry writes here all go to this one hive, which is why PerformInstall needs to announce
// only this one to the journal.
HKEY TBack::hive() const
{
    return place_.MachineWide ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Characters other than letters and digits are dropped from the language, so that the name keeps
// its three parts: "EN" gives "Quorvane.8.EN".
std::string TBack::ProgId()
{
    std::string language;
    for (unsigned char c : LangSet().Language)
        if (std::isalnum(c))
            language += static_cast<char>(c);
    return "Quorvane.8." + language;
}

// Compares an installed file a with a source file b, which storedName tells to be scrambled or
// not. A file that cannot be opened or measured counts as different, so the callers then ask the
// user and do not take the two for equal.
bool TBack::SameFileContents(const fs::path &a, const fs::path &b, const std::string &storedName)
{
    std::error_code error;
    // The sizes can be compared as they stand even for a stored file, because unscrambling changes
    // the bytes and not their number.
    const auto sizeA = fs::file_size(a, error);
    if (error || sizeA != fs::file_size(b, error) || error)
        return false;
    std::ifstream inA(a, std::ios::binary), inB(b, std::ios::binary);
    if (!inA || !inB)
        return false;
    const bool stored = isStored(fs::path(storedName).extension().string());
    std::string blockA(65536, '\0'), blockB(65536, '\0');
    while (inA && inB) {
        inA.read(blockA.data(), static_cast<std::streamsize>(blockA.size()));
        inB.read(blockB.data(), static_cast<std::streamsize>(blockB.size()));
        // The last read of a file comes back short and marks the stream as failed, so the count
        // decides here and not the state of the stream.
        if (inA.gcount() != inB.gcount() || inA.bad() || inB.bad())
            return false;
        blockA.resize(static_cast<size_t>(inA.gcount()));
        blockB.resize(static_cast<size_t>(inB.gcount()));
        if (stored)
            UnscrambleStoredBytes(blockB);
        if (blockA != blockB)
            return false;
        // read takes its length from the size of the block, which was just cut to what had been
        // read; without this a short block would stay short.
        blockA.resize(65536);
        blockB.resize(65536);
    }
    // A file of exactly 131072 bytes takes three rounds: two full blocks, then one of no bytes
    // that meets the end in both files.
    return inA.eof() && inB.eof();
}

// Applies only where the file system allows names shorter than 37 bytes. Then up to eight
// characters before the first dot are kept, spaces left out, and the extension from the last dot
// is added: "Basic English.lst" becomes "BasicEng.lst".
std::string TBack::ShortenFileName(const std::string &path) const
{
    if (maxComponentLength_ >= 37)
        return path;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = path.substr(folder.size());
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    std::string shortName;
    for (char c : name) {
        if (c == '.' || shortName.size() == 8)
            break;
        if (c != ' ')
            shortName += c;
    }
    return folder + shortName + extension;
}

// Chooses the place by the real extension in either case, so "Default.ctm_" and "DEFAULT.CTM" both
// go to the templates. DataFolder and InstallRoot must end in a slash, as names are added to them
// directly, while PuzzlesFolder must do without one.
fs::path TBack::destinationOf(const fs::path &source, const std::string &baseName) const
{
    const std::string ext = realExtension(source.extension().string());
    const std::string key = upper(ext);
    const std::string data = place_.DataFolder;
    const std::string templates = data + TemplatesFolderName;
    if (key == ".CTM")
        return templates + "/" + baseName + ".ctm";
    if (key == ".QVN")
        return place_.PuzzlesFolder + "/" + baseName + ".qvn";
    if (key == ".LST")
        return data + WordListsFolderName + "/" + baseName + ".lst";
    if (key == ".ZIP" || key == ".JAR")
        return place_.InstallRoot + "Applet/" + baseName + lower(ext);
    if (key == ".HTML" || key == ".SET") {
        // A program folder keeps each web template in the folder of its kind already; flat
        // installation media mark the interactive ones with a leading "J".
        const std::string folder = source.parent_path().filename().string();
        if (folder == "Java" || folder == "HTML")
            return templates + "/" + folder + "/" + baseName + lower(ext);
        // On flat media "JIndex.html" goes to "Java/Index.html" and "Index.html" to
        // "HTML/Index.html". The folder test above comes first, so a template already in its
        // folder keeps a leading "J" in its name.
        if (!baseName.empty() && baseName[0] == 'J')
            return templates + "/Java/" + baseName.substr(1) + lower(ext);
        return templates + "/HTML/" + baseName + lower(ext);
    }
    if (key == ".JS")
        return templates + "/Java/" + baseName + ".js";
    if (key == ".HTM")
        return place_.InstallRoot + "Help/" + baseName + ".htm";
    if (key == ".GLB")
        return templates + "/Grids/" + baseName + ".glb";
    if (key == ".CSV")
        return data + "Clue Databases/" + baseName + ".csv";
    if (key == ".BIN")
        return data + baseName + ".bin";
    const std::string base = upper(baseName);
    // The three names excluded here fall through to the last line and land in the program folder;
    // other texts are lookup lists or themes.
    if (key == ".TXT" && base != "UKACD" && base != "README" && base != "HISTORY") {
        if (std::string("GROUPIND;LETIND;OTHERIND;ANAGINDS").find(base) != std::string::npos)
            return data + "Custom lookup/" + baseName + ".txt";
        return data + WordListsFolderName + "/Themes/" + baseName + ".txt";
    }
    // What no rule above has taken goes to the program folder, with the case of its extension
    // kept.
    return place_.InstallRoot + baseName + ext;
}

// Decides whether a word list is copied; true means go on. step is handed back through the
// reference so that InstallFile can name the point reached when something throws.
bool TBack::mayCopyWordList(const fs::path &source, const fs::path &destination,
                            const std::string &baseName, int &step)
{
    step = 2;
    // Set as soon as the default list is met, even when the answer below then keeps the old one.
    // PerformInstall resets "Use Count" by it.
    if (baseName == LangSet().DefaultName)
        defaultListInstalled_ = true;
    std::error_code error;
    if (!fs::exists(destination, error))
        return true;
    step = 4;
    // Equal lists are copied again without a question, unlike in mayReplace; the copy brings the
    // file into the record through BeforeFileWrite.
    if (SameFileContents(destination, source, source.filename().string()))
        return true;
    step = 5;
    const TReplaceListAnswer answer = ui_.AskReplaceList(baseName);
    step = 6;
    if (answer == TReplaceListAnswer::No)
        return false;
    // The rename changes two files: it takes the list away and overwrites an "_old.lst" from an
    // earlier time. Both are noted first, so that a rollback can bring back either.
    if (answer == TReplaceListAnswer::RenameOld) {
        const fs::path old = destination.parent_path() / (baseName + "_old.lst");
        journal_.BeforeFileChange(old);
        journal_.BeforeFileChange(destination);
        fs::rename(destination, old);
        step = 7;
    }
    return true;
}

// Decides on files that are neither word lists nor part of the program itself. The order of the
// tests matters: the answers given for all files come before the comparison, which has to read
// both files.
bool TBack::mayReplace(const fs::path &source, const fs::path &destination, int &step)
{
    step = 9;
    std::error_code error;
    if (!fs::exists(destination, error))
        return true;
    step = 10;
    // An existing ".set" file is kept whatever was answered, even after yes to all, because this
    // test comes before replaceAll_.
    if (keepAll_ || upper(realExtension(source.extension().string())) == ".SET")
        return false;
    if (replaceAll_)
        return true;
    // An equal file needs neither a question nor a copy.
    if (SameFileContents(destination, source, source.filename().string()))
        return false;
    step = 11;
    const std::string ext = lower(realExtension(source.extension().string()));
    const TReplaceAnswer answer = ui_.AskReplace(lower(destination.stem().string()) + ext);
    step = 12;
    // This point is reached only while both flags are off, so an answer can turn one on but never
    // take back an earlier one. They hold for the files that follow.
    replaceAll_ = answer == TReplaceAnswer::YesToAll;
    keepAll_ = answer == TReplaceAnswer::NoToAll;
    return answer == TReplaceAnswer::Yes || answer == TReplaceAnswer::YesToAll;
}

void TBack::copyInto(const fs::path &source, const fs::path &destination)
{
    // A link at the destination stops the installation, so the file is neither written through it
    // nor put in its place.
    if (fs::is_symlink(destination))
        throw EQvError(destination.string() + " is a symbolic link");
    struct stat status
    {
    };
    if (::stat(source.c_str(), &status) != 0)
        throw EQvError("Cannot read " + source.string());
    // The content is held in memory as a whole, so that the digest recorded and the bytes written
    // come from the same reading.
    std::string bytes = readWhole(source);
    copiedBytes_ += bytes.size();
    if (isStored(source.extension().string()))
        UnscrambleStoredBytes(bytes);
    // The folder must stand before the file is written, and BeforeFileWrite must have the
    // unscrambled bytes, since the record has to hold the digest of what the file will contain.
    makeFolders(destination.parent_path());
    journal_.BeforeFileWrite(destination, bytes);
    // Whatever the bits of the file copied, a program runs for everyone and nothing installed
    // may be changed by anyone but its owner.
    WriteFileSafely(destination.string(), bytes, (status.st_mode & S_IXUSR) ? 0755 : 0644);
    // Set last, because writing gives the file a new time. The status was read before the content,
    // so the access time is the one from before this copy. A failure costs only the times and is
    // passed over.
    const timespec times[2] = {status.st_atim, status.st_mtim};
    ::utimensat(AT_FDCWD, destination.c_str(), times, 0);
}

void TBack::InstallFile(const fs::path &source, const std::string &targetName)
{
    // Both are declared outside the try block so that the handler can name them. A step is set
    // before the work it covers: error code 14 points to the copying, 10 to the comparison with an
    // existing file.
    int step = 0;
    fs::path destination;
    try {
        const std::string ext = source.extension().string();
        const std::string name = upper(source.filename().string());
        const bool executable = isExecutable(source);
        // Files without an extension that are no programs, and the parts that belong to the
        // installation media alone, are passed over without a message.
        if ((ext.empty() && !executable) || name == "INSTALL.EXE" || name == "INST.EX_" ||
            name == "FILES.TXT")
            return;
        // targetName replaces the stem only; the extension still comes from the source. The stem
        // of "Default.ctm_" is "Default", so a stored file loses its whole extension here and gets
        // the real one in destinationOf.
        const std::string base = targetName.empty() ? source.stem().string() : targetName;
        destination = destinationOf(source, base);
        step = 1;
        // A word list has its own question, a file of the program itself has none, and the rest go
        // through mayReplace.
        if (upper(realExtension(ext)) == ".LST") {
            if (!mayCopyWordList(source, destination, base, step))
                return;
        } else if (!alwaysReplaced(realExtension(ext), base, executable)) {
            step = 8;
            if (!mayReplace(source, destination, step))
                return;
        }
        step = 13;
        // Shown before the copy so that the name on view is the file being worked on, and again
        // afterwards with its bytes counted. The product is formed before the division: 2250000
        // bytes times 200 divided by 9000000 gives 50, where dividing first would give 0.
        ui_.ShowProgress(upper(destination.filename().string()),
                         static_cast<int>(std::min<uint64_t>(
                             ProgressRange, copiedBytes_ * ProgressRange / EstimatedTotalBytes)));
        destination = ShortenFileName(destination.string());
        step = 14;
        copyInto(source, destination);
        // Comes after the copy because the digests are worked out from the file at its
        // destination. Without them the uninstaller would not know the list as the installation's
        // own once the program has rescored it.
        if (isDefaultList(source, base))
            journal_.AcceptDigests(destination,
                                   VarietyRescoringDigests(destination, journal_.ScratchFolder()));
        step = 18;
        ui_.ShowProgress(upper(destination.filename().string()),
                         static_cast<int>(std::min<uint64_t>(
                             ProgressRange, copiedBytes_ * ProgressRange / EstimatedTotalBytes)));
        step = 19;
    } catch (const std::exception &error) {
        // An installation without one of its files is no installation: it is put back whole.
        throw ECaptionedError("An error occurred copying " + source.string() +
                                  ".\r\rError code:" + std::to_string(step) + ", directory:" +
                                  destination.parent_path().string() + "\r\r" + error.what(),
                              "Error");
    }
}

// Gathers the whole list before the first copy, so that files the installation makes cannot join
// it while the folder is being read.
void TBack::CopyAllFiles()
{
    std::vector<fs::path> files;
    std::error_code error;
    const fs::path installer = fs::path(installerFile_).lexically_normal();
    for (auto it = fs::recursive_directory_iterator(sourceFolder_, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path path = it->path();
        const std::string name = path.filename().string();
        // The installer is left out because it is copied separately under the uninstaller's name.
        // A manifest among the sources would be sent to the program folder under its own name,
        // onto the record the journal keeps there.
        if (it->is_symlink(error) || !it->is_regular_file(error) ||
            path.lexically_normal() == installer || name == "machine.reg" ||
            name == TInstallManifest::FileName)
            continue;
        files.push_back(path);
    }
    if (files.empty())
        throw ECaptionedError("Error copying files from " + sourceFolder_, "Install",
                              MB_OK | MB_ICONERROR | MB_TASKMODAL);
    // Folders are listed in no fixed order; sorted, the files are copied and the questions asked
    // in the same order each time.
    std::sort(files.begin(), files.end());
    // The uninstaller comes first: an installation cut short can be removed from then on.
    InstallFile(installer, UninstallerName);
    for (const fs::path &file : files)
        InstallFile(file);
}

void TBack::writeSettings()
{
    TRegistry reg(hive());
    // Without its settings the program has no installation to find, so this failure ends the
    // installation, while a missing uninstall entry does not.
    if (!reg.OpenKey(ProductKey(), true))
        throw EQvError("Cannot create the settings key " + ProductKey());
    const std::string &data = place_.DataFolder;
    const std::string &puzzles = place_.PuzzlesFolder;
    const bool english = LangSet().Language == "EN";
    reg.WriteString("List Dir", data + WordListsFolderName);
    reg.WriteString("Template Dir", data + TemplatesFolderName);
    reg.WriteString("Settings File", data + "settings.bin");
    reg.WriteString("Anagram List", LangSet().DefaultName);
    reg.WriteString("No Clue text", "No Clue");
    reg.WriteString("Def Template", LangSet().DefaultName);
    // The count must match the numbered pairs written below: four for English, from "Lookup Capt0"
    // and "Lookup0" to "Lookup Capt3" and "Lookup3", and none for another language.
    reg.WriteInteger("Lookup Count", english ? 4 : 0);
    if (english) {
        const char *const captions[] = {"Letter Indicators", "Anagram Indicators",
                                        "Group Indicators", "Other Indicators"};
        // Runs in step with captions: the entry at the same index is the file for that caption, so
        // both lists must be changed together.
        const char *const files[] = {"LETIND.TXT", "ANAGINDS.TXT", "GROUPIND.TXT", "OTHERIND.TXT"};
        for (int i = 0; i < 4; ++i) {
            reg.WriteString("Lookup Capt" + std::to_string(i), captions[i]);
            reg.WriteString("Lookup" + std::to_string(i), files[i]);
        }
    }
    reg.WriteString("Puzzle Dir", puzzles);
    reg.WriteString("Web Folder", puzzles + "/Web/");
    reg.WriteString("Java Folder", puzzles + "/Web/");
    reg.WriteString("Database Dir", data + "Clue Databases/");
    reg.WriteString("InstallRoot", place_.InstallRoot);
    if (place_.MachineWide)
        reg.WriteString("IsUpgrade", "0");
}

void TBack::writeUninstallEntry()
{
    TRegistry reg(hive());
    const std::string key = UninstallKey + GetDisplayName();
    // Clears the entry an earlier installation left under the same display name, so that none of
    // its values outlive it. The journal kept the hive beforehand, so a rollback brings it back.
    reg.DeleteKey(key);
    if (!reg.OpenKey(key, true))
        return;
    reg.WriteString("DisplayName", GetDisplayName());
    // The quotation marks keep a program folder with spaces in its name together as one path.
    reg.WriteString("UninstallString", "\"" + place_.InstallRoot + UninstallerName + "\"");
    reg.WriteString("URLInfoAbout", ProductWebAddress());
}

void TBack::registerExtension(const std::string &extension, bool always)
{
    TRegistry reg(hive());
    const std::string classes = "\\Software\\Classes\\";
    if (!reg.OpenKey(classes + extension, true))
        return;
    const std::string current = reg.ReadString("");
    // With always false, an extension that names another program keeps it; only an empty value or
    // the one given here is replaced. The program is added to "OpenWithProgids" in either case, so
    // it can be offered without being the default.
    if (always || current.empty() || current == "DAVad")
        reg.WriteString("", ProgId());
    if (reg.OpenKey(classes + extension + "\\OpenWithProgids", true))
        reg.WriteString(ProgId(), "");
}

// Makes a folder and judges it once it exists. The receiver is asked for first, because after
// MakeFolders the disk no longer shows which folder the new ones were made in. A refusal leaves
// the folders made for Rollback to remove.
void TBack::makeFolders(const fs::path &folder)
{
    const fs::path receiver = ReceivingFolder(folder);
    journal_.MakeFolders(folder);
    if (const auto problem = WrittenFolderProblem(place_, folder, receiver))
        throw ECaptionedError(*problem, "Install");
}

// The order is fixed: the folder, then the record with the digest of the text, then the file. An
// installation cut short between the last two leaves a record that already knows the new content.
void TBack::writeFile(const fs::path &file, const std::string &text, mode_t mode)
{
    makeFolders(file.parent_path());
    journal_.BeforeFileWrite(file, text);
    WriteFileSafely(file.string(), text, mode);
}

void TBack::deleteFile(const fs::path &file)
{
    std::error_code error;
    // symlink_status looks at the entry itself, so a link that leads nowhere is still found and
    // removed. A missing file returns before the journal hears of it.
    if (!fs::exists(fs::symlink_status(file, error)))
        return;
    journal_.BeforeFileChange(file);
    fs::remove(file, error);
}

// The text depends on ownsJpz_, which writeDesktopTypes settles, so entries made before that would
// not name the second type.
std::string TBack::desktopEntryText(bool inMenu) const
{
    TDesktopEntry entry;
    entry.Name = GetDisplayName();
    entry.Comment = "Crossword construction";
    entry.Program = place_.InstallRoot + LanguageProgram();
    entry.Arguments = {"-E"};
    entry.WorkingFolder = withoutSlash(place_.InstallRoot).string();
    entry.MimeTypes = {PuzzleType};
    if (ownsJpz_)
        entry.MimeTypes.push_back(JpzType);
    entry.InMenu = inMenu;
    return DesktopEntryText(entry);
}

// Runs twice in a full installation: writeDesktopTypes writes the entry out of the menu, so that
// the file types have a program to name, and CreateProgramShortcuts writes it again with the
// user's choice.
void TBack::writeDesktopEntry(bool inMenu)
{
    writeFile(TDesktopPlaces::For(place_.MachineWide).MenuEntry, desktopEntryText(inMenu), 0644);
}

void TBack::writeAssociations()
{
    // ".jpz" is only taken when it is free, while the two extensions after it are claimed whatever
    // they named before.
    registerExtension(".jpz", false);
    registerExtension(".QV4", true);
    registerExtension(".QVN", true);
    const std::string program = place_.InstallRoot + LanguageProgram();
    const std::string service = LanguageProgram();
    const struct
    {
        const char *key;
        std::string value;
    } table[] = {
        {"\\DefaultIcon", program + ",1"},
        {"\\Shell\\Open\\Command", "\"" + program + "\" -E"},
        {"\\Shell\\Open\\ddeexec", "[Open(\"%1\")]"},
        {"\\Shell\\Open\\ddeexec\\Application", service},
        {"\\Shell\\Open\\ddeexec\\Topic", "control"},
        {"\\Shell\\Print\\Command", "\"" + program + "\" -e"},
        {"\\Shell\\Print\\ddeexec", "[Open(\"%1\")][Print()][Close()]"},
        {"\\Shell\\Print\\ddeexec\\Application", service},
        {"\\Shell\\Print\\ddeexec\\Topic", "control"},
        {"\\Shell\\Print\\ddeexec\\ifexec", "[Open(\"%1\")][Print()][Quit()]"},
    };
    TRegistry reg(hive());
    const std::string root = "\\Software\\Classes\\" + ProgId();
    if (!reg.OpenKey(root, true))
        return;
    reg.WriteString("", "Puzzle file");
    // The leading digit tells the hive, "0" for the machine and "1" for the user, and the settings
    // key follows it directly.
    reg.WriteString("NameRoot", (place_.MachineWide ? "0" : "1") + ProductKey());
    // Each row is a key below the class and the value to put in as its default; a key that cannot
    // be opened is passed over and the rest are still written.
    for (const auto &row : table)
        if (reg.OpenKey(root + row.key, true))
            reg.WriteString("", row.value);
    reg.CloseKey();
    writeDesktopTypes();
}

// The file types as the desktop knows them: a type package, the program's entry naming the
// types, and the program as their default application.
void TBack::writeDesktopTypes()
{
    const TDesktopPlaces places = TDesktopPlaces::For(place_.MachineWide);
    const fs::path &mime = places.MimeFolder;
    const fs::path &package = places.MimePackage;
    std::error_code error;
    // ".jpz" is taken only when no other type claims it (or an earlier installation of ours did).
    ownsJpz_ = fs::exists(package, error) || !MimeGlobClaimed("*.jpz", DesktopDataFolders());
    std::vector<TMimeType> types = {
        {PuzzleType, "Puzzle file", {"*.qvn", "*.qv4"}, NativeFileMagic}};
    if (ownsJpz_)
        types.push_back({JpzType, "Puzzle file", {"*.jpz"}, 0});
    // Only a folder that is not there yet may be noted, since the uninstaller removes noted
    // folders whole and an existing one can hold other programs' types. The test must come before
    // the package is written, which can make the folder.
    if (!fs::exists(mime, error))
        journal_.NoteGeneratedFolder(mime);
    // ownsJpz_ has to be settled before this line: it takes an existing package as the sign of an
    // earlier installation, and from here on one exists.
    writeFile(package, MimePackageText(types), 0644);
    writeDesktopEntry(false);

    makeFolders(places.MimeAppsList.parent_path());
    std::vector<std::string> typeNames = {PuzzleType};
    if (ownsJpz_)
        typeNames.push_back(JpzType);
    takeDefaults(places.MimeAppsList, typeNames);
    // update-mime-database writes the definitions of the types into the folder of their media
    // type: made by the installation, it is judged as every other folder it makes, and both
    // folders the database is written into are judged again once it is.
    makeFolders(places.MimeTypesFolder);
    journal_.NoteTypeDatabase(mime);
    UpdateMimeDatabase(mime.string());
    for (const fs::path &folder : {mime, places.MimeTypesFolder})
        if (const auto problem = WrittenFolderProblem(place_, folder))
            throw ECaptionedError(*problem, "Install");
}

// The types become the program's by default in the desktop's list of default applications,
// written as the user's own file. A list that cannot be (a link into a store of files another
// user owns, as dotfile managers make) is left as it is, and the installation goes on without
// the defaults. The record and the copy set aside name the file a linked list leads to, so that
// a rollback puts its content back and the uninstaller finds its lines there.
void TBack::takeDefaults(const fs::path &mimeAppsList, const std::vector<std::string> &types)
{
    // Stores a notice for the user and throws nothing, so each caller below can give up the
    // defaults without ending the installation.
    const auto leaveDefaults = [this](const std::string &why) {
        defaultsNotice_ = "Puzzle files were not made to open with " + ProductName() +
                          " by default: your list of default applications was left as it is, "
                          "since " +
                          why + ".";
    };
    fs::path list;
    try {
        list = EditableMimeAppsList(mimeAppsList);
    } catch (const EQvError &refusal) {
        return leaveDefaults(refusal.what());
    }
    // Stays empty when there is no list yet, and the entries are then written into a new one.
    std::string text;
    std::error_code error;
    try {
        if (fs::exists(list, error))
            text = readWhole(list);
    } catch (const EQvError &) {
        return leaveDefaults(list.string() + " cannot be read");
    }
    // Noted as shared, so that the uninstaller takes out the entries and leaves the file. The call
    // stands outside the try blocks: a list that cannot be copied aside ends the installation, as
    // it could not be put back.
    journal_.BeforeFileChange(list, TInstallJournal::TFileOwner::Shared);
    try {
        WriteFileSafely(list.string(),
                        WithMimeAppsEntries(text, DesktopName() + ".desktop", types, types), 0644);
    } catch (const std::system_error &failure) {
        leaveDefaults(list.string() + " cannot be written: " + failure.code().message());
    }
}

// The settings name the program folder before anything is copied, so that the uninstaller finds
// an installation that was cut short.
void TBack::writeInstallRoot()
{
    {
        // The block ends the use of the key before the flush below, which is made at once because
        // files are copied next and the installation may be cut short among them.
        TRegistry reg(hive());
        if (!reg.OpenKey(ProductKey(), true))
            throw EQvError("Cannot create the settings key " + ProductKey());
        reg.WriteString("InstallRoot", place_.InstallRoot);
    }
    FlushRegistry();
}

// Does the main part in a set order: the checks, the copy of the hive, the program folder's name
// in the settings, the folders, the files, and last the settings and types that point to them. A
// throw at any point leaves the changes standing until Rollback is called.
void TBack::PerformInstall()
{
    if (const auto problem = WrittenFoldersProblem(place_))
        throw ECaptionedError(*problem, "Install");
    // Must come before writeInstallRoot, the first write to the hive. It also covers the later
    // write in ApplyEnglishVariety, which makes no such call of its own.
    journal_.BeforeRegistryChange(hive());
    if (const auto problem = WrittenFolderProblem(place_, RegistryFolder(hive())))
        throw ECaptionedError(*problem, "Install");
    writeInstallRoot();
    const std::string &data = place_.DataFolder;
    const std::string &puzzles = place_.PuzzlesFolder;
    const std::string root = place_.InstallRoot;
    for (const std::string &folder :
         {puzzles, data + TemplatesFolderName, data + WordListsFolderName,
          data + TemplatesFolderName + "/Java", data + TemplatesFolderName + "/HTML",
          data + TemplatesFolderName + "/Grids", data + "Custom lookup", puzzles + "/Web",
          root + "Applet", data + WordListsFolderName + "/Themes", data + "Clue Databases"})
        makeFolders(withoutSlash(folder));
    CopyAllFiles();
    // Looked for only after the files are copied, so a database from the media or from an earlier
    // installation is kept and an empty one is made only when there is neither.
    const fs::path database = data + "Clue Databases/" + LangSet().DefaultName + ".csv";
    std::error_code error;
    if (!fs::exists(database, error))
        writeFile(database, "", 0644);
    writeSettings();
    writeUninstallEntry();
    writeAssociations();
    if (defaultListInstalled_) {
        TRegistry reg(hive());
        if (reg.OpenKey(ProductKey(), true))
            reg.WriteInteger("Use Count", 0);
    }
    FlushRegistry();
}

// Needs the files in place, so it comes after PerformInstall. It records the variety and then
// leaves one basic word list: the American one takes the English one's name when American is
// chosen, and is deleted otherwise.
void TBack::ApplyEnglishVariety(TEnglishVariety variety)
{
    {
        TRegistry reg(hive());
        if (reg.OpenKey(ProductKey(), true))
            reg.WriteInteger("British English", variety);
    }
    FlushRegistry();
    const fs::path lists = place_.DataFolder + WordListsFolderName;
    const fs::path templates = place_.DataFolder + TemplatesFolderName;
    if (variety != evAmerican) {
        deleteFile(lists / "Basic American.lst");
        return;
    }
    std::error_code error;
    if (fs::exists(templates / "American.ctm", error)) {
        // The template is copied and not renamed, so "American.ctm" stays available under its own
        // name too.
        journal_.BeforeFileChange(templates / "Default.ctm");
        try {
            CopyFileSafely((templates / "American.ctm").string(),
                           (templates / "Default.ctm").string());
        } catch (const std::system_error &) {
            // A failed copy leaves the old default template as it was; setup goes on.
        }
    }
    if (fs::exists(lists / "Basic American.lst", error)) {
        deleteFile(lists / "Basic English.lst");
        journal_.BeforeFileChange(lists / "Basic American.lst");
        // Needed when there was no English list: deleteFile then returned without telling the
        // journal, and this call notes the absence, so that a rollback removes the renamed file.
        // When there was one, its content is already set aside and this adds nothing.
        journal_.BeforeFileChange(lists / "Basic English.lst");
        fs::rename(lists / "Basic American.lst", lists / "Basic English.lst", error);
    }
}

// Must run before CreateProgramShortcuts, which writes to the same places. The menu entry itself
// is not among the files deleted, because writeDesktopTypes has already written the new one there.
void TBack::RemoveOldShortcuts()
{
    // The desktop shortcut and the menu folder of an earlier installation, the user's and,
    // where this user may change them, the machine's.
    for (const bool machine : {false, true}) {
        if (machine && !CanWriteLocalMachine())
            continue;
        const TDesktopPlaces places = TDesktopPlaces::For(machine);
        // A place that is not known has an empty path and is passed over. The deletions go through
        // the journal, so a rollback brings old shortcuts back.
        for (const fs::path &file : {places.DesktopIcon, places.MenuFolder, places.MenuDirectory})
            if (!file.empty())
                deleteFile(file);
    }
}

void TBack::CreateProgramShortcuts(unsigned places)
{
    const TDesktopPlaces desktop = TDesktopPlaces::For(place_.MachineWide);
    // The entry shows in the menu when at least one of the three menu places was chosen.
    const bool inMenu = places & (spStartMenu | spPrograms | spProgramFolder);
    // A shortcut that cannot be made (its folder refused since the folder page, or not
    // writable) is left out and named; the others are made all the same.
    const auto tryShortcut = [this](bool asked, const std::string &what,
                                    const std::function<void()> &make) {
        try {
            make();
        } catch (const std::exception &error) {
            if (asked)
                missingShortcuts_.push_back(what + " was not made: " + error.what());
        }
    };
    // The entry is written even when no menu place was chosen, as the file types name it; it is
    // then marked as out of the menu, and a failure is not reported because nobody asked for a
    // menu entry.
    tryShortcut(inMenu, "The menu entry", [&] { writeDesktopEntry(inMenu); });
    if (places & spDesktop)
        tryShortcut(true, "The desktop icon", [&] {
            // Thrown only to reach the handler in tryShortcut, which joins the texts: "The desktop
            // icon was not made: the desktop folder is not known."
            if (desktop.DesktopIcon.empty())
                throw EQvError("the desktop folder is not known.");
            writeFile(desktop.DesktopIcon, desktopEntryText(inMenu), 0755);
        });
    if (places & spProgramFolder)
        tryShortcut(true, "The menu folder", [&] {
            // The description goes first, since the menu file written next refers to it by name.
            // If the second write fails, the first file stays and is still in the journal.
            writeFile(desktop.MenuDirectory, MenuDirectoryText(GetDisplayName()), 0644);
            writeFile(desktop.MenuFolder,
                      MenuFolderText(GetDisplayName(), DesktopName() + ".directory",
                                     DesktopName() + ".desktop"),
                      0644);
        });
}

// To be called once the last step is done: the copies set aside go with it, and nothing can be put
// back afterwards.
void TBack::Commit()
{
    journal_.Commit();
}

// One journal serves all the steps, so this takes back the program folder and the shortcuts along
// with what PerformInstall did.
void TBack::Rollback()
{
    journal_.Rollback();
}
