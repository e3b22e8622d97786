/*
 * Backs up the data folder of one temporary home into a cabinet, restores it into another and
 * compares both file trees byte for byte. The helpers at the top lay out the places, fill them
 * with files and take the snapshots that the tests compare. Files and settings travel separately:
 * Restore puts the files in place and hands back the settings as text, which ImportBackupSettings
 * then merges into the registry. Other tests feed in malformed cabinets, odd file types, a file
 * size limit and settings from another key, and check that a refused or failed operation leaves
 * the earlier state as it was.
 */
#include "app/ProgramBackup.h"

#include "common/Exceptions.h"
#include "common/StrConst.h"
#include "platform/Registry.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/RunProgram.h"

#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using app_test::ReadFile;
using app_test::TempHome;

using TTree = std::map<std::string, std::string>;

/// Every file below a folder, by its path relative to it, with its bytes.
TTree treeOf(const fs::path &folder)
{
    TTree tree;
    // With an error code a missing folder gives an empty tree instead of an exception. Only
    // regular files are recorded, so an added empty folder does not show, and linked folders are
    // not entered.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file())
            tree[fs::relative(it->path(), folder).string()] = ReadFile(it->path());
    return tree;
}

std::string testData(const std::string &name)
{
    return ReadFile(fs::path(QV_TESTDATA_DIR) / name);
}

/// The places of a program's data folder below a home.
TBackupPlaces placesIn(const TempHome &home)
{
    const fs::path data = home.Path("data");
    TBackupPlaces places;
    places.WordLists = (data / "Word Lists").string();
    // Themes lies inside the word list folder, so its files must be matched as a place of their
    // own and not as word lists.
    places.Themes = (data / "Word Lists/Themes").string();
    places.Exports = (data / "Exports").string();
    places.Templates = (data / "Templates").string();
    places.Puzzles = (data / "Puzzles").string();
    places.ClueDatabases = (data / "Clue Databases").string();
    places.CustomLookup = (data / "Custom lookup").string();
    places.SettingsFile = (data / "settings.bin").string();
    places.RestorePuzzles = true;
    return places;
}

/// A data folder with real files in every place, and a settings key.
TBackupPlaces fillPlaces(const TempHome &home)
{
    TBackupPlaces places = placesIn(home);
    // FullDiskKeepsTheOldBackupAndTheOldFiles counts on a cabinet of more than 64 KiB from these
    // files, so a much smaller list here could make that test fail. The word list has to be
    // installed on the system.
    home.Write("data/Word Lists/Default.lst", ReadFile("/usr/share/dict/american-english"));
    // A file that the backup must leave out, like readme.txt among the clue databases below;
    // backedUpFiles() takes both off the expected tree.
    home.Write("data/Word Lists/notes.doc", "not a word list");
    home.Write("data/Word Lists/Themes/Animals.txt", "aardvark\nbadger\n");
    home.Write("data/Exports/Clues.exp", "clue-list export settings");
    home.Write("data/Templates/Grids/American.glb", testData("grids/nyt_jul0719.grid"));
    home.Write("data/Templates/Default.ctm", testData("puz/washpost.puz"));
    home.Write("data/Puzzles/washpost.puz", testData("puz/washpost.puz"));
    home.Write("data/Puzzles/Web/cs080904.puz", testData("puz/cs080904.puz"));
    home.Write("data/Clue Databases/Clues.csv", "\"ANSWER\",\"A clue\",\"\"\n");
    home.Write("data/Clue Databases/readme.txt", "not a database");
    places.CustomLookupFiles = {home.Write("data/Custom lookup/Birds.txt", "MENU Birds\nrobin\n")};
    // The length is given because the text holds a zero byte: three control bytes and the seven
    // letters of "headers" make 10, while a plain literal would end after the first byte.
    home.Write("data/settings.bin", std::string("\x01\x00\x02headers", 10));
    TRegistry reg;
    EXPECT_TRUE(reg.OpenKey(ProductKey(), true));
    reg.WriteInteger("Clue Width", 77);
    // A path of this very home, which lets a test see whether a restore elsewhere wrongly takes it
    // over.
    reg.WriteString("List Dir", places.WordLists);
    reg.OpenKey(ProductKey() + "\\Dicts", true);
    reg.WriteString("Web", "https://example.org/%s");
    reg.CloseKey();
    return places;
}

