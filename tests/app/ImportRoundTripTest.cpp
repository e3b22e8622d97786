// Every puzzle the importers open survives the program's own files: imported, saved as a native
// file and opened, saved as puzzle XML and opened again, it is the same puzzle each time. The
// files are the real ones of the shared test data and synthetic documents whose words overlap,
// repeat or leave the grid's entries.
#include "ImportTestTarget.h"
#include "app/NativeFile.h"
#include "common/Charsets.h"
#include "common/Stream.h"
#include "formats/FormatRegistry.h"
#include "formats/XmlImport.h"
#include "formats/XmlPuzzleSave.h"
#include "model/Clue.h"
#include "model/XmlPuzzleFile.h"
#include "tests/common/ScratchFolder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;
using streams_test::ScratchFolder;

TImportResult Import(ImportTestTarget &target, const std::string &path)
{
    return TFormatRegistry::Program().ForFile(path)->Read(target, {path, "", false});
}

std::string Place(int x, int y, TWordDirection d)
{
    return std::to_string(x) + "," + std::to_string(y) + (d == wdAcross ? "A" : "D");
}

// The format of a clue where it is more than a number: a file without formats gets the lengths
// of the answers when it is read as puzzle XML.
std::string ShapedFormat(const TClue &clue)
{
    return IsAllDigits(clue.Format) ? std::string() : clue.Format;
}

// What both file forms carry of a puzzle, one line per square with its number and clues, as the
// user sees it: rich clue texts by their words, not by their mark-up, and the answers as clue
// lists show them. A document holds only the
// texts of clue lists; with listedOnly the texts no clue list shows (later members' own texts) are
// left out.
std::vector<std::string> Describe(const TGrid &grid, bool listedOnly = false)
{
    std::vector<std::string> lines{WideToUtf8(grid.Info.Title) + "|" +
                                   WideToUtf8(grid.Info.Author) + "|" +
                                   WideToUtf8(grid.Info.Copyright)};
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &s = grid.SquareAtIndex(i);
        std::string line =
            Place(s.Col(), s.Row(), wdAcross) + " t" + std::to_string(s.SquareType) + " " +
            std::to_string(s.Letter) + " " + s.EntryText + " n" + s.NumberText +
            (s.IsHintLetter() ? " given" : "") + " bars" + std::to_string(s.LeftBar) +
            std::to_string(s.TopBar) + " c" + std::to_string(s.Circle) + " cont" +
            std::to_string(s.ContinuesWord(wdAcross)) + std::to_string(s.ContinuesWord(wdDown));
        for (const TWordDirection d : {wdAcross, wdDown}) {
            const TClue *clue = s.Clue(d);
            if (!clue)
                continue;
            const bool shown = !listedOnly || s.HasOwnClueText(d);
            line += (d == wdAcross ? " A[" : " D[") + (shown ? grid.ClueTextLine(*clue) : "") +
                    "|" + ShapedFormat(*clue) + "|" + grid.GetDisplayAnswer(s.Position(), d);
            if (clue->Link)
                line += "|" + Place(clue->Link->PrevX, clue->Link->PrevY, clue->Link->PrevDir) +
                        ">" + Place(clue->Link->NextX, clue->Link->NextY, clue->Link->NextDir) +
                        " " + clue->Link->ReferenceText;
            line += "]";
        }
        lines.push_back(line);
    }
    return lines;
}

// A 5 x 5 puzzle of letters without blocks, with the given words and one across clue for each,
// as another program might write it.
std::string OpenGridDocument(const std::string &words, int clues)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><puzzles><rectangular-puzzle>"
                       "<metadata><title>Paths</title></metadata><crossword>"
                       "<grid width=\"5\" height=\"5\">";
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 5; ++x)
            text += "<cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                    "\" solution=\"" + std::string(1, char('A' + (y - 1) * 5 + x - 1)) + "\"/>";
    text += "</grid>" + words + "<clues><title>Across</title>";
    for (int id = 1; id <= clues; ++id)
        text += "<clue word=\"" + std::to_string(id) + "\" number=\"" + std::to_string(id) +
                "\">Clue " + std::to_string(id) + "</clue>";
    return text + "</clues></crossword></rectangular-puzzle></puzzles>";
}

