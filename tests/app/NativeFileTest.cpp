/*
 * Exercises the reading and writing of native puzzle files, from the first header bytes to whole
 * saves on disk. The plain tests at the top feed hand-built headers and file names to the parsing
 * functions. The NativeFileTest cases save grids made by fixtures into a scratch folder, load them
 * back and compare bytes. Much of the comparing rests on SaveNativePuzzleToString: two grids count
 * as equal when they serialise to the same bytes under the same name. Failure cases look at two
 * sides, the error raised and what must stay as it was: the open grid, the old file and the
 * modified mark.
 */
#include "app/NativeFile.h"

#include "common/Exceptions.h"
#include "formats/XmlPuzzleSave.h"
#include "model/XmlPuzzleFile.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/common/ScratchFolder.h"
#include "tests/model/NativeGridFixtures.h"
#include "tests/support/FileSizeLimit.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>

namespace {

using streams_test::ReadWholeFile;
using streams_test::ScratchFolder;

// Five 32-bit fields, 20 bytes in all, in the order the reader takes them. Callers cut the result
// to get shorter pieces: the first 12 bytes are magic and the two version numbers, the first 16
// lack the height.
std::string header(uint32_t magic, int32_t version, int32_t needed, int32_t width, int32_t height)
{
    TMemoryStream s;
    s.WriteUInt32(magic);
    s.WriteInt32(version);
    s.WriteInt32(needed);
    s.WriteInt32(width);
    s.WriteInt32(height);
    return s.Data();
}

// Turns the outcome of reading a header into a string, so good and bad headers can be compared in
// the same way. "opens" stands for no exception; anything thrown that is not an EQvError escapes
// and fails the test.
std::string messageOf(const std::string &bytes)
{
    TMemoryStream stream(bytes);
    try {
        ReadNativeFileStart(stream);
    } catch (const EQvError &error) {
        return error.what();
    }
    return "opens";
}

/// Where two files first differ (npos when they are equal), to keep failures readable.
size_t firstDifference(const std::string &a, const std::string &b)
{
    if (a == b)
        return std::string::npos;
    // std::mismatch may only walk as far as the shorter string. If one is a prefix of the other
    // the result is the shorter length: "abc" against "abcd" gives 3.
    const size_t common = std::min(a.size(), b.size());
    return static_cast<size_t>(std::mismatch(a.begin(), a.begin() + common, b.begin()).first -
                               a.begin());
}

// The third field, the version a reader needs, decides whether a file opens, not the second: 7
// with 6 needed opens, while 5 with 7 needed is refused.
TEST(NativeHeader, ChecksMagicVersionAndSize)
{
    const uint32_t magic = NativeFileMagic;
    EXPECT_EQ(messageOf(header(magic, 6, 6, 15, 15)), "opens");
    EXPECT_EQ(messageOf(header(magic, 7, 6, 15, 15)), "opens");
    EXPECT_EQ(messageOf(header(magic, 4, 4, 50, 50)), "opens");
    EXPECT_EQ(messageOf(header(magic, 7, 7, 15, 15)), "File needs a higher version of Quorvane");
    EXPECT_EQ(messageOf(header(magic, 5, 7, 15, 15)), "File needs a higher version of Quorvane");
    // Only the lowest byte of the magic is off here, and the next case ends before the magic is
    // complete. Both count as a foreign file, not as a damaged one.
    EXPECT_EQ(messageOf(header(0x01EF44A4, 6, 6, 15, 15)), "Not a valid Quorvane file");
    EXPECT_EQ(messageOf("\xA5\x44"), "Not a valid Quorvane file");
    // Each pair breaks the range at one edge: 51 is one above the largest side, 0 is one below the
    // smallest, and -1 shows that the sizes are read as signed numbers.
    for (const auto &[w, h] : std::vector<std::pair<int, int>>{{51, 1}, {0, 5}, {5, -1}})
        EXPECT_NE(messageOf(header(magic, 6, 6, w, h)).find("1 to 50 squares"), std::string::npos)
            << w << " x " << h;
    // Sixteen bytes hold everything but the height. The magic is right by then, so the message is
    // the one for a damaged file.
    EXPECT_EQ(messageOf(header(magic, 6, 6, 15, 15).substr(0, 16)), "File could not be opened.");
}

TEST(NativeHeader, FirstBytesAreTheMagic)
{
    TMemoryStream s;
    WriteNativeHeader(s, 4);
    // The length 12 has to be given, since a std::string made from the bare literal would stop at
    // the first zero byte. The numbers are stored low byte first, so version 4 is 04 00 00 00, and
    // it appears twice: as the version and as the version needed.
    EXPECT_EQ(s.Data(), std::string("\xA5\x44\xEF\x01\x04\0\0\0\x04\0\0\0", 12));
}

TEST(PuzzleFileNames, ReaderByExtension)
{
    // Letter case does not matter, and a name without an extension counts as native. In
    // "dir.v2/puzzle" the dot belongs to the folder, so that name has no extension either.
    const std::vector<std::pair<std::string, TPuzzleFileKind>> cases = {
        {"a.qvn", TPuzzleFileKind::Native},     {"a.QV4", TPuzzleFileKind::Native},
        {"a.Bak", TPuzzleFileKind::Native},     {"t.ctm", TPuzzleFileKind::Native},
        {"puzzle", TPuzzleFileKind::Native},    {"dir.v2/puzzle", TPuzzleFileKind::Native},
        {"a.jpz", TPuzzleFileKind::Imported},   {"a.XML", TPuzzleFileKind::Imported},
        {"a.cwd", TPuzzleFileKind::OldVersion}, {"a.PUZ", TPuzzleFileKind::Imported},
        {"a.cmo", TPuzzleFileKind::Imported},   {"a.xwd", TPuzzleFileKind::Imported},
        {"a.txt", TPuzzleFileKind::Imported},   {"a.doc", TPuzzleFileKind::Unknown},
    };
    for (const auto &[name, kind] : cases)
        EXPECT_EQ(PuzzleFileKindOf(name), kind) << name;
    // The result keeps its dot and is in lower case. Both kinds of slash end the search for a dot,
    // a lone "a." gives ".", and "/p/.xml" gives ".xml", where std::filesystem would see a file
    // name with no extension.
    const std::vector<std::pair<std::string, std::string>> extensions = {
        {"a.XML", ".xml"},          {"/p/.xml", ".xml"}, {".Qvn", ".qvn"}, {"dir.v2/puzzle", ""},
        {"C:\\dir.v2\\puzzle", ""}, {"a.b.Jpz", ".jpz"}, {"a.", "."},      {"", ""},
    };
    for (const auto &[name, extension] : extensions)
        EXPECT_EQ(LowerFileExtension(name), extension) << name;
    // The extension is added only where there is none; a template keeps its own.
    EXPECT_EQ(WithNativeExtension("/p/puzzle"), "/p/puzzle.qvn");
    EXPECT_EQ(WithNativeExtension("/p/puzzle.ctm"), "/p/puzzle.ctm");
    EXPECT_EQ(NativeFileVersionFor("old.qV4"), 4);
    EXPECT_EQ(NativeFileVersionFor("new.qvn"), 6);
}

// GoogleTest builds a new fixture for each test, so each starts with its own folder. Host serves
// the grids that Load opens; the grids made by GridFixture report to the Host inside that fixture
// instead, which is why tests of messages look at f.Host.
struct NativeFileTest : ::testing::Test
{
    ScratchFolder Folder;
    FakeMain Main;
    TGridHost Host;

