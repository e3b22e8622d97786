// What the importers take from a file is bounded: a rebus text or a notepad longer than a puzzle
// keeps is refused with a message, before it is copied into every square, and whatever opens is
// a puzzle that saves to a native file and to puzzle XML that open again; one too large for either
// is refused when it is opened. What opens is also tidied once, for every importer: a tab or line
// break where a text holds one line is a blank, no other control characters, and no mark as a
// rebus square's letter, so that what the writers write of it reads back the same. The large
// inputs are made here.
#include "formats/ImportedPuzzle.h"

#include "ImportTestTarget.h"
#include "app/NativeFile.h"
#include "common/Charsets.h"
#include "common/Stream.h"
#include "formats/FormatRegistry.h"
#include "formats/PuzImport.h"
#include "formats/PuzzleFileExport.h"
#include "formats/TextImport.h"
#include "formats/XmlImport.h"
#include "model/NativeFileCopy.h"
#include "model/WideClueText.h"
#include "model/XmlPuzzleFile.h"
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

// --- Tabs and line breaks in imported texts ---------------------------------------------------

// A .puz file of version 1.3, CAT / ABE / TEN, whose first across clue is the clue.
std::string puzWithTexts(const std::string &title, const std::string &author,
                         const std::string &copyright, const std::string &clue,
                         const std::string &notes)
{
    std::string file(52, '\0');
    file.replace(2, 12, std::string("ACROSS&DOWN\0", 12));
    file.replace(24, 4, std::string("1.3\0", 4));
    file[44] = file[45] = 3;
    file[46] = 6;
    file += "CATABETEN" + std::string(9, '-');
    file += title + '\0' + author + '\0' + copyright + '\0' + clue + '\0';
    for (int i = 1; i < 6; ++i)
        file += std::string("Clue\0", 5);
    return file + notes + '\0';
}

// A text puzzle of version 2 with the same grid; its notepad is the notes, line by line.
std::string textWithTexts(const std::string &title, const std::string &author,
                          const std::string &copyright, const std::string &clue,
                          const std::string &notes)
{
    return "<ACROSS PUZZLE V2>\n<TITLE>\n" + title + "\n<AUTHOR>\n" + author + "\n<COPYRIGHT>\n" +
           copyright + "\n<GRID>\nCAT\nABE\nTEN\n<ACROSS>\n" + clue +
           "\nB\nC\n<DOWN>\nD\nE\nF\n<NOTEPAD>\n" + notes + "\n";
}

// A puzzle XML document with the same grid; the notes are its description and its instructions.
std::string xmlWithTexts(const std::string &title, const std::string &author,
                         const std::string &copyright, const std::string &clue,
                         const std::string &notes)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><puzzles><rectangular-puzzle>"
                       "<metadata><title>" +
                       title + "</title><creator>" + author + "</creator><copyright>" + copyright +
                       "</copyright><description>" + notes +
                       "</description></metadata><instructions>" + notes +
                       "</instructions><crossword><grid width=\"3\" height=\"3\">";
    const std::string letters = "CATABETEN";
    for (int i = 0; i < 9; ++i)
        text += "<cell x=\"" + std::to_string(i % 3 + 1) + "\" y=\"" + std::to_string(i / 3 + 1) +
                "\" solution=\"" + letters.substr(static_cast<size_t>(i), 1) + "\"/>";
    return text +
           "</grid><word id=\"1\" x=\"1-3\" y=\"1\"/><clues><title>Across</title>"
           "<clue word=\"1\" number=\"1\">" +
           clue + "</clue></clues></crossword></rectangular-puzzle></puzzles>";
}

using MakeFile = std::string (*)(const std::string &, const std::string &, const std::string &,
                                 const std::string &, const std::string &);

enum class TextField
{
    Title,
    Author,
    Copyright,
    Clue,
    Notes,
    Instructions,
};

std::string fieldOf(const TGrid &grid, TextField field)
{
    switch (field) {
    case TextField::Title:
        return WideToUtf8(grid.Info.Title);
    case TextField::Author:
        return WideToUtf8(grid.Info.Author);
    case TextField::Copyright:
        return WideToUtf8(grid.Info.Copyright);
    case TextField::Clue:
        return grid.GetSquare(1, 1).Clue(wdAcross)->Text;
    case TextField::Notes:
        return WideToUtf8(grid.Info.Description);
    case TextField::Instructions:
        return WideToUtf8(grid.Info.Instructions);
    }
    return {};
}