// A 3 x 3 puzzle of the kind (CAT / A#O / BEE) in the numbering scheme, its cells with the
// attributes given for them by position ("x,y"), then the elements after the grid.
std::string CellDocument(const std::string &kind, const std::string &scheme,
                         const std::map<std::string, std::string> &attributes,
                         const std::string &after)
{
    const std::string rows[] = {"CAT", "A#O", "BEE"};
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><puzzles><rectangular-puzzle>"
                       "<metadata><title>Cells</title></metadata><" +
                       kind + "><grid width=\"3\" height=\"3\"><grid-look numbering-scheme=\"" +
                       scheme + "\"/>";
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) {
            const char c = rows[y - 1][x - 1];
            const std::string at = std::to_string(x) + "," + std::to_string(y);
            const auto extra = attributes.find(at);
            text += "<cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" " +
                    (c == '#' ? std::string("type=\"block\"")
                              : "solution=\"" + std::string(1, c) + "\"") +
                    (extra == attributes.end() ? "" : " " + extra->second) + "/>";
        }
    return text + "</grid>" + after + "</" + kind + "></rectangular-puzzle></puzzles>";
}

// The four words of the 3 x 3 puzzle and an across and a down list; a clue of "" is empty.
std::string CellWordsAndClues(const std::string &acrossNumbers, const std::string &downNumbers,
                              const std::string &emptyClueWord = "")
{
    const auto clue = [&](const char *word, char number, const char *text) {
        return std::string("<clue word=\"") + word + "\" number=\"" + number + "\">" +
               (emptyClueWord == word ? "" : text) + "</clue>";
    };
    return "<word id=\"1\" x=\"1-3\" y=\"1\"/><word id=\"2\" x=\"1-3\" y=\"3\"/>"
           "<word id=\"3\" x=\"1\" y=\"1-3\"/><word id=\"4\" x=\"3\" y=\"1-3\"/>"
           "<clues><title>Across</title>" +
           clue("1", acrossNumbers[0], "Feline") + clue("2", acrossNumbers[1], "Insects") +
           "</clues><clues><title>Down</title>" + clue("3", downNumbers[0], "Taxi") +
           clue("4", downNumbers[1], "Digit") + "</clues>";
}

// Numbers other than the grid's own, code numbers, a given letter written as a "clue" cell with
// a solution, and an empty clue.
std::vector<std::pair<std::string, std::string>> CellDocuments()
{
    return {
        {"odd-numbers.xml",
         CellDocument("crossword", "normal",
                      {{"1,1", "number=\"7\""}, {"3,1", "number=\"8\""}, {"2,3", "number=\"9\""}},
                      CellWordsAndClues("73", "78"))},
        {"code-numbers.xml", CellDocument("coded", "coded",
                                          {{"1,1", "number=\"3\""},
                                           {"2,1", "number=\"1\""},
                                           {"3,1", "number=\"20\""},
                                           {"1,2", "number=\"1\""},
                                           {"3,2", "number=\"15\" hint=\"true\""},
                                           {"1,3", "number=\"2\""},
                                           {"2,3", "number=\"5\""},
                                           {"3,3", "number=\"5\""}},
                                          "")},
        {"given-letter.xml", CellDocument("crossword", "normal",
                                          {{"1,1", "number=\"1\""},
                                           {"3,1", "number=\"2\""},
                                           {"1,3", "number=\"3\""},
                                           {"2,3", "type=\"clue\" solve-state=\"E\""}},
                                          CellWordsAndClues("13", "12"))},
        {"empty-clue.xml",
         CellDocument("crossword", "normal",
                      {{"1,1", "number=\"1\""}, {"3,1", "number=\"2\""}, {"1,3", "number=\"3\""}},
                      CellWordsAndClues("13", "12", "4"))},
    };
}