    NativeFileTest() { Main.Lists = {{"Base", nullptr}, {"Extra", nullptr}}; }

    // Returns null for an empty file and throws for one that is refused, so a test that goes on to
    // use the grid relies on the file having contents.
    std::unique_ptr<TGrid> Load(const std::string &file, TNativeLoadRequest request = {})
    {
        return LoadNativePuzzleFile(file, request, Main, Host, nullptr);
    }
};

TEST_F(NativeFileTest, SavedPuzzleOpensAgainAsItWas)
{
    // Puzzles, old-layout puzzles, templates and backups are one format under four names.
    for (const std::string name : {"full.qvn", "full.QV4", "full.ctm", "full.BAK"}) {
        FullGridFixture full;
        PictureKindsFixture pictures;
        for (TGrid *grid : {full.Grid.get(), pictures.Grid.get()}) {
            const std::string path = Folder.File(name);
            // Set first, so that the unmodified state seen after the save can only come from the
            // save.
            grid->SetModified(true);
            SaveNativePuzzle(*grid, path, false);
            EXPECT_FALSE(grid->Modified());
            const std::string saved = ReadWholeFile(path);
            const int version = NativeFileVersionFor(name);
            // The width and height passed as zeros fall away in the cut to 12 bytes; just the
            // magic and the two versions are compared.
            EXPECT_EQ(saved.substr(0, 12),
                      header(NativeFileMagic, version, version, 0, 0).substr(0, 12));
            std::unique_ptr<TGrid> opened = Load(path);
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(opened->FileName, path);
            EXPECT_EQ(opened->FileVersion, version);
            EXPECT_FALSE(opened->Modified());
            // Writing the opened grid again under the same path must give the same bytes, which
            // covers whatever the format stores without comparing field by field.
            EXPECT_EQ(firstDifference(SaveNativePuzzleToString(*opened, path), saved),
                      std::string::npos)
                << name;
        }
    }
}

// Whatever point a file is cut at, opening it fails with the one message, and reading it into
// an open puzzle leaves that puzzle exactly as it was.
TEST_F(NativeFileTest, EveryCutFileIsRefusedAndChangesNothing)
{
    for (const std::string name : {"cut.qvn", "cut.QV4"}) {
        FullGridFixture source;
        const std::string whole = SaveNativePuzzleToString(*source.Grid, name);
        // The letters, zoom and title differ from those of the source, so that a partly applied
        // read would show in the bytes.
        GridFixture target({"ZYXWVUT", "Z.X.V.T", "ZYXWVUT", "Z#X#V#T", "ZYXWVUT"});
        target.Grid->Layout.Zoom = 80;
        target.Grid->Info.Title = u"Mine";
        target.Grid->Info.Metadata = {u"Mine=yes"};
        const std::string before = SaveNativePuzzleToString(*target.Grid, name);
        // Runs from no bytes at all to one byte short of the whole, so the complete file is not
        // among the cases.
        for (size_t length = 0; length < whole.size(); ++length) {
            TMemoryStream stream(whole.substr(0, length));
            try {
                const TNativeFileStart start = ReadNativeFileStart(stream);
                ReadNativeGridInto(*target.Grid, stream, start, {});
                ADD_FAILURE() << name << ": " << length << " of " << whole.size() << " bytes read";
            } catch (const EQvError &) {
            }
            // The target is serialised at lengths 0, 97, 194 and so on. The same target serves all
            // lengths, so a lasting change made in between still shows at the next comparison or
            // at the one after the loop.
            if (length % 97 == 0) {
                ASSERT_EQ(SaveNativePuzzleToString(*target.Grid, name), before) << length;
            }
        }
        EXPECT_EQ(SaveNativePuzzleToString(*target.Grid, name), before) << name;
    }
}

// Files kept in the repository: a change of the layout that breaks files already written shows
// here, and so does a change of what a clue read from one records. continued.qvn holds CAT going
// on down as EEL, its clue's display answer typed as Cat eel.
TEST_F(NativeFileTest, KeptFilesOpenAndAreWrittenAgainAsTheyWere)
{
    for (const std::string name : {"full.qvn", "full.QV4", "small.ctm", "continued.qvn"}) {
        // QV_TEST_SOURCE_DIR has to be a string literal: it is joined to the next literal at
        // compile time, and only then is name appended.
        const std::string path = QV_TEST_SOURCE_DIR "/../model/data/" + name;
        std::unique_ptr<TGrid> grid = Load(path);
        ASSERT_NE(grid, nullptr) << name;
        EXPECT_EQ(SaveNativePuzzleToString(*grid, path), ReadWholeFile(path)) << name;
    }
    std::unique_ptr<TGrid> full = Load(QV_TEST_SOURCE_DIR "/../model/data/full.qvn");
    EXPECT_EQ(full->Info.Title, u"Caf\u00e9 Sunday");
    EXPECT_EQ(full->Pictures.size(), 1u);
    EXPECT_EQ(full->KeyWords.size(), 2u);
    std::unique_ptr<TGrid> old = Load(QV_TEST_SOURCE_DIR "/../model/data/full.QV4");
    EXPECT_EQ(old->Info.Title, u"Caf\u00e9 Sunday");
    EXPECT_EQ(old->GetSquare(4, 1).BlockColor, 0x808080);
    EXPECT_TRUE(old->KeyWords.empty()) << "the old layout has no key words";
    std::unique_ptr<TGrid> small = Load(QV_TEST_SOURCE_DIR "/../model/data/small.ctm");
    EXPECT_EQ(small->TemplateName, "Small");
    EXPECT_EQ(small->Symmetry(), symNormal);
    std::unique_ptr<TGrid> continued = Load(QV_TEST_SOURCE_DIR "/../model/data/continued.qvn");
    // Squares count from 1, column first. The clue's own Answer stops at the end of the run
    // across, while the display answer covers the continuation down as well.
    const TClue *clue = continued->GetSquare(1, 1).Clue(wdAcross);
    ASSERT_NE(clue, nullptr);
    EXPECT_EQ(clue->Answer, "CAT") << "the run the clue starts";
    EXPECT_EQ(continued->GetDisplayAnswer({1, 1}, wdAcross), "Cat eel");
}

// Null is a result here and not an error, which keeps an empty file apart from a damaged one: Load
// throws for the latter.
TEST_F(NativeFileTest, EmptyFileMeansANewPuzzleFromTheDefaultTemplate)
{
    EXPECT_EQ(Load(Folder.Write("empty.qvn", "")), nullptr);
}

TEST_F(NativeFileTest, AFileLargerThanAnyPuzzleIsRefusedUnread)
{
    // Sparse: as large as that to the reader, nothing on the disk.
    const std::string huge = Folder.Write("huge.qvn", "");
    // One byte past the limit is the smallest size that must be refused.
    std::filesystem::resize_file(huge, MaxNativeFileBytes + 1);
    EXPECT_THROW(Load(huge), EFileError);
    EXPECT_THROW(ReadNativeFile(huge), EFileError);
}

// Opened as a template, the puzzle has no file name, so it is not tied to the template's path. Its
// seed must be a new one that fits in 24 bits, that is, below 0x1000000.
TEST_F(NativeFileTest, TemplateGetsAFreshCodeAndClueOrder)
{
    FullGridFixture f;
    const std::string path = Folder.File("weekly.ctm");
    SaveNativePuzzle(*f.Grid, path, false);
    TNativeLoadRequest request;
    request.AsTemplate = true;
    std::unique_ptr<TGrid> opened = Load(path, request);
    EXPECT_TRUE(opened->FileName.empty());
    EXPECT_NE(opened->ClueSettings.RandomSeed, 0xABCDEFu);
    EXPECT_LT(opened->ClueSettings.RandomSeed, 0x1000000u);
}

TEST_F(NativeFileTest, DamagedSectionIsRefusedWithTheReasonInside)
{
    FullGridFixture f;
    const std::string whole = SaveNativePuzzleToString(*f.Grid, "x.qvn");
    // Losing three bytes at the end leaves the header whole, so the failure comes from the
    // contents and not from ReadNativeFileStart.
    const std::string path = Folder.Write("cut.qvn", whole.substr(0, whole.size() - 3));
    try {
        Load(path);
        FAIL() << "a cut file opened";
    } catch (const EQvError &error) {
        EXPECT_STREQ(error.what(), "File could not be opened.");
        // The outer error carries the message for the user and the cause is nested in it.
        // std::rethrow_if_nested does nothing when there is no nested exception, so this also
        // fails if the cause was dropped.
        EXPECT_THROW(std::rethrow_if_nested(error), EStreamError);
    }
}

TEST_F(NativeFileTest, FailedReadingIntoAnOpenPuzzleChangesNothing)
{
    FullGridFixture source;
    std::string bytes = SaveNativePuzzleToString(*source.Grid, "x.qvn");
    // With only the last byte missing, the reader fails as late as it can, when nearly all the new
    // contents have been read. None of it may have reached the target by then.
    bytes.resize(bytes.size() - 1);
    GridFixture target({"ABCDEFG", "ABCDEFG", "ABCDEFG", "ABCDEFG", "ABCDEFG"});
    target.Grid->Layout.Zoom = 80;
    target.Grid->Info.Title = u"Mine";
    const std::string before = SaveNativePuzzleToString(*target.Grid, "x.qvn");
    TMemoryStream stream(bytes);
    const TNativeFileStart start = ReadNativeFileStart(stream);
    EXPECT_THROW(ReadNativeGridInto(*target.Grid, stream, start, {}), EQvError);
    EXPECT_EQ(SaveNativePuzzleToString(*target.Grid, "x.qvn"), before);

    bytes = SaveNativePuzzleToString(*source.Grid, "x.qvn");
    TMemoryStream whole(bytes);
    // The start is read from the same stream before the grid, which leaves the stream just behind
    // the header. The target that refused the cut file must still accept the whole one.
    ReadNativeGridInto(*target.Grid, whole, ReadNativeFileStart(whole), {});
    EXPECT_EQ(target.Grid->Layout.Zoom, 125);
    EXPECT_EQ(target.Grid->GetSquare(1, 1).Letter, 'S');
}

TEST_F(NativeFileTest, FailedSaveKeepsTheOldFileAndTheChangedMark)
{
    GridFixture f({"AB"});
    // Three ways of saving meet the same failure: native without a backup, native with one, and
    // XML, where the document is built first and then written.
    const struct
    {
        const char *name;
        bool makeBackup;
        std::function<void(const std::string &)> save;
    } saves[] = {
        {"kept.qvn", false,
         [&](const std::string &path) { SaveNativePuzzle(*f.Grid, path, false); }},
        {"backed.qvn", true,
         [&](const std::string &path) { SaveNativePuzzle(*f.Grid, path, true); }},
        {"kept.xml", false,
         [&](const std::string &path) {
             WritePuzzleFile(path, PuzzleXmlDocument(*f.Grid, path, false), false);
         }},
    };
    for (const auto &save : saves) {
        SCOPED_TRACE(save.name);
        const std::string path = Folder.Write(save.name, "old contents");
        f.Grid->SetModified(true);
        {
            // The limit lasts only for this block, so it is gone before the next round writes its
            // old contents.
            const test_support::FileSizeLimit limit(64);
            EXPECT_THROW(save.save(path), EFileError);
        }
        EXPECT_TRUE(f.Grid->Modified());
        EXPECT_EQ(ReadWholeFile(path), "old contents");
    }
    // The backup of the old file stays; no temporary file is left.
    std::set<std::string> names;
    // The set makes the order in which the directory is listed irrelevant, and comparing the full
    // set of names also catches any stray file. Only the save that asked for a backup leaves a
    // .BAK.
    for (const auto &entry : std::filesystem::directory_iterator(Folder.File("")))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"backed.BAK", "backed.qvn", "kept.qvn", "kept.xml"}));
    EXPECT_EQ(ReadWholeFile(Folder.File("backed.BAK")), "old contents");
}