// The file of the format with the text in the field and plain texts elsewhere.
std::string fileWithText(MakeFile make, TextField field, const std::string &text)
{
    const auto in = [&](TextField f, const char *plain) {
        return field == f ? text : std::string(plain);
    };
    const bool notes = field == TextField::Notes || field == TextField::Instructions;
    return make(in(TextField::Title, "Title"), in(TextField::Author, "Author"),
                in(TextField::Copyright, "Copyright"), in(TextField::Clue, "Clue"),
                notes ? text : "Notes");
}

TImportResult importFile(ImportRun &run, const std::string &name, const std::string &bytes,
                         const streams_test::ScratchFolder &folder)
{
    const std::string path = folder.File(name);
    if (name.ends_with(".puz"))
        return ImportPuzData(run.Target, {path, "", false}, bytes);
    if (name.ends_with(".txt"))
        return ImportTextData(run.Target, {path, "", false}, bytes);
    return ImportXmlPuzzleFile(run.Target, {folder.Write(name, bytes), "", false});
}

// A tab, a line break, or both, in a text of one line (title, author, copyright, a clue) become
// blanks that keep the words apart; in notes and instructions the line breaks stay and a tab is
// a blank. Nothing else of the text changes. A text puzzle's fields of one line are lines of the
// file, so only tabs reach them; its notepad's lines are joined with CR LF, and an XML document's
// line ends are LF, as XML reads them; an XML clue keeps its line breaks, as the program's own
// clues hold them. What the .puz and the XML writers write of the puzzle reads back the same.
TEST(ImportTidying, TabsAndLineBreaksAreBlanksInTextsOfOneLine)
{
    const struct
    {
        const char *Name;
        std::string Given;
        std::string OneLine;
        std::string Lines;     // as a file that keeps its line breaks gives them
        std::string CrLfLines; // as the text puzzle's notepad joins them
        std::string LfLines;   // as XML reads them
    } texts[] = {
        {"tabs", "Theme:\tFRUIT\tand\tNUTS", "Theme: FRUIT and NUTS", "Theme: FRUIT and NUTS",
         "Theme: FRUIT and NUTS", "Theme: FRUIT and NUTS"},
        {"CR LF", "Sunday\r\nPuzzle", "Sunday Puzzle", "Sunday\r\nPuzzle", "Sunday\r\nPuzzle",
         "Sunday\nPuzzle"},
        {"LF", "Sunday\nPuzzle", "Sunday Puzzle", "Sunday\nPuzzle", "Sunday\r\nPuzzle",
         "Sunday\nPuzzle"},
        {"tabs and a line break", "Theme:\tFRUIT\r\nand\tNUTS", "Theme: FRUIT and NUTS",
         "Theme: FRUIT\r\nand NUTS", "Theme: FRUIT\r\nand NUTS", "Theme: FRUIT\nand NUTS"},
    };
    enum class Expect
    {
        OneLine,
        Lines,
        CrLfLines,
        LfLines,
    };
    const struct
    {
        const char *File;
        MakeFile Make;
        TextField Field;
        Expect Form;
        bool TabsOnly; // a line break would end the field's line of the file
    } fields[] = {
        {"puzzle.puz", puzWithTexts, TextField::Title, Expect::OneLine, false},
        {"puzzle.puz", puzWithTexts, TextField::Author, Expect::OneLine, false},
        {"puzzle.puz", puzWithTexts, TextField::Copyright, Expect::OneLine, false},
        {"puzzle.puz", puzWithTexts, TextField::Clue, Expect::OneLine, false},
        {"puzzle.puz", puzWithTexts, TextField::Notes, Expect::Lines, false},
        {"puzzle.txt", textWithTexts, TextField::Title, Expect::OneLine, true},
        {"puzzle.txt", textWithTexts, TextField::Author, Expect::OneLine, true},
        {"puzzle.txt", textWithTexts, TextField::Copyright, Expect::OneLine, true},
        {"puzzle.txt", textWithTexts, TextField::Clue, Expect::OneLine, true},
        {"puzzle.txt", textWithTexts, TextField::Notes, Expect::CrLfLines, false},
        {"puzzle.xml", xmlWithTexts, TextField::Title, Expect::OneLine, false},
        {"puzzle.xml", xmlWithTexts, TextField::Author, Expect::OneLine, false},
        {"puzzle.xml", xmlWithTexts, TextField::Copyright, Expect::OneLine, false},
        {"puzzle.xml", xmlWithTexts, TextField::Clue, Expect::LfLines, false},
        {"puzzle.xml", xmlWithTexts, TextField::Notes, Expect::LfLines, false},
        {"puzzle.xml", xmlWithTexts, TextField::Instructions, Expect::LfLines, false},
    };
    streams_test::ScratchFolder folder;
    for (const auto &f : fields)
        for (const auto &t : texts) {
            if (f.TabsOnly && t.Given.find('\n') != std::string::npos)
                continue;
            SCOPED_TRACE(std::string(f.File) + " field " + std::to_string(int(f.Field)) + ", " +
                         t.Name);
            const std::string expected = f.Form == Expect::OneLine     ? t.OneLine
                                         : f.Form == Expect::Lines     ? t.Lines
                                         : f.Form == Expect::CrLfLines ? t.CrLfLines
                                                                       : t.LfLines;
            ImportRun run;
            run.Run([&] {
                return importFile(run, f.File, fileWithText(f.Make, f.Field, t.Given), folder);
            });
            ASSERT_FALSE(run.Refused) << run.Refusal;
            TGrid &grid = *run.Result.Grid;
            EXPECT_EQ(fieldOf(grid, f.Field), expected);
            if (std::string(f.File).ends_with(".puz")) {
                ImportRun again;
                again.Run([&] {
                    return ImportPuzData(again.Target, {"again.puz", "", false},
                                         BuildPuzFile(grid));
                });
                ASSERT_FALSE(again.Refused) << again.Refusal;
                EXPECT_EQ(fieldOf(*again.Result.Grid, f.Field), expected) << "the .puz written";
            }
            if (std::string(f.File).ends_with(".xml")) {
                ImportRun again;
                again.Run([&] {
                    return importFile(again, "again.xml", PuzzleXmlDocument(grid, false), folder);
                });
                ASSERT_FALSE(again.Refused) << again.Refusal;
                EXPECT_EQ(fieldOf(*again.Result.Grid, f.Field), expected) << "the XML written";
            }
        }
}