// Words over the same squares, words that share entries or repeat one, diagonal and bent paths,
// and the groups and continued words that do fit.
std::vector<std::pair<std::string, std::string>> SyntheticDocuments()
{
    const std::string row1 = "x=\"1-5\" y=\"1\"";
    const std::string col5 = "<cells x=\"5\" y=\"1-5\"/>";
    return {
        {"repeated-paths.xml", OpenGridDocument("<word id=\"1\" " + row1 + "/><word id=\"2\" " +
                                                    row1 + "/><word id=\"3\" x=\"1-3\" y=\"1\"/>",
                                                3)},
        {"overlapping-groups.xml",
         OpenGridDocument("<word id=\"1\" " + row1 + ">" + col5 +
                              "</word><word id=\"2\" x=\"1-5\" y=\"3\">" + col5 +
                              "</word><word id=\"3\" x=\"5\" y=\"1-5\"/>",
                          3)},
        {"repeated-entry.xml",
         OpenGridDocument("<word id=\"1\" " + row1 + ">" + col5 + "<cells " + row1 + "/>" + col5 +
                              "</word><word id=\"2\" x=\"1-5\" y=\"2\"/>",
                          2)},
        {"astray-paths.xml",
         OpenGridDocument("<word id=\"1\"><cells x=\"1\" y=\"1\"/><cells x=\"2\" y=\"2\"/>"
                          "<cells x=\"3\" y=\"3\"/></word><word id=\"2\" x=\"1-3\" y=\"4\">"
                          "<cells x=\"3\" y=\"5\"/></word><word id=\"3\" x=\"2-5\" y=\"5\"/>"
                          "<word id=\"4\" x=\"1-5\" y=\"4\"/>",
                          4)},
        {"fitting-words.xml",
         OpenGridDocument("<word id=\"1\" x=\"1\" y=\"1-5\"><cells x=\"1-5\" y=\"5\"/></word>"
                          "<word id=\"2\" x=\"1-5\" y=\"2\"><cells x=\"5\" y=\"3-5\"/></word>",
                          2)},
    };
}

std::vector<std::string> FilesTheImportersOpen(const ScratchFolder &folder)
{
    std::vector<std::string> files;
    for (const char *sub : {"jpz", "puz", "txt"})
        for (const auto &entry : fs::directory_iterator(fs::path(QV_TESTDATA_DIR) / sub))
            if (PuzzleFileKindOf(entry.path().string()) != TPuzzleFileKind::Unknown)
                files.push_back(entry.path().string());
    for (const auto &entry : fs::directory_iterator(fs::path(QV_TEST_SOURCE_DIR) / "data"))
        if (PuzzleFileKindOf(entry.path().string()) == TPuzzleFileKind::Imported)
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (const auto &[name, document] : SyntheticDocuments())
        files.push_back(folder.Write(name, document));
    for (const auto &[name, document] : CellDocuments())
        files.push_back(folder.Write(name, document));
    return files;
}

TEST(ImportRoundTrip, EveryImportSavesAndOpensAsTheSamePuzzle)
{
    ScratchFolder folder;
    int opened = 0;
    for (const std::string &path : FilesTheImportersOpen(folder)) {
        SCOPED_TRACE(path);
        ImportRun imported;
        imported.Run([&] { return Import(imported.Target, path); });
        if (imported.Refused)
            continue;
        TGrid *grid = imported.Result.Grid;
        ++opened;
        // Reference texts that are missing are filled in by the first save as XML; the user sees
        // them in the clue lists from the start.
        grid->FillLinkTexts();
        const std::vector<std::string> original = Describe(*grid);
        ASSERT_NO_THROW(grid->CheckLinks());

        const std::string nativeName = folder.File("saved.qvn");
        SaveNativePuzzle(*grid, nativeName, false);
        EXPECT_EQ(Describe(*grid), original) << "the save took nothing off the grid";
        FakeMain main;
        TGridHost host;
        std::unique_ptr<TGrid> native;
        ASSERT_NO_THROW(native = LoadNativePuzzleFile(nativeName, {}, main, host, nullptr));
        EXPECT_EQ(Describe(*native), original);
        EXPECT_EQ(native->PuzFileForm.Utf8, grid->PuzFileForm.Utf8);
        EXPECT_EQ(native->PuzFileForm.Diagramless, grid->PuzFileForm.Diagramless);

        // A clue square without a clue linked to an entry (an empty one, say) stops a save as
        // XML with a message for the save to show; only the native file holds such a puzzle,
        // and never one that was opened from puzzle XML.
        std::string xml;
        try {
            xml = PuzzleXmlDocument(*native, "saved.xml", false);
        } catch (const ECaptionedError &error) {
            EXPECT_EQ(error.what(), std::string("Some clue square clues are not linked to words"));
            EXPECT_EQ(error.Caption(), "Save");
            EXPECT_TRUE(native->HasClueSquares());
            EXPECT_NE(TFormatRegistry::Program().ForFile(path)->Name(), "XML puzzle");
            continue;
        }
        const std::string xmlName = folder.Write("saved.xml", xml);
        ImportRun reopened;
        reopened.Run([&] { return Import(reopened.Target, xmlName); });
        ASSERT_FALSE(reopened.Refused);
        TGrid *again = reopened.Result.Grid;
        EXPECT_EQ(reopened.Messages(), std::vector<std::string>{}) << "nothing left out";
        // What the document cannot carry is exactly what the save names.
        EXPECT_EQ(Describe(*again), Describe(*grid, true));
        size_t hidden = 0;
        for (size_t i = 0; i < original.size(); ++i)
            hidden += original[i] != Describe(*grid, true)[i];
        EXPECT_EQ(CluesLeftOutOfXml(*native).size(), hidden);
        // Once read as puzzle XML the puzzle holds what the reader fills in where a document is
        // silent; from then on reading and writing change nothing.
        const std::string written = PuzzleXmlDocument(*again, "again.xml", false);
        ImportRun third;
        third.Run([&] { return Import(third.Target, folder.Write("again.xml", written)); });
        ASSERT_FALSE(third.Refused);
        EXPECT_EQ(PuzzleXmlDocument(*third.Result.Grid, "third.xml", false), written);
    }
    EXPECT_GE(opened, 30);
}

