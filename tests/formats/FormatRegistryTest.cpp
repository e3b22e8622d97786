// The one list of puzzle file formats: each file type finds its reader, and every format that
// writes reads back what it wrote, a format added by a test (the held grid patterns) included.
#include "formats/FormatRegistry.h"

#include "GridPatternFormat.h"
#include "common/TextUtils.h"
#include "formats/ExportSettings.h"
#include "tests/app/ImportTestTarget.h"
#include "tests/common/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

/// The program's formats and the one a test adds: one line.
TFormatRegistry testRegistry()
{
    // The grid patterns go into this registry alone: the test of the export order below asks
    // Program() and expects no grid pattern among its writers.
    TFormatRegistry registry = TFormatRegistry::WithProgramFormats();
    registry.Add(std::make_unique<TGridPatternFormat>());
    return registry;
}

// Turns the lookup into a name to compare. ForFile() gives a null pointer for a file type without
// a reader, and that becomes "none".
std::string readerName(const TFormatRegistry &registry, const std::string &fileName)
{
    const TPuzzleFormat *format = registry.ForFile(fileName);
    return format ? format->Name() : "none";
}

TEST(FormatRegistry, FindsTheReaderOfEachFileTypeInAnyCase)
{
    const TFormatRegistry registry = testRegistry();
    // Besides the letter case, the rows cover a folder before the name, a name with no extension
    // and an unknown one. In "d.puz/puzzle" the only dot is in the folder, so the type must come
    // from the file name and not from the last dot of the path.
    const std::pair<const char *, const char *> cases[] = {{"a.jpz", "XML puzzle"},
                                                           {"a.XML", "XML puzzle"},
                                                           {"a.PUZ", "Across Lite (puz)"},
                                                           {"d/a.puz", "Across Lite (puz)"},
                                                           {"a.cmo", "Maestro"},
                                                           {"a.Xwd", "Crossdown"},
                                                           {"a.TXT", "Text puzzle"},
                                                           {"a.grid", "Grid pattern"},
                                                           {"a.doc", "none"},
                                                           {"puzzle", "none"},
                                                           {"d.puz/puzzle", "none"},
                                                           {"a.qvn", "none"}};
    for (const auto &[fileName, name] : cases)
        EXPECT_EQ(readerName(registry, fileName), name) << fileName;
}

TEST(FormatRegistry, NamesTheExportFormatsInTheExportDialogsOrder)
{
    std::vector<std::string> writers;
    for (const auto &format : TFormatRegistry::Program().Formats()) {
        // The lookup by name must give the very object in the list, so two formats under one name
        // would fail here for one of them.
        EXPECT_EQ(TFormatRegistry::Program().Named(format->Name()), format.get());
        if (format->Can(fcWrite))
            writers.push_back(format->Name());
    }
    // Compares the order as well as the names. The text puzzle format has a reader but is not
    // expected here, since only formats with fcWrite are gathered.
    EXPECT_EQ(writers, (std::vector<std::string>{"XML puzzle", "Across Lite (puz)", "Maestro",
                                                 "Crossdown"}));
    EXPECT_EQ(TFormatRegistry::Program().Named("Picture"), nullptr);
}

// A 15 x 15 grid of the held patterns, every square filled, with what the format says it holds:
// a rebus square, a circle, a bar.
void buildGrid(GridFixture &fixture, const TPuzzleFormat &format)
{
    std::vector<std::string> rows =
        SplitTextLines(streams_test::ReadWholeFile(QV_TESTDATA_DIR "/grids/washpost.grid"));
    // Fills the empty squares and leaves the blocks. The letter moves on by 7 along a row and by 3
    // down a column, so neighbours differ and a shifted or swapped square shows: x = 4, y = 0
    // gives 28 % 26 = 2, a "C".
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '.')
                rows[y][x] = static_cast<char>('A' + (x * 7 + y * 3) % 26);
    fixture.Build(rows);
    // The squares marked here, (2, 2), (3, 3) and (2, 1), are the ones describe() looks at, so a
    // place changed here must be changed there too.
    if (format.Can(fcRebus)) {
        fixture.Grid->SetLetter('A', fixture.At(2, 2));
        fixture.At(2, 2).SetEntryText("ABC");
    }
    if (format.Can(fcCircles))
        fixture.At(3, 3).SetCircle(true);
    if (format.Can(fcBars))
        fixture.At(2, 1).LeftBar = 1;
    // The bar is set straight in its field after Build(), so the numbers are worked out again once
    // it is in place.
    fixture.Grid->Renumber();
}