// --- Puzzles too large to be saved ------------------------------------------------------------

// A .puz file of the version ("1.3", or "2.0" for UTF-8 texts), side x side letters without
// blocks, whose clues are the clue text, the last one padded with "x" so that the file has the
// given size when one is given.
std::string puzOfClues(const char *version, int side, const std::string &clue, size_t size = 0)
{
    const size_t squares = static_cast<size_t>(side) * side;
    std::string file(52, '\0');
    file.replace(2, 12, std::string("ACROSS&DOWN\0", 12));
    file.replace(24, 4, std::string(version, 3) + '\0');
    file[44] = file[45] = static_cast<char>(side);
    file.replace(46, 2, std::string(1, static_cast<char>(2 * side)) + '\0');
    file += std::string(squares, 'A') + std::string(squares, '-');
    file += std::string("Big\0Author\0Copyright\0", 21);
    for (int i = 0; i < 2 * side; ++i)
        file += clue + (i + 1 < 2 * side ? std::string(1, '\0') : "");
    if (size > file.size() + 2)
        file += std::string(size - file.size() - 2, 'x');
    return file + '\0' + '\0'; // the last clue's end, then empty notes
}

// A puzzle XML document of side x side letters without blocks, every entry clued with the clue.
std::string xmlOfClues(int side, const std::string &clue)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><puzzles><rectangular-puzzle>"
                       "<crossword><grid width=\"" +
                       std::to_string(side) + "\" height=\"" + std::to_string(side) + "\">";
    for (int y = 1; y <= side; ++y)
        for (int x = 1; x <= side; ++x)
            text += "<cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                    "\" solution=\"A\"/>";
    text += "</grid>";
    for (int i = 1; i <= side; ++i)
        text += "<word id=\"" + std::to_string(i) + "\" x=\"1-" + std::to_string(side) + "\" y=\"" +
                std::to_string(i) + "\"/>";
    text += "<clues><title>Across</title>";
    for (int i = 1; i <= side; ++i)
        text += "<clue word=\"" + std::to_string(i) + "\" number=\"" + std::to_string(i) + "\">" +
                clue + "</clue>";
    return text + "</clues></crossword></rectangular-puzzle></puzzles>";
}