// The second save finds a .BAK already there and must not replace it with the result of the first
// save. A path with no earlier file gets no backup at all.
TEST_F(NativeFileTest, BackupKeepsTheFirstOldFile)
{
    GridFixture f({"AB"});
    const std::string path = Folder.Write("puzzle.qvn", "first");
    SaveNativePuzzle(*f.Grid, path, true);
    const std::string firstSave = ReadWholeFile(path);
    EXPECT_EQ(ReadWholeFile(Folder.File("puzzle.BAK")), "first");
    SaveNativePuzzle(*f.Grid, path, true);
    EXPECT_EQ(ReadWholeFile(Folder.File("puzzle.BAK")), "first");
    EXPECT_EQ(ReadWholeFile(path), firstSave);
    GridFixture fresh({"C"});
    SaveNativePuzzle(*fresh.Grid, Folder.File("new.qvn"), true);
    EXPECT_FALSE(std::filesystem::exists(Folder.File("new.BAK")));
}

// The backup takes the link's name and sits beside the link, but must be a file with the old
// contents. Were the link itself moved to that name, it would lead to the newly written contents.
TEST_F(NativeFileTest, BackupThroughASymbolicLinkKeepsTheOldVersion)
{
    GridFixture f({"AB"});
    std::filesystem::create_directories(Folder.File("archive"));
    const std::string target = Folder.Write("archive/real.qvn", "old version");
    const std::string link = Folder.File("linked.qvn");
    std::filesystem::create_symlink(target, link);
    SaveNativePuzzle(*f.Grid, link, true);
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
    EXPECT_NE(ReadWholeFile(target), "old version");
    EXPECT_FALSE(std::filesystem::is_symlink(Folder.File("linked.BAK")));
    EXPECT_EQ(ReadWholeFile(Folder.File("linked.BAK")), "old version");
}

