// Every reader of an outside file reports a refusal as one typed error carrying the text and the
// caption the user is to see, and what it tells the user about a file it read in its report; it
// shows nothing itself: the command that asked for the file shows it, and the command channel
// only answers whether it worked.
#include "tests/support/ReaderRefusal.h"

#include "ImportTestTarget.h"
#include "app/NativeFile.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"
#include "formats/CmoImport.h"
#include "formats/PuzImport.h"
#include "formats/TextImport.h"
#include "formats/XmlImport.h"
#include "formats/XwdImport.h"
#include "model/XmlPuzzle.h"
#include "model/XmlPuzzleFile.h"
#include "tests/model/SectionBuilder.h"

#include <exception>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A version-1 header of the given grid size, with the titles after it when asked for.
std::string puzHeader(int width, int height, bool titles = false)
{
    // The fields lie at fixed offsets in a block of 52 zero bytes. Each replace swaps a range for
    // a text of the same length, so the later offsets stay right.
    std::string d(52, '\0');
    d.replace(2, 11, "ACROSS&DOWN");
    d.replace(24, 3, "1.3");
    d[44] = static_cast<char>(width);
    d[45] = static_cast<char>(height);
    return titles ? d + std::string("Title\0Author\0(c)\0", 17) : d;
}

// A whole native file whose grid section carries a message for the user: an error message
// (tag 1500) or information (tag 2000).
std::string nativeFileCarrying(int32_t tag, const std::string &text)
{
    TMemoryStream file;
    // The header has to come before the section, because the readers take the start of the file
    // first and continue in the same stream.
    WriteNativeHeader(file, NativeFileVersion);
    SectionSpec spec;
    spec.Tags = {{tag, text}};
    file.WriteBytes(BuildSection(spec));
    return file.Data();
}

// Reads a native file as the opener does; the error the file carries is the one nested in the
// opener's "File could not be opened.".
void readNative(const std::string &bytes)
{
    FakeMain main;
    TGridHost host;
    TMemoryStream stream(bytes);
    // The start must be read first: the grid reader takes its result together with the stream it
    // was read from.
    const TNativeFileStart start = ReadNativeFileStart(stream);
    try {
        ReadNativeGrid(stream, start, {}, main, host, nullptr);
    } catch (const EQvError &error) {
        // The outer error is checked here, since the cases below compare only the inner one.
        EXPECT_STREQ(error.what(), "File could not be opened.");
        // Throws the inner error on to the caller. If none is nested, this returns normally and
        // the case fails for want of a refusal.
        std::rethrow_if_nested(error);
    }
}

// Runs one importer on a fresh target with a fixed request. The importer is expected to leave by
// an exception, so getting past the call is itself the failure.
void importWith(const std::function<void(TImportTarget &, const TImportRequest &)> &import)
{
    ImportTestTarget target;
    import(target, {"file", "", false});
    ADD_FAILURE() << "imported";
}

TEST(ReaderRefusal, EveryReaderReportsWithItsTextAndCaptionAndShowsNothing)
{
    // The Across cases each get past one more check. "ACROSS" lacks the full signature; the 0 x 5
    // header has its titles, so that the size and not a missing text is refused; the 15 x 15
    // header has a valid size but ends right after its 52 bytes.
    const struct
    {
        // Several rows share a reader name, so the trace below adds the expected text to tell them
        // apart.
        const char *reader;
        std::function<void()> read;
        const char *caption;
        std::string text;
    } cases[] = {
        {"xml file", [] { ReadXmlPuzzleContent("just some words, not XML at all"); }, "File Open",
         "File is not a valid XML file"},
        {"xml file",
         [] { ReadXmlPuzzleContent("<?xml version=\"1.0\"?><a><rectangular-puzzle></a>"); },
         "File Open", "There is a problem with the file, possibly an inconsistent character set"},
        {"xml puzzle",
         [] {
             // This reader loads into a grid that already exists, so the case needs one, whatever
             // its size.
             GridFixture f(3, 3);
             f.Grid->LoadFromXml("<rectangular-puzzle><acrostic/></rectangular-puzzle>");
         },
         "Open Puzzle", "Unsupported or missing puzzle type"},
        {"native file", [] { readNative(nativeFileCarrying(1500, "Made by a newer program")); },
         "Open Puzzle", "Made by a newer program"},
        {"puz", [] { importWith([](auto &t, auto &r) { ImportPuzData(t, r, "ACROSS"); }); },
         "File Open", "File is not an Across v1 file"},
        {"puz",
         [] { importWith([](auto &t, auto &r) { ImportPuzData(t, r, puzHeader(0, 5, true)); }); },
         "File Open",
         "The puzzle's grid is 0 x 5 squares; puzzles of 1 to 50 squares a side can be opened"},
        {"puz",
         [] { importWith([](auto &t, auto &r) { ImportPuzData(t, r, puzHeader(15, 15)); }); },
         "File Open", "The file is damaged: it ends before the puzzle is complete"},
        {"cmo",
         [] { importWith([](auto &t, auto &r) { ImportCmoData(t, r, std::string(100, '\0')); }); },
         "File Open", "File is not a Crossword Maestro file"},
        {"xwd", [] { importWith([](auto &t, auto &r) { ImportXwdData(t, r, "XWD"); }); },
         "File Open", "The file is damaged: it ends before the puzzle is complete"},
        {"text", [] { importWith([](auto &t, auto &r) { ImportTextData(t, r, "<TITLE>"); }); },
         "Open Puzzle", "Invalid text file format."},
        {"clue text",
         [] {
             // The 3 x 3 letters make three across and three down entries, but the text brings a
             // clue for only one of the six.
             importWith(
                 [](auto &t, auto &r) { ImportTextData(t, r, "ABC\nDEF\nGHI\nAcross\n1 One\n"); });
         },
         "Open Puzzle", "Bad format: text file does not have enough clues"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.reader) + ": " + c.text);
        // RefusalOf runs the reader and collects what it threw as well as how many message boxes
        // appeared meanwhile.
        const ReaderRefusal refusal = RefusalOf(c.read);
        EXPECT_TRUE(refusal.Refused);
        EXPECT_EQ(refusal.Caption, c.caption);
        EXPECT_EQ(refusal.Text, c.text);
        // The style may hold other bits besides the icon, so only the icon part is compared.
        EXPECT_EQ(refusal.Style & MB_ICONMASK, unsigned(MB_ICONERROR));
        EXPECT_EQ(refusal.BoxesShown, 0u);
    }
}