// What the format says it holds, as a text to compare.
std::string describe(const TGrid &grid, const TPuzzleFormat &format)
{
    std::string text;
    for (int y = 1; y <= grid.Height(); ++y) {
        for (int x = 1; x <= grid.Width(); ++x) {
            const TSquare &square = grid.GetSquare(x, y);
            text += square.IsLetterSquare() ? square.Letter : '#';
        }
        text += '\n';
    }
    // Each extra is compared only where the format claims it, so a format without rebus squares is
    // not blamed for losing one.
    if (format.Can(fcRebus))
        text += "rebus " + grid.GetSquare(2, 2).GetEntryText() + "\n";
    // Only whether there is a circle counts, as 0 or 1, not the value that the field holds; the
    // bar below is treated alike.
    if (format.Can(fcCircles))
        text += "circle " + std::to_string(grid.GetSquare(3, 3).Circle != 0) + "\n";
    if (format.Can(fcBars))
        text += "bar " + std::to_string(grid.GetSquare(2, 1).LeftBar != 0) + "\n";
    return text;
}

TEST(FormatRoundTrip, EveryFormatReadsBackWhatItWroteAndSaysItHolds)
{
    const streams_test::ScratchFolder folder;
    const TFormatRegistry registry = testRegistry();
    for (const auto &format : registry.Formats()) {
        // A round trip needs both directions, so a format that only reads is passed over.
        if (!format->Can(fcRead) || !format->Can(fcWrite))
            continue;
        SCOPED_TRACE(format->Name());
        GridFixture written(15, 15);
        buildGrid(written, *format);
        // The file gets the format's own extension, but the same format object reads it back,
        // without a lookup through ForFile().
        const std::string file = folder.File("puzzle." + format->Extension());
        format->Write(*written.Grid, TExportSettings({"MaestroBarred=1"}), file);
        ImportRun run;
        run.Run([&] { return format->Read(run.Target, {file, "", false}); });
        // Leaves the whole test when the import was refused, because describe() below needs a
        // grid; the formats after this one are then not tried.
        ASSERT_NE(run.Result.Grid, nullptr) << run.Refusal;
        EXPECT_EQ(describe(*run.Result.Grid, *format), describe(*written.Grid, *format));
    }
}

TEST(FormatRoundTrip, HeldGridPatternsReadAndWriteAsTheyAre)
{
    const streams_test::ScratchFolder folder;
    const TFormatRegistry registry = testRegistry();
    for (const auto &entry : fs::directory_iterator(QV_TESTDATA_DIR "/grids")) {
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        const TPuzzleFormat *format = registry.ForFile(path);
        ASSERT_NE(format, nullptr);
        ImportRun run;
        run.Run([&] { return format->Read(run.Target, {path, "", false}); });
        ASSERT_NE(run.Result.Grid, nullptr) << run.Refusal;
        // One name serves every pass, so each write must replace the copy before it.
        const std::string copy = folder.File("copy.grid");
        format->Write(*run.Result.Grid, {}, copy);
        std::string held = streams_test::ReadWholeFile(path);
        // Write() ends every row with a line break, so a held file without the last one gets it
        // before the comparison. An empty .grid file does not get this far, since patternRows()
        // refuses it.
        if (held.back() != '\n')
            held += '\n';
        EXPECT_EQ(streams_test::ReadWholeFile(copy), held);
    }
}

} // namespace
