// The .puz importer against the real files in the test data: every file opens with what its
// bytes hold, or is refused with the importer's own message.
#include "formats/PuzImport.h"

#include "ImportTestTarget.h"
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "platform/ScriptedMessageBoxes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>

namespace {

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> puzFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(QV_TESTDATA_DIR "/puz"))
        if (entry.path().extension() == ".puz")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// What a file holds, by a walk of its bytes that knows only the published layout: the header
// fields, the two grids, the strings and the tagged sections after them.
struct PuzBytes
{
    bool Readable = false; // the magic found and a version the program reads (1 or 2)
    bool Utf8 = false;     // version 2 writes its texts in UTF-8
    int Width = 0;
    int Height = 0;
    int ClueCount = 0;
    bool Locked = false;
    std::string Solution;
    std::vector<std::string> Strings; // title, author, copyright, the clues, the notes
    std::map<std::string, std::string> Sections;
};

PuzBytes walkPuz(const std::string &file)
{
    PuzBytes p;
    // Bytes in front of the header are passed over, as other readers do.
    const size_t magic = file.find(std::string("ACROSS&DOWN\0", 12));
    if (magic == std::string::npos || magic < 2)
        return p;
    const std::string d = file.substr(magic - 2);
    p.Readable = d.size() >= 52 && (d[24] == '1' || d[24] == '2');
    p.Utf8 = d[24] == '2';
    if (!p.Readable)
        return p;
    const auto u8 = [&d](size_t i) { return static_cast<uint8_t>(d[i]); };
    p.Width = u8(44);
    p.Height = u8(45);
    p.ClueCount = u8(46) | u8(47) << 8;
    p.Locked = (u8(50) & 6) != 0;
    const size_t cells = static_cast<size_t>(p.Width) * p.Height;
    p.Solution = d.substr(52, cells);
    size_t at = 52 + 2 * cells;
    for (int i = 0; i < p.ClueCount + 4 && at < d.size(); ++i) {
        const size_t nul = d.find('\0', at);
        p.Strings.push_back(d.substr(at, nul - at));
        at = nul == std::string::npos ? d.size() : nul + 1;
    }
    while (at + 8 <= d.size()) {
        const size_t length = u8(at + 4) | u8(at + 5) << 8;
        p.Sections[d.substr(at, 4)] = d.substr(at + 8, length);
        at += 8 + length + 1;
    }
    return p;
}

