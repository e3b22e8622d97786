// What the importers take from a file is bounded: a rebus text or a notepad longer than a puzzle
// keeps is refused with a message, before it is copied into every square, and whatever opens is
// a puzzle that saves to a native file that opens again. What opens is also tidied once, for
// every importer: no control characters in its texts and no mark as a rebus square's letter, so
// that what the .puz writer writes of it reads back the same. The large inputs are made here.
#include "ImportTestTarget.h"
#include "app/NativeFile.h"
#include "common/Stream.h"
#include "formats/PuzImport.h"
#include "formats/PuzzleFileExport.h"
#include "formats/TextImport.h"
#include "tests/common/ScratchFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

void putU16(std::string &bytes, size_t value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

std::string puzSection(const std::string &tag, const std::string &data)
{
    std::string section = tag;
    putU16(section, data.size());
    putU16(section, 0); // a checksum nobody compares
    return section + data + '\0';
}

/// A version 1.3 .puz file of a grid without blocks, every letter A, one clue for each entry,
/// the notes, and every square a rebus square of one table entry of the text (none when empty).
std::string puzFile(int side, const std::string &rebus, const std::string &notes = "",
                    const std::string &title = "Title")
{
    const size_t squares = static_cast<size_t>(side) * side;
    std::string file(52, '\0');
    file.replace(2, 12, std::string("ACROSS&DOWN\0", 12));
    file.replace(24, 4, std::string("1.3\0", 4));
    file[44] = file[45] = static_cast<char>(side);
    file.replace(46, 2, std::string(1, static_cast<char>(2 * side)) + '\0');
    file += std::string(squares, 'A') + std::string(squares, '-');
    file += title + '\0' + std::string("Author\0Copyright\0", 17);
    for (int clue = 0; clue < 2 * side; ++clue)
        file += std::string("Clue\0", 5);
    file += notes + '\0';
    if (rebus.empty())
        return file;
    return file + puzSection("GRBS", std::string(squares, '\x01')) +
           puzSection("RTBL", " 0:" + rebus + ";");
}

/// A text puzzle of version 2, side x side squares, every square the rebus key 1, with its
/// notepad.
std::string textV2File(int side, const std::string &rebus, const std::string &notepad = "")
{
    std::string file = "<ACROSS PUZZLE V2>\n<TITLE>\nBounds\n<SIZE>\n" + std::to_string(side) +
                       "x" + std::to_string(side) + "\n<GRID>\n";
    for (int row = 0; row < side; ++row)
        file += std::string(static_cast<size_t>(side), '1') + "\n";
    file += "<REBUS>\n1:" + rebus + ":A\n<ACROSS>\n";
    for (int clue = 0; clue < side; ++clue)
        file += "Across clue\n";
    file += "<DOWN>\n";
    for (int clue = 0; clue < side; ++clue)
        file += "Down clue\n";
    return file + "<NOTEPAD>\n" + notepad + "\n";
}

long maxResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

using ImportBytes = std::function<TImportResult(TImportTarget &, const TImportRequest &)>;

ImportBytes puzImport(std::string bytes)
{
    return [bytes](TImportTarget &target, const TImportRequest &request) {
        return ImportPuzData(target, request, bytes);
    };
}

ImportBytes textImport(std::string bytes)
{
    return [bytes](TImportTarget &target, const TImportRequest &request) {
        return ImportTextData(target, request, bytes);
    };
}

// Each input of a size that once took gigabytes is refused with its reason, and the memory the
// import takes stays far below the copies it once made (a bound that leaves room for the
// sanitizers' own keeping of freed memory).
TEST(ImportBounds, LongRebusTextsAndNotepadsAreRefusedInBoundedMemory)
{
    const std::string rebusRefusal = "File Open: The file gives a square a rebus text of ";
    const struct
    {
        const char *Name;
        ImportBytes Import;
        std::string Refusal;
    } cases[] = {
        {"15 x 15 .puz, a 60,000-letter rebus in every square",
         puzImport(puzFile(15, std::string(60000, 'R'))),
         rebusRefusal + "60000 characters; a square holds at most 255."},
        {"50 x 50 .puz, the same", puzImport(puzFile(50, std::string(60000, 'R'))),
         rebusRefusal + "60000 characters; a square holds at most 255."},
        {".puz, a rebus one letter too long", puzImport(puzFile(3, std::string(256, 'R'))),
         rebusRefusal + "256 characters; a square holds at most 255."},
        {".puz, notes of 9 million letters", puzImport(puzFile(5, "", std::string(9000000, 'n'))),
         "File Open: The puzzle's notepad is too long: 9000000 characters, where a puzzle keeps "
         "at most 65536."},
        {"text version 2, a rebus of a million letters",
         textImport(textV2File(50, std::string(1000000, 'R'))),
         rebusRefusal + "1000000 characters; a square holds at most 255."},
        {"text version 2, a notepad of 9 million letters",
         textImport(textV2File(5, "RE", std::string(9000000, 'n'))),
         "File Open: The puzzle's notepad is too long: 9000000 characters, where a puzzle keeps "
         "at most 65536."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const long before = maxResidentKilobytes();
        ImportRun run;
        run.Run([&] { return c.Import(run.Target, {"bounds", "", false}); });
        EXPECT_EQ(run.Message(), c.Refusal);
        EXPECT_TRUE(run.Target.Windows.empty()) << "the window opened for it is gone";
        EXPECT_LT(maxResidentKilobytes() - before, 1024 * 1024);
    }
}

// The longest texts that are taken, in every square of the largest grid: the puzzle opens, saves
// to a small file, and that file opens with the same squares and notes.
TEST(ImportBounds, WhatOpensSavesToAFileThatOpensAgain)
{
    const std::string longest(MaxRebusTextLength, 'R');
    const std::string notepad(MaxInfoTextLength, 'n');
    const struct
    {
        const char *Name;
        ImportBytes Import;
    } cases[] = {
        {"50 x 50 .puz", puzImport(puzFile(50, longest, notepad))},
        {"50 x 50 text version 2", textImport(textV2File(50, longest, notepad))},
    };
    streams_test::ScratchFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ImportRun run;
        run.Run([&] { return c.Import(run.Target, {"bounds", "", false}); });
        ASSERT_FALSE(run.Refused) << run.Refusal;
        TGrid &grid = *run.Result.Grid;
        const std::string saved = folder.File("bounds.qvn");
        SaveNativePuzzle(grid, saved, false);
        EXPECT_LT(std::filesystem::file_size(saved), 4u * 1024 * 1024);
        FakeMain main;
        TGridHost host;
        const std::unique_ptr<TGrid> again = LoadNativePuzzleFile(saved, {}, main, host, nullptr);
        EXPECT_EQ(again->GetSquare(50, 50).EntryText, longest);
        EXPECT_EQ(again->Info.Description, grid.Info.Description);
        EXPECT_EQ(again->Info.Description.size(), MaxInfoTextLength);
    }
}

// A 3 x 3 text puzzle of version 2 whose first square is the rebus key 1 with the text.
std::string textV2WithRebus(const std::string &rebus)
{
    return "<ACROSS PUZZLE V2>\n<TITLE>\nDots\n<GRID>\n1AT\nABE\nTEN\n<REBUS>\n1:" + rebus +
           "\n<ACROSS>\nA\nB\nC\n<DOWN>\nD\nE\nF\n";
}

// A rebus text that starts with a mark shows its first letter; a title or author with control
// bytes loses them. The .puz file written of the puzzle opens as the same puzzle, and writing
// that again gives the same bytes.
TEST(ImportTidying, WhatOpensIsWrittenToAPuzFileThatReadsBackTheSame)
{
    const struct
    {
        const char *Name;
        ImportBytes Import;
        std::string Square; // letter and rebus text of the first square
        std::u16string Title;
    } cases[] = {
        {"rebus .COM in a text puzzle", textImport(textV2WithRebus(".COM")), "C .COM", u"Dots"},
        {"control bytes in a .puz title",
         puzImport(puzFile(3, "", "",
                           "\tSun\x01"
                           "day \x7F")),
         "A ", u"Sunday"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ImportRun run;
        run.Run([&] { return c.Import(run.Target, {"tidy", "", false}); });
        ASSERT_FALSE(run.Refused) << run.Refusal;
        const TGrid &grid = *run.Result.Grid;
        const TSquare &first = grid.GetSquare(1, 1);
        EXPECT_EQ(std::string(1, first.Letter) + " " + first.EntryText, c.Square);
        EXPECT_EQ(grid.Info.Title, c.Title);
        const std::string written = BuildPuzFile(grid);
        EXPECT_EQ(written[52], first.Letter) << "the square is no block";
        ImportRun again;
        again.Run([&] { return ImportPuzData(again.Target, {"again.puz", "", false}, written); });
        ASSERT_FALSE(again.Refused) << again.Refusal;
        EXPECT_EQ(again.Result.Grid->GetSquare(1, 1).EntryText, first.EntryText);
        EXPECT_EQ(again.Result.Grid->Info.Title, c.Title);
        EXPECT_EQ(BuildPuzFile(*again.Result.Grid), written);
    }
}

// A puzzle that did not come from an import (typed, or from a native file) may hold control
// characters in its titles: the .puz writer writes them as its reader gives them back.
TEST(ImportTidying, ThePuzWriterWritesTitlesAsTheyReadBack)
{
    GridFixture typed({"CAT", "ABE", "TEN"});
    typed.Grid->Info.Title = u"\tSun\x01"
                             u"day \x7F";
    typed.Grid->Info.Description = u"\r\nFirst line\r\nsecond\x02 line \r\n";
    const std::string written = BuildPuzFile(*typed.Grid);
    ImportRun run;
    run.Run([&] { return ImportPuzData(run.Target, {"typed.puz", "", false}, written); });
    ASSERT_FALSE(run.Refused) << run.Refusal;
    EXPECT_EQ(run.Result.Grid->Info.Title, u"Sunday");
    EXPECT_EQ(run.Result.Grid->Info.Description, u"First line\r\nsecond line");
    EXPECT_EQ(BuildPuzFile(*run.Result.Grid), written);
}

// A rebus text without a letter or digit leaves nothing to show in its square.
TEST(ImportTidying, ARebusWithoutALetterIsRefused)
{
    ImportRun run;
    run.Run([&] {
        return ImportTextData(run.Target, {"dots", "", false}, textV2WithRebus("..."));
    });
    EXPECT_EQ(run.Message(), "File Open: The rebus square in column 1, row 1 holds \"...\", which "
                             "has no letter or digit to show in the square.");
    EXPECT_TRUE(run.Target.Windows.empty());
}

} // namespace