// A puzzle whose links go round in a loop, or one larger than the reader takes (notes of nine
// million characters, held twice), would be written to a file that its reader refuses: the save
// refuses it instead, and the file on the disk and the changed mark stay.
TEST_F(NativeFileTest, SaveThatWouldNotOpenAgainIsRefused)
{
    GridFixture looped({"AB", "##", "CD"});
    for (const int y : {1, 3}) {
        TClue &clue = looped.At(1, y).GetOrCreateClue(wdAcross);
        clue.Text = "Loop";
        // The answer is taken from the grid so that the clue fits its entry and the links are the
        // only thing wrong.
        clue.Answer = looped.Grid->GetWord({1, y}, wdAcross, false);
        clue.Link = std::make_unique<TLink>();
        clue.Link->NextX = clue.Link->PrevX = 1;
        // Swaps rows 1 and 3: for y = 1 it gives 3 and for y = 3 it gives 1. Each clue is thus
        // both the next and the previous of the other, a ring with no first clue.
        clue.Link->NextY = clue.Link->PrevY = 4 - y;
        clue.Link->NextDir = clue.Link->PrevDir = wdAcross;
    }
    GridFixture large({"AB", "CD"});
    large.Grid->Info.Description = std::u16string(9'000'000, u'n');
    const struct
    {
        const char *Name;
        TGrid &Grid;
        std::string Message;
    } cases[] = {
        {"looped links", *looped.Grid,
         UnreadableSaveMessage("The links between clues in the file are damaged")},
        {"too large", *large.Grid,
         "and a puzzle file may hold at most " + std::to_string(MaxNativeFileBytes) + ")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = Folder.Write("kept.qvn", "old contents");
        c.Grid.SetModified(true);
        try {
            // A backup is asked for, yet none may appear below: the refusal has to come before
            // anything on the disk is touched.
            SaveNativePuzzle(c.Grid, path, true);
            ADD_FAILURE() << "saved";
        } catch (const ESaveRefused &error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(c.Message));
        }
        EXPECT_TRUE(c.Grid.Modified());
        EXPECT_EQ(ReadWholeFile(path), "old contents");
        EXPECT_FALSE(std::filesystem::exists(Folder.File("kept.BAK")));
    }
}