std::string trim(const std::string &s)
{
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Latin-1 widening: the test files' texts use no byte that the ANSI code page maps elsewhere.
std::u16string widened(const std::string &s)
{
    std::u16string wide;
    for (const char c : s)
        wide += static_cast<char16_t>(static_cast<uint8_t>(c));
    return wide;
}

// The rebus texts of the RTBL table by key.
std::map<int, std::string> rebusTable(const std::string &table)
{
    std::map<int, std::string> entries;
    size_t at = 0;
    while (at < table.size()) {
        const size_t end = std::min(table.find(';', at), table.size());
        const std::string entry = table.substr(at, end - at);
        const size_t colon = entry.find(':');
        if (colon != std::string::npos)
            entries[std::stoi(entry.substr(0, colon))] = entry.substr(colon + 1);
        at = end + 1;
    }
    return entries;
}

struct Imported : ImportRun
{
    Imported(const std::string &data, bool ctrl = false, const std::string &name = "test.puz")
    {
        Run([&] { return ImportPuzData(Target, {name, "", ctrl}, data); });
    }
    TGrid &Grid() { return *Result.Grid; }
};

void expectGridOfFile(TGrid &g, const PuzBytes &p, const std::string &name)
{
    ASSERT_EQ(g.Width(), p.Width) << name;
    ASSERT_EQ(g.Height(), p.Height) << name;
    for (int i = 0; i < g.SquareCount(); ++i) {
        const TSquare &s = g.SquareAtIndex(i);
        const char c = p.Solution[i];
        if (c == '.')
            EXPECT_EQ(s.SquareType, stBlock) << name << " square " << i;
        else if (c == ':')
            EXPECT_EQ(s.SquareType, stVoid) << name << " square " << i;
        else
            EXPECT_EQ(s.Letter, p.Locked ? '?' : c) << name << " square " << i;
    }
}

// The clues in the file's order: square by square, the across clue before the down clue.
std::vector<const TClue *> cluesInFileOrder(TGrid &g)
{
    std::vector<const TClue *> clues;
    for (int i = 0; i < g.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (const TClue *clue = g.SquareAtIndex(i).Clue(d))
                clues.push_back(clue);
    return clues;
}

// A clue as the file writes it: version 1 in the bytes the program keeps, version 2 in UTF-8,
// every character of which the user reads in the clue.
std::string clueAsWritten(const TGrid &g, const PuzBytes &p, const TClue &clue)
{
    return p.Utf8 ? g.ClueTextLine(clue) : clue.Text;
}

std::u16string wideText(const PuzBytes &p, const std::string &text)
{
    return p.Utf8 ? Utf8ToWide(text) : widened(text);
}

void expectCluesOfFile(TGrid &g, const PuzBytes &p, const std::string &name)
{
    const std::vector<const TClue *> clues = cluesInFileOrder(g);
    ASSERT_EQ(static_cast<int>(clues.size()), p.ClueCount) << name;
    EXPECT_EQ(g.TotalWordCount(false), p.ClueCount) << name;
    for (size_t i = 0; i < clues.size(); ++i) {
        const std::string &text = p.Strings[3 + i];
        const std::string written = clueAsWritten(g, p, *clues[i]);
        const std::string joined =
            clues[i]->Format.empty() ? written : written + " (" + clues[i]->Format + ")";
        EXPECT_TRUE(joined == text || written == text) << name << ": " << text;
    }
}

// The notes of a file, their CR LF line ends as the line feeds with which the program keeps a
// text's lines.
std::u16string notesOfFile(const PuzBytes &p)
{
    std::u16string notes = wideText(p, trim(p.Strings.back()));
    for (size_t at = notes.find(u"\r\n"); at != std::u16string::npos; at = notes.find(u"\r\n", at))
        notes.erase(at, 1);
    return notes;
}

void expectSectionsOfFile(TGrid &g, const PuzBytes &p, const std::string &name)
{
    const bool hasNotes = static_cast<int>(p.Strings.size()) == p.ClueCount + 4;
    EXPECT_EQ(g.Info.Description, hasNotes ? notesOfFile(p) : u"") << name;
    const auto gext = p.Sections.find("GEXT");
    int circles = 0;
    for (int i = 0; i < g.SquareCount(); ++i) {
        const bool circled = gext != p.Sections.end() && (gext->second[i] & 0x80) != 0;
        EXPECT_EQ(g.SquareAtIndex(i).Circle != 0, circled) << name << " square " << i;
        circles += circled;
    }
    const auto grbs = p.Sections.find("GRBS");
    const auto rtbl = p.Sections.find("RTBL");
    const std::map<int, std::string> table =
        rtbl == p.Sections.end() ? std::map<int, std::string>{} : rebusTable(rtbl->second);
    int rebusSquares = 0;
    for (int i = 0; i < g.SquareCount(); ++i) {
        const int key = grbs == p.Sections.end() ? 0 : static_cast<uint8_t>(grbs->second[i]);
        const auto entry = table.find(key - 1);
        const std::string expected = key == 0 || entry == table.end() ? "" : entry->second;
        EXPECT_EQ(g.SquareAtIndex(i).EntryText, expected) << name << " square " << i;
        rebusSquares += !expected.empty();
    }
    std::cout << name << ": " << p.Width << "x" << p.Height << ", " << p.ClueCount << " clues, "
              << circles << " circles, " << rebusSquares << " rebus squares\n";
}

TEST(PuzImport, EveryTestFileOpensWithWhatItsBytesHoldOrIsRefused)
{
    int opened = 0;
    int refused = 0;
    for (const auto &path : puzFiles()) {
        const std::string name = path.filename().string();
        const std::string data = readFile(path);
        const PuzBytes p = walkPuz(data);
        Imported imported(data, false, path.string());
        EXPECT_FALSE(imported.Target.Importing) << name;
        if (!p.Readable) {
            EXPECT_TRUE(imported.Refused) << name;
            EXPECT_EQ(imported.Messages(),
                      std::vector<std::string>{"File Open: File is not an Across v1 file"})
                << name;
            EXPECT_TRUE(imported.Target.Windows.empty()) << name;
            ++refused;
            continue;
        }
        ASSERT_FALSE(imported.Refused) << name;
        EXPECT_EQ(imported.Messages(),
                  p.Locked ? std::vector<std::string>{"File Open: The solution to this puzzle is "
                                                      "restricted"}
                           : std::vector<std::string>{})
            << name;
        TGrid &g = imported.Grid();
        EXPECT_EQ(g.FileName, path.string());
        ASSERT_EQ(p.Strings[0].find("Note:"), std::string::npos) << name;
        EXPECT_EQ(g.Info.Title, wideText(p, trim(p.Strings[0]))) << name;
        EXPECT_EQ(g.Info.Author, wideText(p, trim(p.Strings[1]))) << name;
        EXPECT_EQ(g.Info.Copyright, wideText(p, trim(p.Strings[2]))) << name;
        expectGridOfFile(g, p, name);
        expectCluesOfFile(g, p, name);
        expectSectionsOfFile(g, p, name);
        ++opened;
    }
    // Only the damaged file, which has no header at all.
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(opened, 13);
}

TEST(PuzImport, LoadingLeavesNothingToUndo)
{
    Imported imported(readFile(QV_TESTDATA_DIR "/puz/nyt_rebus_with_notes_and_shape.puz"));
    TGrid &g = imported.Grid();
    EXPECT_NE(imported.Target.LastMain().LastStatus().find(" words"), std::string::npos);
    EXPECT_EQ(g.History().Count(), 0);
    EXPECT_TRUE(g.History().Recording);
    const std::string before = g.GetSolutionString();
    const int blocks = g.CountBlocks();
    g.Undo();
    EXPECT_EQ(g.GetSolutionString(), before);
    EXPECT_EQ(g.CountBlocks(), blocks);
    EXPECT_EQ(g.Numbering.Scheme, nsStandard);
    EXPECT_EQ(g.Kind, pkCrossword);
}

TEST(PuzImport, ScrambledFileAndCtrlHideEveryLetter)
{
    const std::string locked = readFile(QV_TESTDATA_DIR "/puz/nyt_locked.puz");
    const std::string plain = readFile(QV_TESTDATA_DIR "/puz/nyt_partlyfilled.puz");
    for (const auto &[data, ctrl, scrambled] :
         {std::tuple{locked, false, true}, std::tuple{plain, true, false}}) {
        Imported imported(data, ctrl);
        TGrid &g = imported.Grid();
        EXPECT_EQ(imported.Result.Report.Notices.size(), scrambled ? 1u : 0u);
        for (int i = 0; i < g.SquareCount(); ++i) {
            const TSquare &s = g.SquareAtIndex(i);
            EXPECT_TRUE(!s.IsLetterSquare() || s.Letter == '?') << i;
        }
    }
}

// A small version-1 file: 3 x 3 with a block in the middle and four entries, or an open grid
// of another size with a clue for each row and column.
std::string smallPuz(const std::string &title, int width = 3, int height = 3)
{
    std::string d(52, '\0');
    d.replace(2, 11, "ACROSS&DOWN");
    d.replace(24, 3, "1.3");
    d[44] = static_cast<char>(width);
    d[45] = static_cast<char>(height);
    d[46] = 4;
    const size_t cells = static_cast<size_t>(width) * height;
    std::string solution(cells, 'A');
    if (cells == 9)
        solution = "CAT"
                   "A.A"
                   "TAB";
    d += solution + std::string(cells, '-');
    d += title + '\0' + "Author" + '\0' + "(c)" + '\0';
    if (cells == 9)
        d += std::string("Feline (3)") + '\0' + "Vehicle" + '\0' + "Tab" + '\0' + "Bat" + '\0';
    else
        for (int i = 0; i < width + height; ++i)
            d += std::string("Clue") + '\0';
    return d + '\0';
}

TEST(PuzImport, NoteInTheTitleBecomesTheInstructions)
{
    Imported imported(smallPuz("Sunday Note: solve in ink"));
    EXPECT_EQ(imported.Grid().Info.Title, u"Sunday");
    EXPECT_EQ(imported.Grid().Info.Instructions, u"solve in ink");
    const TClue *first = imported.Grid().GetSquare(1, 1).Clue(wdAcross);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Text, "Feline");
    EXPECT_EQ(first->Format, "3");
    EXPECT_EQ(first->Answer, "CAT");
    EXPECT_EQ(imported.Grid().GetSquare(1, 1).Clue(wdDown)->Text, "Vehicle");
    EXPECT_EQ(imported.Grid().GetSquare(3, 1).Clue(wdDown)->Answer, "TAB");
}

TEST(PuzImport, SizesOutsideTheLimitAreRefusedBeforeAWindowOpens)
{
    for (const auto &[width, height] : {std::pair{51, 3}, std::pair{3, 51}, std::pair{0, 5},
                                        std::pair{5, 0}, std::pair{255, 255}}) {
        Imported imported(smallPuz("T", width, height));
        EXPECT_TRUE(imported.Refused) << width << "x" << height;
        EXPECT_TRUE(imported.Target.Windows.empty());
        EXPECT_FALSE(imported.Target.Importing);
        ASSERT_EQ(imported.Messages().size(), 1u);
        EXPECT_NE(imported.Messages()[0].find("1 to 50 squares a side"), std::string::npos);
    }
    Imported fifty(smallPuz("T", 50, 50));
    EXPECT_FALSE(fifty.Refused);
}

// Every cut of a real file either opens (the cut falls in the notes or the sections, which are
// read as far as they go) or is refused with a message; a refusal leaves no window behind.
TEST(PuzImport, EveryTruncationOpensOrIsRefusedCleanly)
{
    const std::string data = readFile(QV_TESTDATA_DIR "/puz/kw-test-empty-clue.puz");
    const PuzBytes whole = walkPuz(data);
    size_t clueEnd = 52 + 2 * whole.Solution.size();
    for (int i = 0; i < whole.ClueCount + 3; ++i)
        clueEnd = data.find('\0', clueEnd) + 1;
    for (size_t length = 0; length < data.size(); ++length) {
        Imported imported(data.substr(0, length));
        EXPECT_FALSE(imported.Target.Importing);
        EXPECT_EQ(imported.Refused, length < clueEnd) << length;
        if (imported.Refused) {
            EXPECT_TRUE(imported.Target.Windows.empty()) << length;
            ASSERT_EQ(imported.Messages().size(), 1u);
            const std::string expected = length < 50 ? "File Open: File is not an Across v1 file"
                                                     : "File Open: The file is damaged: it ends "
                                                       "before the puzzle is complete";
            EXPECT_EQ(imported.Messages()[0], expected) << length;
        }
    }
}

// Version 2 writes its texts in UTF-8: a Greek clue keeps its letters (the clue font takes the
// Greek character set) and the notes theirs.
TEST(PuzImport, Version2TextsAreUtf8)
{
    Imported imported(readFile(QV_TESTDATA_DIR "/puz/kw-test.puz"));
    ASSERT_FALSE(imported.Refused);
    const TClue *first = imported.Grid().GetSquare(1, 1).Clue(wdAcross);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(imported.Grid().ClueTextToWide(first->Text),
              u"First across clue with special characters \u03b1\u03b2\u03b3\u03b4\u03b5");
    EXPECT_EQ(imported.Grid().Info.Copyright, u"\u00a9 2018 Jeff Davidson");
}

// A header that does not start the file is found by its magic text; versions other than 1 and
// 2 are refused.
TEST(PuzImport, HeaderIsFoundAfterLeadingBytesAndOtherVersionsAreRefused)
{
    const std::string plain = smallPuz("Title");
    Imported shifted("Some publisher's name\r\n" + plain);
    ASSERT_FALSE(shifted.Refused);
    EXPECT_EQ(shifted.Grid().GetSquare(1, 1).Clue(wdAcross)->Text, "Feline");
    EXPECT_EQ(shifted.Grid().Info.Title, u"Title");
    for (const char version : {'0', '3', 'x'}) {
        std::string other = plain;
        other[24] = version;
        Imported refused(other);
        EXPECT_TRUE(refused.Refused) << version;
        EXPECT_EQ(refused.Messages(),
                  std::vector<std::string>{"File Open: File is not an Across v1 file"});
    }
}

} // namespace