std::string repeated(const std::string &piece, size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Clues take more room in the program's files than in another program's: an emoji of four bytes
// in UTF-8 takes some 17 in a native rich clue, and "&" takes five in XML. A file that opens
// would then be one that no save could write; it is refused when it is opened instead, with the
// file named. The largest .puz of plain clues that is read at all is such a file too.
TEST(ImportBounds, APuzzleTooLargeToBeSavedIsRefusedWhenItOpens)
{
    const std::string emoji = "\xF0\x9F\x8D\x8E"; // U+1F34E
    const struct
    {
        const char *Name;
        const char *File;
        std::function<std::string()> Make;
        const char *SavedAs;
    } cases[] = {
        {"4 MB .puz 2.0 of emoji clues", "emoji.puz",
         [&] { return puzOfClues("2.0", 15, repeated(emoji, 4 * 1024 * 1024 / 4 / 30)); },
         "a Quorvane puzzle"},
        {"4 MB XML of emoji clues", "emoji.xml",
         [&] { return xmlOfClues(15, repeated(emoji, 4 * 1024 * 1024 / 4 / 15)); },
         "a Quorvane puzzle"},
        {"16.77 MB .puz of plain clues", "plain.puz",
         [] { return puzOfClues("1.3", 50, std::string(160000, 'p'), 16 * 1024 * 1024); },
         "a Quorvane puzzle"},
        {"4 MB .puz of \"&\" clues", "ampersands.puz",
         [] { return puzOfClues("1.3", 15, std::string(4 * 1024 * 1024 / 30, '&')); },
         "puzzle XML"},
    };
    streams_test::ScratchFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = folder.Write(c.File, c.Make());
        ASSERT_LE(std::filesystem::file_size(path), 16u * 1024 * 1024) << "a file that is read";
        ImportRun run;
        run.Run([&] {
            return TFormatRegistry::Program().ForFile(path)->Read(run.Target, {path, "", false});
        });
        const std::string start = "File Open: The puzzle in " + path +
                                  " is too large to be kept: saved as " + c.SavedAs +
                                  " it would take ";
        EXPECT_EQ(run.Message().substr(0, start.size()), start) << run.Message();
        EXPECT_TRUE(run.Message().ends_with(" bytes, and such a file may hold at most 16777216."))
            << run.Message();
        EXPECT_TRUE(run.Target.Windows.empty()) << "the window opened for it is gone";
    }
}

// Just below those sizes the puzzle opens, and both of its saves write files that open again.
TEST(ImportBounds, ALargePuzzleThatOpensSavesInBothForms)
{
    const std::string emoji = "\xF0\x9F\x8D\x8E";
    streams_test::ScratchFolder folder;
    ImportRun run;
    const std::string bytes = puzOfClues("2.0", 15, repeated(emoji, 3 * 1024 * 1024 / 4 / 30));
    run.Run([&] { return ImportPuzData(run.Target, {"emoji.puz", "", false}, bytes); });
    ASSERT_FALSE(run.Refused) << run.Refusal;
    TGrid &grid = *run.Result.Grid;
    const std::string native = folder.File("emoji.qvn");
    ASSERT_NO_THROW(SaveNativePuzzle(grid, native, false));
    FakeMain main;
    TGridHost host;
    const std::unique_ptr<TGrid> again = LoadNativePuzzleFile(native, {}, main, host, nullptr);
    EXPECT_EQ(again->GetSquare(1, 1).Clue(wdAcross)->Text,
              grid.GetSquare(1, 1).Clue(wdAcross)->Text);
    std::string xml;
    ASSERT_NO_THROW(xml = PuzzleXmlDocument(grid, false));
    EXPECT_LE(xml.size(), MaxXmlPuzzleFileSize);
}