/// The files a backup takes, by their paths relative to the data folder.
TTree backedUpFiles(const TempHome &home)
{
    // Derived from what is on disk, so a file added to fillPlaces() is expected in the backup
    // unless it is erased here.
    TTree tree = treeOf(home.Path("data"));
    tree.erase("Word Lists/notes.doc");
    tree.erase("Clue Databases/readme.txt");
    return tree;
}

TEST(ProgramBackup, RestoredIntoAFreshHomeByteForByteWithTheSettings)
{
    TempHome first;
    const TBackupPlaces places = fillPlaces(first);
    const std::string cabinet = first.Path("backup.cab").string();
    std::vector<std::string> written;
    const TBackupProgress progress{[&](const std::string &name) { written.push_back(name); }, {}};
    ASSERT_TRUE(WriteProgramBackup(cabinet, places,
                                   ExportRegistryKey(HKEY_CURRENT_USER, ProductKey()), progress));
    // The order is part of the check: word lists come first and the exported settings last.
    EXPECT_EQ(written.front(), "Word Lists\\Default.lst");
    EXPECT_EQ(written.back(), ProductName() + ".reg");

    // An outside reader finds the folders of the table.
    EXPECT_EQ(RunProgram({"cabextract", "-q", "-t", cabinet}), 0);
    // Lies beside the data folder and not in it, so the extracted copies do not enter the expected
    // tree.
    const fs::path extracted = first.Path("extracted");
    fs::create_directories(extracted);
    ASSERT_EQ(RunProgram({"cabextract", "-q", "-d", extracted.string(), cabinet}), 0);
    EXPECT_EQ(ReadFile(extracted / "Templates/Grids/American.glb"),
              testData("grids/nyt_jul0719.grid"));
    EXPECT_EQ(ReadFile(extracted / "Custom lookup/Birds.txt"), "MENU Birds\nrobin\n");
    EXPECT_TRUE(fs::exists(extracted / "settings.bin"));
    const TTree expected = backedUpFiles(first);

    TempHome fresh;
    const TBackupPlaces freshPlaces = placesIn(fresh);
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(ProductKey(), true));
        // Both values differ from those in the backup: the width of 50 must become 77, while the
        // folder must stay the one set here.
        reg.WriteString("List Dir", freshPlaces.WordLists);
        reg.WriteInteger("Clue Width", 50);
    }
    const TProgramRestoreResult result = TProgramBackupCabinet(cabinet).Restore(freshPlaces, {});
    EXPECT_FALSE(result.Stopped);
    // The cabinet also holds the .reg entry, but that is no restored file: it comes back as
    // SettingsText and is not counted.
    EXPECT_EQ(result.Restored.size(), expected.size());
    EXPECT_EQ(treeOf(fresh.Path("data")), expected);
    EXPECT_EQ(fresh.Path("data").filename(), "data");
    ASSERT_TRUE(result.HasSettings);

    // These settings name no program to start, so being asked at all is a failure.
    ImportBackupSettings(result.SettingsText, "backup.reg", [](const std::string &program) {
        ADD_FAILURE() << "asked about " << program;
        return false;
    });
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ProductKey(), false));
    EXPECT_EQ(reg.ReadInteger("Clue Width"), 77);
    // The lists went into this home's folder, which its settings keep naming.
    EXPECT_EQ(reg.ReadString("List Dir"), freshPlaces.WordLists);
    ASSERT_TRUE(reg.OpenKey("Dicts", false));
    EXPECT_EQ(reg.ReadString("Web"), "https://example.org/%s");
}

