// Every .puz file the program writes, read by an outside reader (@xwordly/xword-parser, from npm)
// and by a script of this test's own that knows only the published layout (tests/output/
// puz-check.mjs): the grid, the solution, rebus squares, circles, notes and the scrambled flag,
// every checksum, and a scrambled solution unscrambled with its key. Refusals leave the old file.
#include "OutputFixture.h"
#include "common/Charsets.h"
#include "formats/PuzImport.h"
#include "formats/PuzzleFileExport.h"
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

std::string place(int index, int width)
{
    return std::to_string(index / width) + "," + std::to_string(index % width);
}

/// What a reader must find in the file written for the grid: its squares, rebus texts,
/// circles and notes, as the grid holds them.
struct PuzExpectation
{
    bool Scrambled = false;
    bool Restricted = false;
    int Key = 0;
    bool RowsKnown = true;

    std::string Json(const TGrid &grid) const
    {
        std::string rows, rebus, circles;
        for (int y = 0; y < grid.Height(); ++y) {
            std::string row;
            for (int x = 0; x < grid.Width(); ++x) {
                const TSquare &s = grid.SquareAtIndex(y * grid.Width() + x);
                row += !s.IsInGrid() ? ':' : s.IsLetterSquare() ? s.Letter : '.';
            }
            rows += (rows.empty() ? "" : ",") + jsonBytes(row);
        }
        for (int i = 0; i < grid.SquareCount(); ++i) {
            const TSquare &s = grid.SquareAtIndex(i);
            if (s.IsLetterSquare() && s.EntryText.size() > 1)
                rebus += (rebus.empty() ? "" : ",") + jsonBytes(place(i, grid.Width())) + ":" +
                         jsonBytes(s.EntryText);
            if (s.IsLetterSquare() && s.Circle != 0)
                circles += (circles.empty() ? "" : ",") + jsonBytes(place(i, grid.Width()));
        }
        std::string json = "{\"width\":" + std::to_string(grid.Width()) +
                           ",\"height\":" + std::to_string(grid.Height()) + ",\"rebus\":{" + rebus +
                           "},\"circles\":[" + circles +
                           "],\"notes\":" + jsonBytes(WideToAnsi(grid.Info.Description, 1)) +
                           ",\"scrambled\":" + (Scrambled ? "true" : "false") +
                           ",\"restricted\":" + (Restricted ? "true" : "false");
        if (RowsKnown)
            json += ",\"rows\":[" + rows + "]";
        if (Key != 0)
            json += ",\"key\":" + std::to_string(Key);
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
        ImportedPuz imported(ReadWholeFile(entry.path().string()));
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
        EXPECT_EQ(checkPuz(written, expect.Json(*imported.Grid)), "ok");
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

// A locked file keeps its scrambled solution and the checksum of the real letters: the key the
// file was locked with unscrambles it to letters of that checksum.
TEST(PuzExportCheck, LockedFileIsWrittenLockedAsItCame)
{
    const std::string original = testFile("nyt_locked.puz");
    ImportedPuz imported(original);
    const std::string written = BuildPuzFile(*imported.Grid);
    const size_t cells = 15 * 15;
    EXPECT_EQ(written.substr(52, cells), original.substr(52, cells));
    EXPECT_EQ(written.substr(30, 2), original.substr(30, 2));
    PuzExpectation expect;
    expect.Scrambled = true;
    expect.RowsKnown = false;
    expect.Key = 7844;
    EXPECT_EQ(checkPuz(written, expect.Json(*imported.Grid)), "ok");
    // Reopened, it is the same locked puzzle.
    ImportedPuz again(written);
    EXPECT_EQ(again.Grid->LockedPuzSolution.Solution, original.substr(52, cells));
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