// A clue on a square where no entry starts cannot be written; the save says which clues it
// leaves out, once, and keeps the others.
TEST_F(NativeFileTest, SaveNamesTheCluesItTakesOffTheGrid)
{
    GridFixture f({"ABC"});
    TClue &kept = f.At(1, 1).GetOrCreateClue(wdAcross);
    kept.Text = "Kept";
    kept.Answer = "ABC";
    // ABC is a single entry that starts in column 1, so clues across at columns 2 and 3 have no
    // entry to belong to. The second also gets an answer, which does not save it from being left
    // out.
    f.At(2, 1).GetOrCreateClue(wdAcross).Text = "Stray";
    f.At(3, 1).GetOrCreateClue(wdAcross).Text = "Lost too";
    f.At(3, 1).Clue(wdAcross)->Answer = "C";
    const std::string path = Folder.File("stray.qvn");
    {
        ScriptedMessageBoxes boxes;
        SaveNativePuzzle(*f.Grid, path, false);
        EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the window shows what the grid tells";
        ASSERT_EQ(f.Host.Told.size(), 1u);
        EXPECT_EQ(f.Host.Told[0].Caption, "Save");
        EXPECT_EQ(f.Host.Told[0].Style, unsigned(MB_OK | MB_ICONWARNING));
        EXPECT_EQ(f.Host.Told[0].Text, "These clues no longer belong to an entry of the "
                                       "grid and are not in the saved file:\n\nStray\n"
                                       "Lost too");
    }
    SaveNativePuzzle(*f.Grid, path, false);
    EXPECT_EQ(f.Host.Told.size(), 1u) << "told once";
    std::unique_ptr<TGrid> opened = Load(path);
    ASSERT_TRUE(opened->GetSquare(1, 1).Clue(wdAcross));
    EXPECT_EQ(opened->GetSquare(1, 1).Clue(wdAcross)->Text, "Kept");
}