// RestoreTarget only maps names, so none of these folders has to exist. An empty result means that
// the entry has no place.
TEST(ProgramBackup, EntriesLandOnlyInTheirPlaces)
{
    TBackupPlaces places;
    places.WordLists = "/p/lists";
    places.Themes = "/p/lists/Themes";
    places.Exports = "/p/exports";
    places.Templates = "/p/templates";
    places.Puzzles = "/p/puzzles";
    places.ClueDatabases = "/p/clues";
    places.CustomLookup = "/p/lookup";
    places.SettingsFile = "/p/SETTINGS.BIN";
    // Folder names match in either case while the file's own name keeps its spelling: "word
    // lists\UPPER.LST" gives "/p/lists/UPPER.LST". Templates may have subfolders, word lists may
    // not apart from Themes. A forward slash separates folders as well, so
    // "Templates\a/../../b.ctm" is seen to climb out and gets no target.
    const std::pair<std::string, std::string> cases[] = {
        {"Word Lists\\Default.lst", "/p/lists/Default.lst"},
        {"word lists\\UPPER.LST", "/p/lists/UPPER.LST"},
        {"Word Lists\\notes.doc", ""},
        {"Word Lists\\sub\\deeper.lst", ""},
        {"Word Lists\\Themes\\Animals.txt", "/p/lists/Themes/Animals.txt"},
        {"Export Formats\\PDF.exp", "/p/exports/PDF.exp"},
        {"Templates\\Grids\\American.glb", "/p/templates/Grids/American.glb"},
        {"Puzzles\\Web\\a.puz", ""},
        {"Clue Databases\\Clues.csv", "/p/clues/Clues.csv"},
        {"Clue Databases\\Clues.txt", ""},
        {"Custom lookup\\Birds.txt", "/p/lookup/Birds.txt"},
        {"settings.bin", "/p/SETTINGS.BIN"},
        {"Quorvane.reg", ""},
        {"Other\\file.txt", ""},
        {"Templates\\..\\..\\escaped.ctm", ""},
        {"\\etc\\passwd", ""},
        {"C:\\Windows\\win.ini", ""},
        {"Templates\\a/../../b.ctm", ""},
        {"..", ""},
        {"", ""},
    };
    for (const auto &[entry, target] : cases)
        EXPECT_EQ(RestoreTarget(entry, places), target) << entry;
    // The same entry had no target above; puzzles are restored only when this is set.
    places.RestorePuzzles = true;
    EXPECT_EQ(RestoreTarget("Puzzles\\Web\\a.puz", places), "/p/puzzles/Web/a.puz");
}

/// The bytes of a cabinet that gcab makes from files named as the entries.
std::string cabinetOf(const TempHome &home,
                      const std::vector<std::pair<std::string, std::string>> &entries)
{
    const fs::path source = home.Path("cabinet-source");
    std::vector<std::string> arguments{"gcab", "-c", "-z", home.Path("made.cab").string()};
    for (const auto &[name, bytes] : entries) {
        // A backslash is an ordinary character in a file name here, so
        // "Templates\..\..\escaped.ctm" makes one oddly named file inside the source folder and
        // climbs nowhere.
        home.Write("cabinet-source/" + name, bytes);
        arguments.push_back(name);
    }
    const fs::path here = fs::current_path();
    // gcab stores the names as given, so it has to run where the relative names resolve. The
    // working folder belongs to the whole process and is set back even when gcab fails, since
    // EXPECT_EQ does not leave the function.
    fs::current_path(source);
    EXPECT_EQ(RunProgram(arguments), 0);
    fs::current_path(here);
    // Source files and cabinet are removed so that they neither mix into the next cabinet nor show
    // up in a snapshot of the home.
    fs::remove_all(source);
    const std::string bytes = ReadFile(home.Path("made.cab"));
    fs::remove(home.Path("made.cab"));
    return bytes;
}

/// Sets the size a cabinet's directory gives an entry, as a hostile file would.
std::string withDeclaredSize(std::string cabinet, const std::string &name, uint32_t size)
{
    // In a cabinet's directory 16 bytes of fixed fields stand before each name, and the first four
    // are the uncompressed size. The name must occur in the cabinet exactly as given, followed by
    // its zero byte, because the position found is used unchecked.
    const size_t at = cabinet.find(name + '\0') - 16;
    // The size is stored with its lowest byte first: 0xFFFFFFF0 becomes F0 FF FF FF.
    for (int i = 0; i < 4; ++i)
        cabinet[at + i] = static_cast<char>(size >> (8 * i));
    return cabinet;
}

