// Every .puz file the program writes, read by an outside reader (@xwordly/xword-parser, from npm)
// and by a script of this test's own that knows only the published layout (tests/output/
// puz-check.mjs): the grid, the solution, rebus squares, circles, notes and the scrambled flag,
// every checksum, and a scrambled solution unscrambled with its key. Refusals leave the old file.
#include "OutputFixture.h"
#include "common/Charsets.h"
#include "common/Stream.h"
#include "formats/PuzImport.h"
#include "formats/PuzzleFileExport.h"
#include "formats/XmlPuzzleSave.h"
#include "output/Exporter.h"
#include "tests/app/ImportTestTarget.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const std::string NodeModules = QV_TEST_SOURCE_DIR "/../../tools/js/node_modules";

// A JSON string of 8-bit text: every byte its own code point, as the readers take the file's
// Latin-1 text.
std::string jsonBytes(const std::string &bytes)
{
    std::string json = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            json += escape;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// A JSON string of text.
std::string jsonText(const std::u16string &text)
{
    std::string json = "\"";
    for (const char16_t c : text) {
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            json += escape;
        } else {
            json += static_cast<char>(c);
        }
    }
    return json + "\"";
}

std::string place(int index, int width)
{
    return std::to_string(index / width) + "," + std::to_string(index % width);
}

constexpr int DiagramlessType = 0x0401;

/// The notes of an imported grid, whose lines end with line feeds, as a .puz file ends them.
std::u16string crLfLines(const std::u16string &notes)
{
    std::u16string lines;
    for (const char16_t c : notes)
        lines += c == u'\n' ? std::u16string(u"\r\n") : std::u16string(1, c);
    return lines;
}

/// What a reader must find in the file written for the grid: its squares, rebus texts,
/// circles, titles and notes, as the grid holds them (the notes' lines ended as the file ends
/// them), in the version and of the puzzle type given.
struct PuzExpectation
{
    bool Scrambled = false;
    bool Restricted = false;
    int Key = 0;
    bool RowsKnown = true;
    std::string Version = "1.3";
    int Type = 1;
    /// Checked when not empty.
    std::u16string FirstAcrossClue;
    /// The notes, checked instead of the grid's when not empty.
    std::u16string Notes;
    /// Every clue of each direction, checked when not empty.
    std::vector<std::u16string> Across, Down;

    std::string Json(const TGrid &grid) const
    {
        std::string rows, rebus, circles;
        for (int y = 0; y < grid.Height(); ++y) {
            std::string row;
            for (int x = 0; x < grid.Width(); ++x) {
                const TSquare &s = grid.SquareAtIndex(y * grid.Width() + x);
                row += !s.IsInGrid()             ? ':'
                       : s.IsLetterSquare()      ? s.Letter
                       : Type == DiagramlessType ? ':'
                                                 : '.';
            }
            rows += (rows.empty() ? "" : ",") + jsonBytes(row);
        }
        for (int i = 0; i < grid.SquareCount(); ++i) {
            const TSquare &s = grid.SquareAtIndex(i);
            if (s.IsLetterSquare() && s.EntryText.size() > 1)
                rebus += (rebus.empty() ? "" : ",") + jsonBytes(place(i, grid.Width())) + ":" +
                         jsonText(grid.GridTextToWide(s.EntryText));
            if (s.IsLetterSquare() && s.Circle != 0)
                circles += (circles.empty() ? "" : ",") + jsonBytes(place(i, grid.Width()));
        }
        std::string json =
            "{\"width\":" + std::to_string(grid.Width()) +
            ",\"height\":" + std::to_string(grid.Height()) + ",\"rebus\":{" + rebus +
            "},\"circles\":[" + circles +
            "],\"notes\":" + jsonText(Notes.empty() ? crLfLines(grid.Info.Description) : Notes) +
            ",\"titles\":[" + jsonText(grid.Info.Title) + "," + jsonText(grid.Info.Author) + "," +
            jsonText(grid.Info.Copyright) + "],\"version\":\"" + Version +
            "\",\"type\":" + std::to_string(Type) +
            ",\"scrambled\":" + (Scrambled ? "true" : "false") +
            ",\"restricted\":" + (Restricted ? "true" : "false");
        if (RowsKnown)
            json += ",\"rows\":[" + rows + "]";
        if (Key != 0)
            json += ",\"key\":" + std::to_string(Key);
        if (!FirstAcrossClue.empty())
            json += ",\"firstAcross\":" + jsonText(FirstAcrossClue);
        for (const auto &[name, clues] : {std::pair{"across", &Across}, std::pair{"down", &Down}}) {
            if (clues->empty())
                continue;
            std::string list;
            for (const std::u16string &clue : *clues)
                list += (list.empty() ? "" : ",") + jsonText(clue);
            json += ",\"" + std::string(name) + "\":[" + list + "]";
        }
        return json + "}";
    }
};