// A continued entry goes on from the square where another entry ends, a square that takes no
// number of its own here. A file that numbers it keeps its numbers, those of the squares after it
// too, when it is opened and when it is saved as puzzle XML and opened again, however often the
// grid is numbered again (as every edit does).
TEST(XmlImport, AFileWithAContinuedEntryKeepsItsNumbers)
{
    ScratchFolder folder;
    const std::map<std::string, std::string> numbers = {{"1,1", "1"}, {"2,1", "2"}, {"3,1", "3"},
                                                        {"1,2", "4"}, {"4,2", "5"}, {"1,3", "6"},
                                                        {"2,4", "7"}};
    std::string path = QV_TEST_SOURCE_DIR "/data/continued.jpz";
    for (const char *pass : {"opened", "saved and opened again"}) {
        SCOPED_TRACE(pass);
        ImportRun run;
        run.Run([&] { return Import(run.Target, path); });
        ASSERT_FALSE(run.Refused);
        TGrid &grid = *run.Result.Grid;
        EXPECT_TRUE(grid.GetSquare(3, 1).ContinuesWord(wdDown));
        grid.Renumber();
        std::map<std::string, std::string> read;
        for (int i = 0; i < grid.SquareCount(); ++i)
            if (const TSquare &s = grid.SquareAtIndex(i); !s.NumberText.empty())
                read[std::to_string(s.Col()) + "," + std::to_string(s.Row())] = s.NumberText;
        EXPECT_EQ(read, numbers);
        path = folder.Write("saved.xml", PuzzleXmlDocument(grid, "saved.xml", false));
    }
}

// The continued entry's fixture (CAT going on down into EEL, ARES across below) with the clue
// format of CAT+EEL replaced; "" leaves the clue without one.
std::string ContinuedDocument(const std::string &format)
{
    std::string document = streams_test::ReadWholeFile(QV_TEST_SOURCE_DIR "/data/continued.jpz");
    const std::string attribute = "format=\"3,3\"";
    document.replace(document.find(attribute), attribute.size(),
                     format.empty() ? "" : "format=\"" + format + "\"");
    return document;
}

/// One pass of OpenSaveAndOpenAgain: the grid the document opened as, the same grid saved as a
/// native file and opened again, and the puzzle XML the grid is then written as.
struct RoundTripPass
{
    const TGrid &Opened;
    const TGrid &Reopened;
    const std::string &Written;
};

// Opens the document, checks the pass, and opens the puzzle XML written from it twice more,
// each document written after the first the same as the first.
void OpenSaveAndOpenAgain(ScratchFolder &folder, const std::string &document,
                          const std::function<void(const RoundTripPass &)> &check)
{
    std::string path = folder.Write("opened.xml", document);
    std::string first;
    for (int number = 0; number < 3; ++number) {
        SCOPED_TRACE("pass " + std::to_string(number + 1));
        ImportRun run;
        run.Run([&] { return Import(run.Target, path); });
        ASSERT_FALSE(run.Refused) << run.Refusal;
        TGrid &grid = *run.Result.Grid;
        const std::string native = folder.File("saved.qvn");
        SaveNativePuzzle(grid, native, false);
        FakeMain main;
        TGridHost host;
        const std::unique_ptr<TGrid> reopened =
            LoadNativePuzzleFile(native, {}, main, host, nullptr);
        const std::string written = PuzzleXmlDocument(grid, "saved.xml", false);
        check({grid, *reopened, written});
        if (number == 0)
            first = written;
        else
            EXPECT_EQ(written, first);
        path = folder.Write("saved.xml", written);
    }
}