// A pipe named as the backup would hold the restore until someone wrote into it.
TEST(ProgramBackup, ABackupThatIsNotARegularFileIsRefusedAtOnce)
{
    TempHome home;
    const std::string pipe = home.Path("backup.cab").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A pipe without a writer, a folder, and a device that never reaches an end: each must be
    // refused by the constructor, before any Restore.
    for (const std::string &named : {pipe, home.Path("").string(), std::string("/dev/zero")}) {
        try {
            TProgramBackupCabinet cabinet(named);
            ADD_FAILURE() << named << " was read";
        } catch (const ECaptionedError &error) {
            EXPECT_STREQ(error.what(), "Invalid backup file.") << named;
        }
    }
}

TEST(ProgramBackup, HostileCabinetsAreRefusedWithNothingWritten)
{
    TempHome home;
    const TBackupPlaces places = placesIn(home);
    const fs::path outside = home.Path("outside");
    fs::create_directories(outside);
    fs::create_directories(places.Templates);
    // An entry below "linked" has a harmless looking name without any "..", yet writing it would
    // follow the link out of the data folder.
    fs::create_directory_symlink(outside, fs::path(places.Templates) / "linked");
    home.Write("data/Word Lists/Default.lst", "the list that stays");
    // Goes first into every cabinet below and names a file that already exists, so a restore that
    // wrote entries as it met them would change that file before reaching the bad one.
    const std::pair<std::string, std::string> good{"Word Lists\\Default.lst", "restored list"};

    std::vector<std::string> hostile;
    // In turn: climbing out of the data folder, climbing out through Themes, an absolute path, the
    // link made above, ten nested folders, and a control character in the name.
    for (const std::string name :
         {"Templates\\..\\..\\escaped.ctm", "Word Lists\\Themes\\..\\..\\up.txt", "\\abs.lst",
          "Templates\\linked\\evil.ctm", "Templates\\a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\deep.ctm",
          "Templates\\bell\x07.ctm"})
        hostile.push_back(cabinetOf(home, {good, {name, "payload"}}));
    // gcab itself refuses to store a drive; the name is given one afterwards.
    std::string drive = cabinetOf(home, {good, {"CC\\Windows\\win.ini", "payload"}});
    // Overwrites the second C, so "CC\Windows" becomes "C:\Windows". The length stays the same and
    // no offset in the cabinet moves.
    drive[drive.find("CC\\Windows") + 1] = ':';
    hostile.push_back(drive);
    // One byte of content is declared as 16 bytes less than 4 GiB.
    hostile.push_back(withDeclaredSize(cabinetOf(home, {good, {"Templates\\big.ctm", "x"}}),
                                       "Templates\\big.ctm", 0xFFFFFFF0));
    // Taken only now because cabinetOf() works inside this home. The cabinets are read from memory
    // later, so they add no file to the tree.
    const TTree before = treeOf(home.Root());
    for (const std::string &bytes : hostile) {
        const auto cabinet = TProgramBackupCabinet::FromBytes(bytes);
        try {
            cabinet->Restore(places, {});
            ADD_FAILURE() << "restored a hostile cabinet";
        } catch (const ECaptionedError &error) {
            EXPECT_NE(std::string(error.what()).find("Nothing was changed."), std::string::npos);
        }
        EXPECT_EQ(treeOf(home.Root()), before);
    }
    // The tree comparison sees regular files only; this also catches an empty folder made through
    // the link.
    EXPECT_TRUE(fs::is_empty(outside));

    // A cabinet cut short is not read, or fails before anything is put in place.
    TempHome source;
    // Built in a home of its own, so the snapshot of the first home still holds for the
    // comparisons below.
    const std::string whole = [&] {
        const TBackupPlaces full = fillPlaces(source);
        const std::string file = source.Path("whole.cab").string();
        WriteProgramBackup(file, full, {}, {});
        return ReadFile(file);
    }();
    // From an empty file and a cut inside the 36-byte cabinet header to a cut in the middle of the
    // whole.
    for (const size_t length : {size_t{0}, size_t{20}, size_t{200}, whole.size() / 2}) {
        try {
            TProgramBackupCabinet::FromBytes(whole.substr(0, length))->Restore(places, {});
            ADD_FAILURE() << "restored a cabinet cut at " << length;
        } catch (const EQvError &) {
        }
        EXPECT_EQ(treeOf(home.Root()), before) << length;
    }
}

