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
#include "common/RtfReader.h"
#include "common/RtfWriter.h"
#include "common/Stream.h"
#include "formats/CmoImport.h"
#include "formats/ExportSettings.h"
#include "formats/FormatRegistry.h"
#include "formats/PuzImport.h"
#include "formats/PuzzleFileExport.h"
#include "formats/TextImport.h"
#include "formats/XmlImport.h"
#include "formats/XmlPuzzleSave.h"
#include "formats/XwdImport.h"
#include "model/NativeFileCopy.h"
#include "model/WideClueText.h"
#include "model/XmlPuzzleFile.h"
#include "tests/common/ScratchFolder.h"
#include "tests/model/XmlTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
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
// characters in its titles: the .puz writer writes them as its reader gives them back. The notes'
// line breaks, whatever their kind, end the lines with CR LF in the file, as in the files of the
// Windows programs that read it, and come back as the line feeds of the notes editor.
TEST(ImportTidying, ThePuzWriterWritesTitlesAsTheyReadBack)
{
    GridFixture typed({"CAT", "ABE", "TEN"});
    typed.Grid->Info.Title = u"\tSun\x01"
                             u"day \x7F";
    typed.Grid->Info.Description = u"\r\nFirst line\nsecond\x02 line \rthird\x2029line\r\n";
    const std::string written = BuildPuzFile(*typed.Grid);
    EXPECT_NE(written.find(std::string("\0First line\r\nsecond line \r\nthird\r\nline\0", 39)),
              std::string::npos);
    ImportRun run;
    run.Run([&] { return ImportPuzData(run.Target, {"typed.puz", "", false}, written); });
    ASSERT_FALSE(run.Refused) << run.Refusal;
    EXPECT_EQ(run.Result.Grid->Info.Title, u"Sunday");
    EXPECT_EQ(run.Result.Grid->Info.Description, u"First line\nsecond line \nthird\nline");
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

// A .puz file of version 1.3, or 2.0 for UTF-8 texts, CAT / ABE / TEN, whose first across clue is
// the clue.
template <bool Utf8>
std::string puzWithTexts(const std::string &title, const std::string &author,
                         const std::string &copyright, const std::string &clue,
                         const std::string &notes)
{
    std::string file(52, '\0');
    file.replace(2, 12, std::string("ACROSS&DOWN\0", 12));
    file.replace(24, 4, std::string(Utf8 ? "2.0" : "1.3") + '\0');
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

// A Crossword Maestro file with the same grid; the notes are its description.
std::string cmoWithTexts(const std::string &title, const std::string &author,
                         const std::string &copyright, const std::string &clue,
                         const std::string &notes)
{
    std::string file;
    const auto put = [&](const std::string &text) {
        file += static_cast<char>(text.size());
        file += text;
    };
    put("Crossword Maestro");
    for (const std::string &text : {std::string(), title, copyright, author, notes, std::string(),
                                    std::string(), std::string()})
        put(text);
    file += std::string(24, '\0');
    std::string size(16, '\0');
    size[0] = size[4] = 3;
    file += size;
    for (const char letter : std::string("CATABETEN")) {
        std::string cell(34, '\0');
        cell[4] = 1; // the square is part of the grid
        cell[16] = letter;
        file += cell;
        put("");
    }
    for (int i = 0; i < 6; ++i) {
        put(i == 0 ? clue : "Clue");
        file += std::string(12, '\0');
        put("");
        put("");
        put("");
    }
    return file;
}

// A Crossdown record with the same grid, which holds no title, copyright or notes.
std::string xwdWithTexts(const std::string &, const std::string &author, const std::string &,
                         const std::string &clue, const std::string &)
{
    std::string file(17817, '\0');
    file[0] = 3;
    const std::string letters = "CATABETEN";
    for (int i = 0; i < 9; ++i)
        file[static_cast<size_t>(2 + 23 * (i % 3) + i / 3)] = letters[static_cast<size_t>(i)];
    const auto put = [&](size_t offset, const std::string &text) {
        file[offset] = static_cast<char>(text.size());
        file.replace(offset + 1, text.size(), text);
    };
    for (size_t i = 0; i < 6; ++i)
        put(3176 + 81 * i, i == 0 ? clue : "Clue");
    put(17756, author);
    return file;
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
    if (name.ends_with(".cmo"))
        return ImportCmoData(run.Target, {path, "", false}, bytes);
    if (name.ends_with(".xwd"))
        return ImportXwdData(run.Target, {path, "", false}, bytes);
    return ImportXmlPuzzleFile(run.Target, {folder.Write(name, bytes), "", false});
}

// How a file spells its texts: the 8-bit files in the Windows code page, a .puz of version 2.0 in
// UTF-8, and puzzle XML in UTF-8 with a character reference where XML 1.0 has no character.
enum class Spelling
{
    Ansi,
    Utf8,
    Xml,
};

// The text as the file spells it; none where the file cannot hold it.
std::optional<std::string> spelled(const std::u16string &text, Spelling spelling)
{
    if (spelling == Spelling::Utf8)
        return WideToUtf8(text);
    std::string bytes;
    for (const char16_t c : text) {
        if (spelling == Spelling::Ansi && c >= 0x80)
            return std::nullopt;
        if (spelling == Spelling::Xml && (c == u'\r' || c == u'\v' || c == u'\f'))
            bytes += "&#" + std::to_string(int(c)) + ";";
        else
            bytes += WideToUtf8(std::u16string(1, c));
    }
    return bytes;
}

// Every line break (IsLineBreak) and a tab in a text of one line (title, author, copyright, a clue)
// become blanks that keep the words apart; in notes and instructions each line break is a line
// feed, and a tab a blank. Nothing else of the text changes: the byte 0x85 of an 8-bit file is its
// code page's ellipsis, no line break. A text puzzle's fields of one line are lines of the file,
// where a CR or LF would end the field. An XML clue keeps its line breaks, as the program's clues
// hold them, each as a line feed. What the .puz and the XML writers write of the puzzle reads back
// the same, and xmllint reads the XML.
TEST(ImportTidying, LineBreaksAreBlanksInTextsOfOneLineAndLineFeedsInNotes)
{
    const struct
    {
        const char *Name;
        std::u16string Given;
        std::string OneLine;
        std::string Lines;
    } texts[] = {
        {"tabs", u"Theme:\tFRUIT\tand\tNUTS", "Theme: FRUIT and NUTS", "Theme: FRUIT and NUTS"},
        {"CR LF", u"Sunday\r\nPuzzle", "Sunday Puzzle", "Sunday\nPuzzle"},
        {"CR", u"Sunday\rPuzzle", "Sunday Puzzle", "Sunday\nPuzzle"},
        {"LF", u"Sunday\nPuzzle", "Sunday Puzzle", "Sunday\nPuzzle"},
        {"VT", u"Sunday\vPuzzle", "Sunday Puzzle", "Sunday\nPuzzle"},
        {"FF", u"Sunday\fPuzzle", "Sunday Puzzle", "Sunday\nPuzzle"},
        {"NEL", u"Sunday\x85Puzzle", "Sunday Puzzle", "Sunday\nPuzzle"},
        {"LS", u"Sunday\x2028Puzzle", "Sunday Puzzle", "Sunday\nPuzzle"},
        {"PS", u"Sunday\x2029Puzzle", "Sunday Puzzle", "Sunday\nPuzzle"},
        {"two line breaks", u"Sunday\r\n\x2029Puzzle", "Sunday  Puzzle", "Sunday\n\nPuzzle"},
        {"tabs and a line break", u"Theme:\tFRUIT\r\nand\tNUTS", "Theme: FRUIT and NUTS",
         "Theme: FRUIT\nand NUTS"},
    };
    enum class Expect
    {
        OneLine,
        Lines,
    };
    const struct
    {
        const char *File;
        MakeFile Make;
        Spelling Spells;
        std::vector<TextField> OneLine;
        std::vector<TextField> Lines;
    } files[] = {
        {"puzzle.puz",
         puzWithTexts<false>,
         Spelling::Ansi,
         {TextField::Title, TextField::Author, TextField::Copyright, TextField::Clue},
         {TextField::Notes}},
        {"utf8.puz",
         puzWithTexts<true>,
         Spelling::Utf8,
         {TextField::Title, TextField::Author, TextField::Copyright, TextField::Clue},
         {TextField::Notes}},
        {"puzzle.txt",
         textWithTexts,
         Spelling::Ansi,
         {TextField::Title, TextField::Author, TextField::Copyright, TextField::Clue},
         {TextField::Notes}},
        {"puzzle.xml",
         xmlWithTexts,
         Spelling::Xml,
         {TextField::Title, TextField::Author, TextField::Copyright},
         {TextField::Clue, TextField::Notes, TextField::Instructions}},
        {"puzzle.cmo",
         cmoWithTexts,
         Spelling::Ansi,
         {TextField::Title, TextField::Author, TextField::Copyright, TextField::Clue},
         {TextField::Notes}},
        {"puzzle.xwd", xwdWithTexts, Spelling::Ansi, {TextField::Author, TextField::Clue}, {}},
    };
    streams_test::ScratchFolder folder;
    const auto check = [&](const auto &file, TextField field, const std::string &given,
                           const std::string &expected) {
        ImportRun run;
        run.Run([&] {
            return importFile(run, file.File, fileWithText(file.Make, field, given), folder);
        });
        ASSERT_FALSE(run.Refused) << run.Refusal;
        TGrid &grid = *run.Result.Grid;
        EXPECT_EQ(fieldOf(grid, field), expected);
        if (std::string(file.File).ends_with(".puz")) {
            ImportRun again;
            again.Run([&] {
                return ImportPuzData(again.Target, {"again.puz", "", false}, BuildPuzFile(grid));
            });
            ASSERT_FALSE(again.Refused) << again.Refusal;
            EXPECT_EQ(fieldOf(*again.Result.Grid, field), expected) << "the .puz written";
        }
        if (std::string(file.File).ends_with(".xml")) {
            const std::string written = PuzzleXmlDocument(grid, "saved.xml", false);
            EXPECT_EQ(xml_test::RunXmlLint(written).Status, 0) << written;
            ImportRun again;
            again.Run([&] { return importFile(again, "again.xml", written, folder); });
            ASSERT_FALSE(again.Refused) << again.Refusal;
            EXPECT_EQ(fieldOf(*again.Result.Grid, field), expected) << "the XML written";
        }
    };
    for (const auto &file : files)
        for (const auto &text : texts)
            for (const Expect form : {Expect::OneLine, Expect::Lines})
                for (const TextField field : form == Expect::OneLine ? file.OneLine : file.Lines) {
                    const std::optional<std::string> given = spelled(text.Given, file.Spells);
                    const bool lineOfTheFile =
                        std::string(file.File).ends_with(".txt") && form == Expect::OneLine;
                    if (!given ||
                        (lineOfTheFile && given->find_first_of("\r\n") != std::string::npos))
                        continue;
                    SCOPED_TRACE(std::string(file.File) + " field " + std::to_string(int(field)) +
                                 ", " + text.Name);
                    check(file, field, *given, form == Expect::OneLine ? text.OneLine : text.Lines);
                }
    // In 8-bit text the byte of NEL is a character of the code page.
    for (const auto &file : files)
        if (file.Spells == Spelling::Ansi && !file.OneLine.empty()) {
            SCOPED_TRACE(std::string(file.File) + ", byte 0x85");
            check(file, file.OneLine.front(), "Sunday\x85Puzzle",
                  file.OneLine.front() == TextField::Clue ? "Sunday\x85Puzzle"
                                                          : "Sunday\xE2\x80\xA6Puzzle");
        }
}

// An XML clue with a character that no character set holds is rich text, whose paragraph keeps
// each line break of the clue as a line break of its own.
TEST(ImportTidying, AnXmlClueOfRichTextKeepsItsLineBreaks)
{
    streams_test::ScratchFolder folder;
    for (const char *lineBreak : {"&#13;&#10;", "&#13;", "\n", "&#11;", "&#12;", "\xC2\x85",
                                  "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
        SCOPED_TRACE(lineBreak);
        ImportRun run;
        run.Run([&] {
            return importFile(run, "rich.xml",
                              fileWithText(xmlWithTexts, TextField::Clue,
                                           std::string("Sunday") + lineBreak + "\xF0\x9F\x98\x80"),
                              folder);
        });
        ASSERT_FALSE(run.Refused) << run.Refusal;
        const TGrid &grid = *run.Result.Grid;
        const TClue &clue = *grid.GetSquare(1, 1).Clue(wdAcross);
        EXPECT_FALSE(clue.PlainText);
        EXPECT_EQ(RichTextToPlainText(ReadClueMarkup(grid.RtfFontList(), clue.Text)),
                  u"Sunday\r\n\U0001F600");
    }
}

// A metadata pair of an XML document is one line of the native file: a line break in its value is
// a blank, and the pair comes back whole from a native save as from an XML save.
TEST(ImportTidying, AnXmlMetadataPairIsOneLine)
{
    streams_test::ScratchFolder folder;
    for (const char *lineBreak : {"&#13;&#10;", "&#13;", "\n", "&#11;", "&#12;", "\xC2\x85",
                                  "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
        SCOPED_TRACE(lineBreak);
        std::string document = xmlWithTexts("Title", "Author", "Copyright", "Clue", "Notes");
        document.insert(document.find("</metadata>"), std::string("<rights>Some") + lineBreak +
                                                          "rights</rights><source>The" + lineBreak +
                                                          "paper</source>");
        ImportRun run;
        run.Run([&] { return importFile(run, "metadata.xml", document, folder); });
        ASSERT_FALSE(run.Refused) << run.Refusal;
        TGrid &grid = *run.Result.Grid;
        const std::vector<std::u16string> metadata = {u"rights=Some rights"};
        const std::vector<std::u16string> custom = {u"source=The paper"};
        EXPECT_EQ(grid.Info.Metadata, metadata);
        EXPECT_EQ(grid.Info.CustomMetadata, custom);

        const std::string native = folder.File("metadata.qvn");
        SaveNativePuzzle(grid, native, false);
        FakeMain main;
        TGridHost host;
        const std::unique_ptr<TGrid> again = LoadNativePuzzleFile(native, {}, main, host, nullptr);
        EXPECT_EQ(again->Info.Metadata, metadata) << "the native file";
        EXPECT_EQ(again->Info.CustomMetadata, custom) << "the native file";
        ImportRun xml;
        xml.Run([&] {
            return importFile(xml, "again.xml", PuzzleXmlDocument(grid, "saved.xml", false),
                              folder);
        });
        ASSERT_FALSE(xml.Refused) << xml.Refusal;
        EXPECT_EQ(xml.Result.Grid->Info.Metadata, metadata) << "the XML written";
        EXPECT_EQ(xml.Result.Grid->Info.CustomMetadata, custom) << "the XML written";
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
    ASSERT_NO_THROW(xml = PuzzleXmlDocument(grid, "saved.xml", false));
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
    ASSERT_NO_THROW(xml = PuzzleXmlDocument(grid, "saved.xml", false));
    ImportRun again;
    again.Run([&] { return importFile(again, "again.xml", xml, folder); });
    ASSERT_FALSE(again.Refused) << again.Refusal;
    EXPECT_EQ(nativeBytes(*again.Result.Grid), limit);
    EXPECT_TRUE(lettersAndClues(*again.Result.Grid) == lettersAndClues(grid));

    lengthen(limit - growth - start + 1);
    const std::string over = std::to_string(limit + 1) + " bytes";
    try {
        PuzzleXmlDocument(grid, "saved.xml", false);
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

// A 50 x 50 puzzle whose first `clues` entries are clued, none with an enumeration: 100 entries
// of 50 letters, or entries of two letters between blocks.
std::unique_ptr<GridFixture> puzzleOfUnenumeratedClues(size_t clues)
{
    const std::string row = clues <= 100 ? std::string(50, 'A')
                                         : "AA#AA#AA#AA#AA#AA#AA#AA#AA#AA#"
                                           "AA#AA#AA#AA#AA#AA#AA";
    auto f = std::make_unique<GridFixture>(std::vector<std::string>(50, row));
    size_t clued = 0;
    for (const TWordDirection d : {wdAcross, wdDown})
        for (int i = 0; i < f->Grid->SquareCount() && clued < clues; ++i)
            if (f->Grid->SquareAtIndex(i).HasEntry(d)) {
                f->Grid->SquareAtIndex(i).GetOrCreateClue(d).Text = "Clue";
                ++clued;
            }
    EXPECT_EQ(clued, clues);
    return f;
}

// The bytes its puzzle XML takes more when the document has been opened: the reader gives each
// clue its answer's length as the enumeration and an empty alphabet the letters A to Z (and takes
// the system colours, written as black, for black, which is left out). Measured on the small
// document, by the Open itself.
size_t reopeningGrowth(TGrid &grid, const streams_test::ScratchFolder &folder)
{
    const std::string written = WritePuzzleXml(grid).Text;
    ImportRun run;
    run.Run([&] { return importFile(run, "small.xml", written, folder); });
    EXPECT_FALSE(run.Refused) << run.Refusal;
    return run.Refused ? 0 : WritePuzzleXml(*run.Result.Grid).Text.size() - written.size();
}

// Every clue the same length but the first, which is shorter by what the document would take more
// than the given bytes.
void fillToDocumentSize(TGrid &grid, size_t bytes)
{
    std::vector<TClue *> clues;
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (TClue *clue = grid.SquareAtIndex(i).Clue(d))
                clues.push_back(clue);
    for (TClue *clue : clues)
        clue->Text = "c";
    const size_t small = WritePuzzleXml(grid).Text.size();
    const size_t each = (bytes - small + clues.size() - 1) / clues.size() + 1;
    for (TClue *clue : clues)
        clue->Text = std::string(each, 'c');
    const size_t over = small + clues.size() * (each - 1) - bytes;
    clues.front()->Text = std::string(each - over, 'c');
}

// What File > Open says of a document is what its save says: a document the program writes opens
// again, and one that would not open is refused at the save, with the size it would take and the
// file on the disk unchanged. At the band's edges: a document that grows, when it is opened, by
// the enumerations its clues lacked to just the largest size, and one a byte larger; with 100
// such clues one at the largest size itself, with 688 one 5,000 bytes under it.
TEST(ImportBounds, APuzzleXmlSaveRefusesWhatItsOpenRefuses)
{
    const size_t bound = MaxXmlPuzzleFileSize;
    streams_test::ScratchFolder folder;
    for (const size_t clues : {size_t(100), size_t(688)}) {
        const std::unique_ptr<GridFixture> f = puzzleOfUnenumeratedClues(clues);
        TGrid &grid = *f->Grid;
        const size_t growth = reopeningGrowth(grid, folder);
        ASSERT_GE(growth, 10 * clues) << "each clue gains an enumeration";
        const struct
        {
            size_t Bytes;
            bool Opens;
        } cases[] = {
            {bound - growth, true},
            {bound - growth + 1, false},
            {clues == 100 ? bound : bound - 5000, false},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::to_string(clues) + " clues, a document of " +
                         std::to_string(c.Bytes) + " bytes");
            fillToDocumentSize(grid, c.Bytes);
            const std::string document = WritePuzzleXml(grid).Text;
            ASSERT_EQ(document.size(), c.Bytes);
            ImportRun open;
            open.Run([&] { return importFile(open, "written.xml", document, folder); });
            EXPECT_EQ(!open.Refused, c.Opens) << open.Refusal;

            try {
                const std::string saved = PuzzleXmlDocument(grid, folder.File("saved.xml"), false);
                EXPECT_TRUE(c.Opens) << "saved, but File > Open refuses it: " << open.Refusal;
                EXPECT_TRUE(saved == document) << "the save writes what opens";
            } catch (const ESaveRefused &error) {
                EXPECT_FALSE(c.Opens) << error.what();
                const std::string size =
                    "saved as puzzle XML it would take " + std::to_string(c.Bytes + growth) +
                    " bytes, and such a file may hold at most " + std::to_string(bound);
                EXPECT_NE(open.Refusal.find(size), std::string::npos) << open.Refusal;
                EXPECT_NE(std::string(error.what()).find(size), std::string::npos) << error.what();
            }
        }
        // The export writes through the same save, and leaves the file it would replace.
        const std::string path = folder.Write("exported.xml", "old contents");
        const TPuzzleFormat &xml = *TFormatRegistry::Program().ForFile(path);
        EXPECT_THROW(xml.Write(grid, {}, path), ESaveRefused);
        EXPECT_EQ(streams_test::ReadWholeFile(path), "old contents");
    }
}

} // namespace