// The bytes of the native file of the grid, numbered as a save numbers it.
size_t nativeBytes(TGrid &grid)
{
    grid.Renumber();
    return NativeFileBytes(grid).size();
}

// The bytes of the native file of the puzzle that the grid's puzzle XML opens as.
size_t reopenedBytes(TGrid &grid)
{
    TNativeFileCopy copy(grid);
    return MeasurePuzzleXml(copy.Grid()).Reopened;
}

// Every letter, then every clue's text as it is kept, mark-up and all.
std::vector<std::string> lettersAndClues(const TGrid &grid)
{
    std::vector<std::string> texts;
    for (int i = 0; i < grid.SquareCount(); ++i)
        texts.push_back(std::string(1, grid.SquareAtIndex(i).Letter));
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (const TClue *clue = grid.SquareAtIndex(i).Clue(d))
                texts.push_back(clue->Text);
    return texts;
}

// A puzzle opened from puzzle XML keeps a few bytes more than the one saved (an empty alphabet
// reads as the letters A to Z, a clue without an enumeration gets its answer's length), so the
// XML save measures what the document opens as, as the opening does. The clues of an opened .puz
// are lengthened with emoji (17 bytes each in a native file, 4 in XML) to where its document opens
// as a native file of exactly the largest size: it opens again as the same puzzle. One letter
// more, and the save and the opening both refuse it, naming the same size.
TEST(ImportBounds, PuzzleXmlOfAPuzzleAtTheBoundOpensAgainAsTheSamePuzzle)
{
    const std::string emoji = "\xF0\x9F\x8D\x8E";
    const auto limit = static_cast<size_t>(MaxNativeFileBytes);
    ImportRun run;
    run.Run([&] {
        return ImportPuzData(run.Target, {"emoji.puz", "", false}, puzOfClues("2.0", 50, emoji));
    });
    ASSERT_FALSE(run.Refused) << run.Refusal;
    TGrid &grid = *run.Result.Grid;
    // The growth depends on the grid and its clues, not on their lengths.
    const size_t growth = reopenedBytes(grid) - nativeBytes(grid);
    const std::string clue = repeated(emoji, 9846);
    TClue &first = *grid.SquareAtIndex(0).Clue(wdAcross);
    SetWideClueText(grid, first, Utf8ToWide(clue));
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (TClue *other = grid.SquareAtIndex(i).Clue(d))
                other->Text = first.Text;
    const size_t start = nativeBytes(grid);
    ASSERT_LT(start + growth, limit) << "100 clues of 9,846 emoji save as XML that opens again";
    const auto lengthen = [&](size_t letters) {
        SetWideClueText(grid, first, Utf8ToWide(clue + std::string(letters, 'x')));
    };
    lengthen(limit - growth - start);
    ASSERT_EQ(nativeBytes(grid), limit - growth) << "a letter x takes one byte";

    streams_test::ScratchFolder folder;
    std::string xml;
    ASSERT_NO_THROW(xml = PuzzleXmlDocument(grid, false));
    ImportRun again;
    again.Run([&] { return importFile(again, "again.xml", xml, folder); });
    ASSERT_FALSE(again.Refused) << again.Refusal;
    EXPECT_EQ(nativeBytes(*again.Result.Grid), limit);
    EXPECT_TRUE(lettersAndClues(*again.Result.Grid) == lettersAndClues(grid));

    lengthen(limit - growth - start + 1);
    const std::string over = std::to_string(limit + 1) + " bytes";
    try {
        PuzzleXmlDocument(grid, false);
        ADD_FAILURE() << "the XML save of a puzzle that would open one byte over is refused";
    } catch (const ESaveRefused &error) {
        EXPECT_NE(std::string(error.what()).find(over), std::string::npos) << error.what();
    }
    try {
        RequireImportSaves(grid, "over.puz");
        ADD_FAILURE() << "a puzzle whose XML would open one byte over does not open";
    } catch (const ECaptionedError &error) {
        EXPECT_NE(std::string(error.what()).find(over), std::string::npos) << error.what();
    }
}

} // namespace