/// Runs the checker on the bytes; its report, "ok" when nothing is wrong.
std::string checkPuz(const std::string &bytes, const std::string &expectation)
{
    QTemporaryDir scratch;
    const std::string folder = scratch.path().toStdString();
    WriteWholeFile(folder + "/p.puz", bytes);
    WriteWholeFile(folder + "/p.json", expectation);
    int status = -1;
    std::string out = RunAndRead({"node", QV_TEST_SOURCE_DIR "/puz-check.mjs", NodeModules,
                                  folder + "/p.puz", folder + "/p.json"},
                                 status, folder);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return status == 0 ? out : out + " (status " + std::to_string(status) + ")";
}

/// Exports here always name their file.
struct NoSaveDialog : TExportHost
{
    std::string AskExportFileName(const std::string &) override { return {}; }
};

struct ImportedPuz
{
    ImportTestTarget Target;
    TGrid *Grid = nullptr;

    explicit ImportedPuz(const std::string &bytes, bool ctrl = false)
    {
        QtTestApplication();
        Grid = ImportPuzData(Target, {"p.puz", "", ctrl}, bytes).Grid;
    }
};

std::string testFile(const std::string &name)
{
    return ReadWholeFile(std::string(QV_TESTDATA_DIR "/puz/") + name);
}

// A file of the program's own import fixtures.
std::string fixture(const std::string &name)
{
    return ReadWholeFile(std::string(QV_TEST_SOURCE_DIR "/../app/data/") + name);
}

// The form a file written again keeps of the one it came from: version 2 files stay version 2.0,
// any other is written as 1.3; a diagramless puzzle stays diagramless.
void expectFormOf(const std::string &original, PuzExpectation &expect)
{
    const size_t start = original.find(std::string("ACROSS&DOWN\0", 12)) - 2;
    expect.Version = original[start + 24] == '2' ? "2.0" : "1.3";
    const int type = static_cast<uint8_t>(original[start + 48]) |
                     static_cast<uint8_t>(original[start + 49]) << 8;
    expect.Type = type == DiagramlessType ? DiagramlessType : 1;
}

// A 5 x 5 puzzle with two rebus squares of one text and one of another, circles and notes.
struct RebusPuzzle : PuzzleFixture
{
    RebusPuzzle() : PuzzleFixture({"HEART", "A#E#O", "SCOPE", "T#A#N", "YEARS"}, TextRows{})
    {
        Grid->SquareAt(1, 1)->SetEntryText("HE");
        Grid->SquareAt(5, 5)->SetEntryText("SEA");
        Grid->SquareAt(3, 3)->SetEntryText("OP");
        Grid->SquareAt(5, 1)->SetEntryText("TEA");
        for (const TPoint p : {TPoint{2, 1}, TPoint{3, 3}, TPoint{1, 5}})
            Grid->SquareAt(p)->SetCircle(true);
        Grid->Info.Description = u"Notes for the solver \u00e9";
        Grid->Info.Title = u"Rebus";
        Grid->Renumber();
    }
};