/// Runs work in a child process that may write no file beyond limit bytes, as on a full disk;
/// the child's exit code: 1 when work threw EFileError, 0 when it did not.
int runWithFileSizeLimit(rlim_t limit, const std::function<void()> &work)
{
    const pid_t child = fork();
    if (child == 0) {
        // Set after the fork, so only the child is limited and the test process can go on writing.
        // Soft and hard limit are equal.
        const rlimit bound{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &bound);
        // A write past the limit then fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        try {
            work();
        } catch (const EFileError &) {
            // _exit skips destructors and exit handlers; a normal exit could run cleanup in the
            // child that belongs to the test process. Results come back only through the exit
            // code, so a failed expectation inside work would go unseen.
            _exit(1);
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // -1 stands for a child ended by a signal, which matches neither expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProgramBackup, FullDiskKeepsTheOldBackupAndTheOldFiles)
{
    TempHome home;
    const TBackupPlaces places = fillPlaces(home);
    const fs::path folder = home.Path("backups");
    const std::string cabinet = home.Write("backups/backup.cab", "the older backup").string();
    // 64 << 10 is 65536 bytes, less than the finished cabinet needs, so writing must fail with
    // EFileError.
    EXPECT_EQ(runWithFileSizeLimit(64 << 10, [&] { WriteProgramBackup(cabinet, places, "", {}); }),
              1);
    EXPECT_EQ(ReadFile(cabinet), "the older backup");
    // Only the old backup may be left in the folder; a partly written file beside it would make
    // two.
    EXPECT_EQ(treeOf(folder).size(), 1u);

    // The same call succeeds without the limit, which shows that the limit caused the failure, and
    // gives the second half its cabinet.
    ASSERT_TRUE(WriteProgramBackup(cabinet, places, "", {}));
    TempHome target;
    const TBackupPlaces targetPlaces = placesIn(target);
    // The backup holds files of these two names, so a restore that replaced anything before
    // failing would show in the comparison.
    target.Write("data/Word Lists/Default.lst", "the list that stays");
    target.Write("data/Templates/Default.ctm", "the template that stays");
    EXPECT_EQ(runWithFileSizeLimit(
                  64 << 10, [&] { TProgramBackupCabinet(cabinet).Restore(targetPlaces, {}); }),
              1);
    EXPECT_EQ(treeOf(target.Path("data")),
              (TTree{{"Word Lists/Default.lst", "the list that stays"},
                     {"Templates/Default.ctm", "the template that stays"}}));
}

TEST(ProgramBackup, SettingsOfAnotherKeyPathComeIntoThisUsersKeyAndNothingElse)
{
    TempHome home;
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(ProductKey(), true));
        reg.WriteString("List Dir", "/mine/Word Lists");
        reg.WriteInteger("Clue Width", 50);
    }
    // Root, maker and version differ from this user's key. The import takes the first key as the
    // product's own, so its Dicts subkey lands below ProductKey(). The width 0000004d is 4 * 16 +
    // 13 = 77.
    const std::string foreign = "REGEDIT4\n\n"
                                "[HKEY_LOCAL_MACHINE\\Software\\Old Maker\\7]\n"
                                "\"Clue Width\"=dword:0000004d\n"
                                "\"List Dir\"=\"/elsewhere\"\n\n"
                                "[HKEY_LOCAL_MACHINE\\Software\\Old Maker\\7\\Dicts]\n"
                                "\"Web\"=\"https://example.org/%s\"\n\n";
    ImportBackupSettings(foreign, "backup.reg", {});
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ProductKey(), false));
    EXPECT_EQ(reg.ReadInteger("Clue Width"), 77);
    EXPECT_EQ(reg.ReadString("List Dir"), "/mine/Word Lists");
    EXPECT_TRUE(reg.KeyExists("Dicts"));

    // The added key lies outside the key that the file starts with, so the whole text must be
    // refused and not just this part.
    const std::string escaping = foreign + "[HKEY_CURRENT_USER\\Software\\Elsewhere]\n"
                                           "\"Clue Width\"=dword:00000001\n";
    // Neither 77 nor 1, the two widths in the text, so a partial import would be noticed.
    reg.WriteInteger("Clue Width", 60);
    reg.CloseKey();
    EXPECT_THROW(ImportBackupSettings(escaping, "backup.reg", {}), ERegistryFileError);
    ASSERT_TRUE(reg.OpenKey(ProductKey(), false));
    EXPECT_EQ(reg.ReadInteger("Clue Width"), 60);
    EXPECT_FALSE(reg.KeyExists("\\Software\\Elsewhere"));
}