// The display answer of a continued entry (CAT going on down into EEL) spans every run, whatever
// the clue's format makes of it: opened, saved as puzzle XML or as a native file and opened
// again, the entry shows the same answer, and the document written again is the same. Without a
// format the entry's length counts every run.
TEST(XmlImport, AContinuedEntryKeepsItsDisplayAnswer)
{
    ScratchFolder folder;
    const struct
    {
        std::string Format;
        std::string Shown;
    } cases[] = {{"3,3", "cat eel"}, {"3,3x", "cat eelx"}, {"", "cateel"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Format);
        OpenSaveAndOpenAgain(folder, ContinuedDocument(c.Format), [&](const RoundTripPass &pass) {
            EXPECT_EQ(pass.Opened.GetDisplayAnswer({1, 1}, wdAcross), c.Shown);
            if (c.Format.empty()) {
                EXPECT_EQ(pass.Opened.GetSquare(1, 1).Clue(wdAcross)->Format, "6");
            }
            EXPECT_EQ(pass.Reopened.GetDisplayAnswer({1, 1}, wdAcross), c.Shown);
        });
    }
}

// The solution attribute of the document's word of the id; "" without one.
std::string WordSolution(const std::string &document, const std::string &id)
{
    const size_t word = document.find("<word id=\"" + id + "\"");
    const size_t end = document.find('>', word);
    const std::string tag = document.substr(word, end - word);
    const size_t at = tag.find(" solution=\"");
    if (at == std::string::npos)
        return {};
    const size_t start = at + 11;
    return tag.substr(start, tag.find('"', start) - start);
}

// A display answer is the entry's letters as clue lists show them. What the reader keeps of one
// the writer writes, and reading that gives it back: opened, saved as puzzle XML and opened
// again, and saved as a native file, the entry shows the same answer, and the second document is
// the first. A continued entry's display answer that spells other letters (CAT going on down
// into EEL with "cat eelx") stands for nothing and is not kept, so the entry shows its letters
// laid out by its format; capitals are kept, and written, however the grid holds the letters.
TEST(XmlImport, TheWriterWritesTheDisplayAnswersTheReaderKeeps)
{
    ScratchFolder folder;
    const struct
    {
        std::string Word; // the id of the word given the solution: 1 is CAT+EEL, 2 is ARES
        std::string Solution;
        std::string Format; // of CAT+EEL's clue
        std::string Kept;
        std::string Shown;
    } cases[] = {
        {"1", "cat eelx", "3,3", "", "cat eel"},       {"1", "cat eelx", "", "", "cateel"},
        {"1", "Cat Eel", "3,3", "Cat Eel", "Cat Eel"}, {"1", "CATEEL", "3,3", "CATEEL", "CATEEL"},
        {"2", "Ares", "3,3", "Ares", "Ares"},          {"2", "ARES", "3,3", "ARES", "ARES"},
        {"2", "wars", "3,3", "wars", "wars"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Word + " " + c.Solution + " (" + c.Format + ")");
        std::string document = ContinuedDocument(c.Format);
        const std::string word = "<word id=\"" + c.Word + "\"";
        document.insert(document.find(word) + word.size(), " solution=\"" + c.Solution + "\"");
        const TPoint start = c.Word == "1" ? TPoint{1, 1} : TPoint{1, 2};
        std::string kept = c.Kept;
        OpenSaveAndOpenAgain(folder, document, [&](const RoundTripPass &pass) {
            EXPECT_EQ(pass.Opened.GetSquare(start).Clue(wdAcross)->DisplayAnswer, kept);
            EXPECT_EQ(pass.Opened.GetDisplayAnswer(start, wdAcross), c.Shown);
            EXPECT_EQ(pass.Reopened.GetDisplayAnswer(start, wdAcross), c.Shown);
            // Read again, the entry keeps what the writer wrote: all it keeps.
            kept = WordSolution(pass.Written, c.Word);
            if (!c.Kept.empty()) {
                EXPECT_EQ(kept, c.Kept);
            }
        });
    }
}