TEST(PuzExportCheck, EveryTestFileWrittenAgainReadsInTheOutsideReader)
{
    int checked = 0;
    for (const auto &entry : fs::directory_iterator(QV_TESTDATA_DIR "/puz")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".puz" || name == "ONE_bad.puz")
            continue;
        SCOPED_TRACE(name);
        const std::string original = ReadWholeFile(entry.path().string());
        ImportedPuz imported(original);
        ASSERT_NE(imported.Grid, nullptr);
        std::string written;
        try {
            written = BuildPuzFile(*imported.Grid);
        } catch (const ECaptionedError &error) {
            // Only a grid the format cannot hold is refused: an empty square or a side too long.
            EXPECT_NE(std::string(error.what()).find("empty squares"), std::string::npos)
                << error.what();
            continue;
        }
        PuzExpectation expect;
        expect.Scrambled = !imported.Grid->LockedPuzSolution.IsEmpty();
        expect.RowsKnown = !expect.Scrambled;
        expectFormOf(original, expect);
        EXPECT_EQ(checkPuz(written, expect.Json(*imported.Grid)), "ok");
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

// A locked file keeps its scrambled solution and the checksum of the real letters: the key the
// file was locked with unscrambles it to letters of that checksum. A diagramless one stays
// diagramless, so that solving programs pass over its blocks (":") as they unscramble it.
TEST(PuzExportCheck, LockedFileIsWrittenLockedAsItCame)
{
    const struct
    {
        std::string Original;
        int Key;
    } cases[] = {{testFile("nyt_locked.puz"), 7844}, {fixture("locked-diagramless.puz"), 4321}};
    for (const auto &c : cases) {
        ImportedPuz imported(c.Original);
        SCOPED_TRACE(WideToUtf8(imported.Grid->Info.Title));
        const std::string written = BuildPuzFile(*imported.Grid);
        const size_t cells = static_cast<size_t>(imported.Grid->SquareCount());
        EXPECT_EQ(written.substr(52, cells), c.Original.substr(52, cells));
        EXPECT_EQ(written.substr(30, 2), c.Original.substr(30, 2));
        PuzExpectation expect;
        expect.Scrambled = true;
        expect.RowsKnown = false;
        expect.Key = c.Key;
        expectFormOf(c.Original, expect);
        EXPECT_EQ(checkPuz(written, expect.Json(*imported.Grid)), "ok");
        // Reopened, it is the same locked puzzle.
        ImportedPuz again(written);
        EXPECT_EQ(again.Grid->LockedPuzSolution.Solution, c.Original.substr(52, cells));
    }
}

// A puzzle opened from a version 2 file is written in version 2.0, its texts in UTF-8, where
// version 1.3 writes them in the Windows code page: both readers get the same curly quotes back.
// A diagramless puzzle scrambled with a key unlocks with it.
TEST(PuzExportCheck, TheFormOfTheFileThePuzzleCameFromIsKept)
{
    struct Case
    {
        const char *Name;
        TPuzFileForm Form;
        TPuzExportOptions Options;
    };
    const Case cases[] = {
        {"version 1.3", {false, false}, {}},
        {"version 2.0", {true, false}, {}},
        {"version 2.0, scrambled", {true, false}, {false, true, 2468}},
        {"diagramless, scrambled", {false, true}, {false, true, 1357}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        PuzzleFixture puzzle({"HEART", "A#E#O", "SCOPE", "T#A#N", "YEARS"}, TextRows{});
        puzzle.Grid->SquareAt(1, 1)->GetOrCreateClue(wdAcross).Text = "It\x92s hot";
        puzzle.Grid->Info.Title = u"\u201cRock \u2019n\u2019 roll\u201d";
        puzzle.Grid->Info.Description = u"Caf\u00e9 \u2013 notes";
        puzzle.Grid->SquareAt(3, 3)->SetEntryText("OP");
        puzzle.Grid->PuzFileForm = c.Form;
        const std::string written = BuildPuzFile(*puzzle.Grid, c.Options);
        PuzExpectation expect;
        expect.Version = c.Form.Utf8 ? "2.0" : "1.3";
        expect.Type = c.Form.Diagramless ? DiagramlessType : 1;
        expect.Scrambled = c.Options.Scramble;
        expect.Key = c.Options.ScrambleKey;
        expect.FirstAcrossClue = u"It\u2019s hot";
        EXPECT_EQ(checkPuz(written, expect.Json(*puzzle.Grid)), "ok");
        ImportedPuz back(written);
        EXPECT_EQ(back.Grid->Info.Title, puzzle.Grid->Info.Title);
        EXPECT_EQ(back.Grid->PuzFileForm.Utf8, c.Form.Utf8);
        EXPECT_EQ(back.Grid->PuzFileForm.Diagramless, c.Form.Diagramless);
    }
}

// The clues of a grid, across before down in each square, as the user reads them.
std::vector<std::string> clueLines(const TGrid &grid)
{
    std::vector<std::string> lines;
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (const TClue *clue = grid.SquareAtIndex(i).Clue(d))
                lines.push_back(grid.ClueTextLine(*clue));
    return lines;
}

// A version 2.0 file keeps every character of its clues and titles, those that no code page
// holds too: on the screen, through the native file and puzzle XML, and in the .puz file written
// again, which the outside reader reads unchanged. Written as version 1.3, the file cannot hold
// them, and the export names them.
TEST(PuzExportCheck, Version2TextsKeepEveryCharacter)
{
    const std::string man = "\U0001F486\U0001F3FB\u200D\u2642\uFE0F", sun = "\u2600\uFE0F",
                      fire = "\U0001F525\U0001F525\U0001F525";
    const std::vector<std::string> inFileOrder = {man, sun, "\u03C6", "\u91CF", "\u2126", fire};
    ImportedPuz imported(testFile("unicode.puz"));
    TGrid &grid = *imported.Grid;
    EXPECT_EQ(WideToUtf8(grid.Info.Title), "\u2694\uFE0F");
    EXPECT_EQ(clueLines(grid), inFileOrder) << "on the screen";

    TMemoryStream native;
    grid.FileVersion = 6;
    grid.SaveToStream(native);
    native.Seek(8);
    GridFixture fromNative(3, 3);
    fromNative.Grid->FileVersion = 6;
    fromNative.Grid->LoadFromStream(native, true, false, false);
    EXPECT_EQ(clueLines(*fromNative.Grid), inFileOrder) << "through the native file";
    EXPECT_EQ(fromNative.Grid->Info.Title, grid.Info.Title);

    GridFixture fromXml(3, 3);
    fromXml.Grid->LoadFromXml(
        ReadXmlPuzzleContent(PuzzleXmlDocument(grid, "p.xml", false)).PuzzleXml);
    EXPECT_EQ(clueLines(*fromXml.Grid), inFileOrder) << "through puzzle XML";
    EXPECT_EQ(fromXml.Grid->Info.Title, grid.Info.Title);

    // The outside reader hands the clue strings out in the file's order, its across list first;
    // it reads the file written again as it reads the original.
    PuzExpectation expect;
    expect.Version = "2.0";
    expect.Across = {Utf8ToWide(man), Utf8ToWide(sun), Utf8ToWide("\u03C6")};
    expect.Down = {Utf8ToWide("\u91CF"), Utf8ToWide("\u2126"), Utf8ToWide(fire)};
    EXPECT_EQ(checkPuz(testFile("unicode.puz"), expect.Json(grid)), "ok");
    EXPECT_EQ(checkPuz(BuildPuzFile(grid), expect.Json(grid)), "ok");
    EXPECT_EQ(PuzUnwritableCharacters(grid), u"");

    grid.PuzFileForm.Utf8 = false;
    const std::string lacking = WideToUtf8(PuzUnwritableCharacters(grid));
    for (const char *character :
         {"\u2694", "\U0001F486", "\u03C6", "\u91CF", "\u2126", "\U0001F525"})
        EXPECT_NE(lacking.find(character), std::string::npos) << character;
    EXPECT_EQ(lacking.find("C"), std::string::npos) << "the author's letters fit";
}

TEST(PuzExportCheck, RebusCirclesNotesAndTheLockOptions)
{
    RebusPuzzle puzzle;
    struct Case
    {
        const char *Name;
        TPuzExportOptions Options;
    };
    const Case cases[] = {
        {"plain", {}},
        {"restricted", {true, false, 0}},
        {"scrambled", {false, true, 1234}},
        {"scrambled, zero digits", {true, true, 9080}},
        {"scrambled, highest key", {false, true, 9999}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string written = BuildPuzFile(*puzzle.Grid, c.Options);
        PuzExpectation expect;
        expect.Scrambled = c.Options.Scramble;
        expect.Restricted = c.Options.Restrict && !c.Options.Scramble;
        expect.Key = c.Options.ScrambleKey;
        EXPECT_EQ(checkPuz(written, expect.Json(*puzzle.Grid)), "ok");
        // The program's own reader opens it with the rebus squares and circles; a locked
        // solution opens hidden.
        ImportedPuz back(written);
        for (int i = 0; i < back.Grid->SquareCount(); ++i) {
            const TSquare &s = back.Grid->SquareAtIndex(i), &t = puzzle.Grid->SquareAtIndex(i);
            EXPECT_EQ(s.EntryText, t.EntryText) << i;
            EXPECT_EQ(s.Circle != 0, t.Circle != 0) << i;
            if (t.IsLetterSquare()) {
                EXPECT_EQ(s.Letter, c.Options.Restrict || c.Options.Scramble ? '?' : t.Letter);
            }
        }
        EXPECT_EQ(back.Grid->Info.Description, puzzle.Grid->Info.Description);
    }
}

// Every kind of line break of the notes ends a line of the file's notes with CR LF, as the
// Windows programs that read the file end them, and a clue's line break is one blank of its one
// line: so the outside reader reads them, and the program's own reader gives the notes' lines
// back. A plain clue's 8-bit text holds only the first five kinds.
TEST(PuzExportCheck, NotesLinesEndWithCrLfAndAClueIsOneLine)
{
    for (const std::u16string lineBreak :
         {u"\r\n", u"\r", u"\n", u"\v", u"\f", u"\x85", u"\x2028", u"\x2029"}) {
        SCOPED_TRACE(int(lineBreak.front()));
        PuzzleFixture puzzle({"CAT", "ABE", "TEN"}, TextRows{});
        const std::string clueBreak =
            lineBreak.front() < 0x80 ? std::string(lineBreak.begin(), lineBreak.end()) : "\n";
        puzzle.Grid->SquareAt(1, 1)->GetOrCreateClue(wdAcross).Text =
            "first" + clueBreak + "second";
        puzzle.Grid->Info.Description = u"line3" + lineBreak + u"line4";
        const std::string written = BuildPuzFile(*puzzle.Grid);
        PuzExpectation expect;
        expect.Notes = u"line3\r\nline4";
        expect.FirstAcrossClue = u"first second";
        EXPECT_EQ(checkPuz(written, expect.Json(*puzzle.Grid)), "ok");
        ImportedPuz back(written);
        EXPECT_EQ(back.Grid->Info.Description, u"line3\nline4");
    }
}

// What the file cannot hold, or a solution that is not known, is refused with a message, and
// the file that was there stays as it was.
TEST(PuzExportCheck, RefusalsNameTheirReasonAndKeepTheOldFile)
{
    QTemporaryDir scratch;
    const std::string target = scratch.path().toStdString() + "/old.puz";
    ImportedPuz hidden(testFile("nyt_partlyfilled.puz"), true);
    ImportedPuz locked(testFile("nyt_locked.puz"));
    locked.Grid->SetLetter('A', *locked.Grid->SquareAt(1, 1));
    PuzzleFixture accented({"CAF\xC9", "A##A", "BEAD"}, TextRows{});
    // Solving programs unscramble every square but the blocks of a puzzle that is not
    // diagramless, so a square outside the grid (":") would not unlock.
    PuzzleFixture shaped({"CAT~", "A##A", "BEAD"}, TextRows{});
    RebusPuzzle rebus;
    struct Case
    {
        const char *Name;
        TGrid &Grid;
        std::vector<std::string> Settings;
        std::string Message;
    };
    const std::string unknown = "The solution to this puzzle is restricted: its letters are not "
                                "known, so it cannot be exported to this file format.";
    const std::string badKey = "The key for scrambling the solution must be a number of four "
                               "digits, from 1000 to 9999.";
    const Case cases[] = {
        {"letters hidden when opened", *hidden.Grid, {}, unknown},
        {"a locked puzzle partly typed over", *locked.Grid, {}, unknown},
        {"letters other than A to Z",
         *accented.Grid,
         {"AcScrambleSolution=1", "AcScrambleKey=1234"},
         "Only a solution of the letters A to Z can be scrambled."},
        {"a square outside the grid",
         *shaped.Grid,
         {"AcScrambleSolution=1", "AcScrambleKey=1234"},
         "Only a solution of the letters A to Z can be scrambled."},
        {"a key of three digits",
         *rebus.Grid,
         {"AcScrambleSolution=1", "AcScrambleKey=999"},
         badKey},
        {"no key", *rebus.Grid, {"AcScrambleSolution=1"}, badKey},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        WriteWholeFile(target, "precious");
        NoSaveDialog host;
        TExporter exporter(c.Grid, host, {});
        std::vector<std::string> lines = {"format=Across Lite (puz)", "Puzzle data=1"};
        lines.insert(lines.end(), c.Settings.begin(), c.Settings.end());
        try {
            exporter.ExportByFormat(FormatIndexOfName("Across Lite (puz)"), TExportSettings(lines),
                                    target);
            ADD_FAILURE() << "exported";
        } catch (const ECaptionedError &error) {
            EXPECT_EQ(error.what(), c.Message);
            EXPECT_EQ(error.Caption(), "Error");
        }
        EXPECT_EQ(ReadWholeFile(target), "precious");
    }
}

} // namespace