// Each reader's notices on a file it read: "caption: text", with the box's icon, and no box.
TEST(ReaderNotices, EveryReaderReportsWhatItTellsAndShowsNothing)
{
    // The whole text is expected word for word, including the blank line between the heading and
    // the list of clues.
    const std::string gapsLeftOut =
        "These clues of the file have no place in the grid and were left out:\n\nDown 7: Will be "
        "removed (no entry of the grid starts on its first square)";
    // Shared by two cases, the import of a whole text file and that of clue lines alone, which
    // have to give the same warning.
    const std::string tooManyLines =
        "Warning: text file seems to have too many clue lines - import may not be correct";
    const struct
    {
        const char *reader;
        std::function<TReadReport()> read;
        std::vector<std::string> notices;
        // Compared with each notice, so it has no effect in the row that expects none.
        unsigned icon;
    } cases[] = {
        {"native file",
         [] {
             // The lambda returns the report by value; the grid that was read is gone before main
             // and host, which are declared ahead of it.
             FakeMain main;
             TGridHost host;
             TMemoryStream stream(nativeFileCarrying(2000, "Made for the club"));
             const TNativeFileStart start = ReadNativeFileStart(stream);
             return ReadNativeGrid(stream, start, {}, main, host, nullptr).Report;
         },
         {"Open Puzzle: Made for the club"},
         MB_ICONINFORMATION},
        {"native file into an open puzzle",
         [] {
             // Reading into an open puzzle takes another function, which returns the report
             // directly. The list must hold the message exactly once.
             GridFixture open(2, 2);
             TMemoryStream stream(nativeFileCarrying(2000, "Said once"));
             const TNativeFileStart start = ReadNativeFileStart(stream);
             return ReadNativeGridInto(*open.Grid, stream, start, {});
         },
         {"Open Puzzle: Said once"},
         MB_ICONINFORMATION},
        {"puz, solution locked",
         [] {
             // The importer gets the bytes of the file, and the name in the request need not exist
             // on disk.
             ImportTestTarget target;
             return ImportPuzData(target, {"locked.puz", "", false},
                                  ReadFileToString(QV_TESTDATA_DIR "/puz/nyt_locked.puz", false))
                 .Report;
         },
         {"File Open: The solution to this puzzle is restricted"},
         MB_ICONINFORMATION},
        {"puz",
         [] {
             // The counterpart to the locked file: an ordinary one must give an empty report, not
             // a notice without text.
             ImportTestTarget target;
             return ImportPuzData(
                        target, {"plain.puz", "", false},
                        ReadFileToString(QV_TESTDATA_DIR "/puz/nyt_partlyfilled.puz", false))
                 .Report;
         },
         {},
         0},
        {"xml, clues without a place",
         [] {
             // Here the request names a real file, because this importer is given no data and has
             // to read it by its path.
             ImportTestTarget target;
             return ImportXmlPuzzleFile(target, {QV_TESTDATA_DIR "/jpz/gaps.jpz", "", false})
                 .Report;
         },
         {"File Open: " + gapsLeftOut},
         MB_ICONWARNING},
        {"text, clue lines to spare",
         [] {
             // The open 3 x 3 grid has six entries, across 1, 4, 5 and down 1, 2, 3, so "9 Spare"
             // is a seventh clue line. The puzzle is still imported and the surplus only reported.
             ImportTestTarget target;
             return ImportTextData(target, {"spare.txt", "", false},
                                   "ABC\nDEF\nGHI\nAcross\n1 A\n4 B\n5 C\nDown\n1 D\n2 E\n3 "
                                   "F\n9 Spare\n")
                 .Report;
         },
         {"Open Puzzle: " + tooManyLines},
         MB_ICONINFORMATION},
        {"clue text",
         [] {
             // The block leaves two entries, AB across and BC down, so the third clue line is one
             // too many.
             GridFixture f({"AB", "#C"});
             return f.Grid->ImportClues({"1 One", "2 Two", "3 Three"});
         },
         {"Open Puzzle: " + tooManyLines},
         MB_ICONINFORMATION},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reader);
        // Has to exist before the reader runs, so that a box shown during the read is recorded.
        ScriptedMessageBoxes boxes;
        const TReadReport report = c.read();
        std::vector<std::string> notices;
        for (const TReadNotice &notice : report.Notices) {
            notices.push_back(notice.Caption + ": " + notice.Text);
            EXPECT_EQ(notice.Style & MB_ICONMASK, c.icon);
            EXPECT_EQ(notice.HintBit, 0u);
        }
        // Comparing whole lists also catches a notice that is doubled, missing or out of order.
        EXPECT_EQ(notices, c.notices);
        EXPECT_TRUE(boxes.ShownBoxes().empty());
    }
}

} // namespace