TEST(ProgramBackup, RestoredSettingsTakeAProgramOnlyOnceTheUserAllowsItByName)
{
    TempHome home;
    {
        TRegistry reg;
        // This program is already in the settings with the same command as in the backup, so
        // restoring it must not ask.
        ASSERT_TRUE(reg.OpenKey(ProductKey() + "\\Dicts\\Kept", true));
        reg.WriteString("Dict Exe Name", "/usr/bin/mine %s");
    }
    // Left without its closing bracket so that subkeys can be appended to it.
    const std::string top = "[HKEY_CURRENT_USER\\Software\\Old Maker\\7";
    const std::string text = "REGEDIT4\n\n" + top + "]\n\n" + top + "\\Dicts\\Kept]\n" +
                             "\"Dict Exe Name\"=\"/usr/bin/mine %s\"\n\n" + top +
                             "\\Dicts\\Web]\n\"Dict Exe Name\"=\"https://example.org/%s\"\n\n" +
                             top + "\\Dicts\\Planted]\n\"Dict Name\"=\"Planted\"\n" +
                             "\"Dict Exe Name\"=\"/bin/sh -c evil||x %s\"\n" +
                             "\"Dict Exe Only\"=\"/bin/sh\"\n\n";
    const std::vector<std::string> planted{"/bin/sh -c evil||x %s", "/bin/sh"};
    // Opens a fresh registry read-only at each call, so looking creates no key; a missing key
    // reads as an empty string, the same as a refused value.
    const auto plantedValue = [](const char *name) {
        TRegistry reg;
        return reg.OpenKeyReadOnly(ProductKey() + "\\Dicts\\Planted") ? reg.ReadString(name)
                                                                      : std::string();
    };
    const struct
    {
        bool allow;
        std::vector<std::string> asked;
        std::string kept;
    } rounds[] = {
        // Asked by name for what the settings do not start yet; a web page is not a program.
        {false, planted, ""},
        {true, planted, "/bin/sh -c evil||x %s"},
        // Once the settings start it, restoring it again asks nothing.
        {false, {}, "/bin/sh -c evil||x %s"},
    };
    // The rounds build on each other and must keep their order. Refusing in the first stores no
    // program, so the second asks for both again; after that the third has nothing to ask, and its
    // false changes nothing.
    for (const auto &round : rounds) {
        std::vector<std::string> asked;
        ImportBackupSettings(text, "backup.reg", [&](const std::string &program) {
            asked.push_back(program);
            return round.allow;
        });
        EXPECT_EQ(asked, round.asked);
        EXPECT_EQ(plantedValue("Dict Exe Name"), round.kept);
        // Holds in the refused round too: only the values that start a program are held back, the
        // rest of the key is imported.
        EXPECT_EQ(plantedValue("Dict Name"), "Planted");
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(ProductKey() + "\\Dicts\\Web"));
    EXPECT_EQ(reg.ReadString("Dict Exe Name"), "https://example.org/%s");
}

} // namespace