// A clue that editing moved to the spare clues (its entry took another word) is in no saved
// file either: the next save names it, once, whichever form it writes.
TEST_F(NativeFileTest, SaveNamesTheSpareCluesThatEditingMade)
{
    GridFixture f({"DOG#.", "....."});
    f.At(1, 1).GetOrCreateClue(wdAcross).Text = "Barker";
    // CATS is one letter longer than DOG and runs over the block in column 4. The entry at (1, 1)
    // is then another word, and its clue goes to SpareClues instead of staying with CATS.
    f.Grid->PlaceWord({1, 1}, wdAcross, false, nullptr, false, "CATS");
    ASSERT_EQ(f.Grid->SpareClues.size(), 1u);
    // Asking which clues the XML form would leave out does not count as telling the user: the
    // native save that follows still reports Barker.
    const std::vector<std::string> xmlLeftOut = CluesLeftOutOfXml(*f.Grid);
    EXPECT_NE(std::find(xmlLeftOut.begin(), xmlLeftOut.end(), "Barker"), xmlLeftOut.end());
    const std::string path = Folder.File("spare.qvn");
    {
        SaveNativePuzzle(*f.Grid, path, false);
        ASSERT_EQ(f.Host.Told.size(), 1u);
        EXPECT_EQ(f.Host.Told[0].Text, "These clues no longer belong to an entry of the "
                                       "grid and are not in the saved file:\n\nBarker");
    }
    SaveNativePuzzle(*f.Grid, path, false);
    EXPECT_EQ(f.Host.Told.size(), 1u) << "told once";
}

} // namespace