// The clues a file carries that the grid cannot hold are named, all in one message at the end
// of the import; a file whose clues all fit shows none.
TEST(XmlImport, CluesTheGridCannotHoldAreNamedInOneMessage)
{
    ScratchFolder folder;
    const std::string testdata = QV_TESTDATA_DIR "/jpz/";
    const struct
    {
        std::string path;
        std::vector<std::string> named;
    } cases[] = {
        {testdata + "test.jpz", {}},
        {testdata + "gaps.jpz",
         {"Down 7: Will be removed (no entry of the grid starts on its first square)"}},
        {testdata + "test-cell-ranges.jpz",
         {"Down 3: Third down clue (its squares do not follow the grid's entries)"}},
        {folder.Write("paths.xml", OpenGridDocument("<word id=\"1\" x=\"1-5\" y=\"1\"/>"
                                                    "<word id=\"2\" x=\"1-3\" y=\"1\"/>",
                                                    3)),
         {"Across 2: Clue 2 (its entry already has a clue)",
          "Across 3: Clue 3 (it names no word of the puzzle)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        ImportRun run;
        run.Run([&] { return ImportXmlPuzzleFile(run.Target, {c.path, "", false}); });
        ASSERT_FALSE(run.Refused);
        if (c.named.empty()) {
            EXPECT_TRUE(run.Messages().empty());
            continue;
        }
        std::string expected = "File Open: These clues of the file have no place in the grid "
                               "and were left out:\n";
        for (const std::string &line : c.named)
            expected += "\n" + line;
        EXPECT_EQ(run.Message(), expected);
    }
}

// A square's picture in a format the program does not read is left out, and the notice at the
// end of the import names its square.
TEST(XmlImport, PicturesInFormatsNotReadAreNamed)
{
    ScratchFolder folder;
    const std::string picture = "<background-picture format=\"TIF\"><encoded-image>SUkqAA=="
                                "</encoded-image></background-picture>";
    std::string document = OpenGridDocument("<word id=\"1\" x=\"1-5\" y=\"1\"/>", 1);
    const std::string cell = "<cell x=\"2\" y=\"3\" solution=\"L\"/>";
    document.replace(document.find(cell), cell.size(),
                     "<cell x=\"2\" y=\"3\" solution=\"L\">" + picture + "</cell>");
    const std::string path = folder.Write("picture.xml", document);
    ImportRun run;
    run.Run([&] { return ImportXmlPuzzleFile(run.Target, {path, "", false}); });
    ASSERT_FALSE(run.Refused);
    EXPECT_EQ(run.Message(), "File Open: The pictures of these squares are in a format the "
                             "program cannot read and were left out:\n\nx=2, y=3 (TIF)");
    EXPECT_EQ(run.Result.Grid->GetSquare(2, 3).Letter, 'L');
}

// Links that name the wrong members or loop would make a file the reader refuses; the end of
// every import drops them and says so.
TEST(ImportSessionLinks, DamagedLinksAreDroppedWithAMessage)
{
    ImportRun run;
    TImportRequest request{"linked.puz", "", false};
    run.Run([&] {
        TImportSession session(run.Target, request);
        TGrid &grid = session.Begin(1, 3);
        for (const int y : {1, 3}) {
            TClue &clue = grid.SquareAt(1, y)->GetOrCreateClue(wdDown);
            clue.Text = "clue";
            clue.Link = std::make_unique<TLink>();
            clue.Link->NextX = clue.Link->PrevX = 1;
            clue.Link->NextY = clue.Link->PrevY = 4 - y;
        }
        return session.Finish();
    });
    ASSERT_FALSE(run.Refused);
    TGrid &grid = *run.Target.Windows.back()->Grid;
    EXPECT_NO_THROW(grid.CheckLinks());
    EXPECT_FALSE(grid.GetSquare(1, 1).Clue(wdDown)->Link);
    EXPECT_EQ(grid.GetSquare(1, 3).Clue(wdDown)->Text, "clue");
    EXPECT_EQ(run.Message(), "File Open: Links between clues that did not form proper groups "
                             "were removed; the clues keep their texts.");
}

} // namespace
