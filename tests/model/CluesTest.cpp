/*
 * Checks what a grid does with its clues as a whole: importing them from text lines, deleting
 * them, filling in link references and enumerations, and detaching them when answers change. An
 * import hands out the lines by position, across entries before down entries, and either takes
 * effect or leaves the grid as it was. A clue remembers the answer it was made for, and the sync
 * tests rely on this: they change letters after creating clues and then look at which clues stay,
 * go or wait among the spare ones.
 */
#include "GridFixture.h"
#include "common/Exceptions.h"
#include "model/LinkChain.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/ReaderRefusal.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// The clue strings of a .puz file: after the two grids, the title, author and copyright, one
// zero-terminated string per clue in number order, across before down.
bool readPuzClues(const std::string &path, int &width, int &height, std::string &solution,
                  std::vector<std::string> &clues)
{
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header is 0x34 bytes long, and the fields read below all lie within it.
    if (data.size() < 0x34)
        return false;
    width = static_cast<uint8_t>(data[0x2C]);
    height = static_cast<uint8_t>(data[0x2D]);
    // The clue count is a 16-bit little-endian number.
    const int count = static_cast<uint8_t>(data[0x2E]) | static_cast<uint8_t>(data[0x2F]) << 8;
    // Two grids of the same size follow the header, so the strings start after twice width times
    // height. For 15 by 15 that is 0x34 + 450.
    size_t at = 0x34 + 2 * static_cast<size_t>(width) * height;
    if (width == 0 || height == 0 || at > data.size())
        return false;
    solution = data.substr(0x34, static_cast<size_t>(width) * height);
    std::vector<std::string> strings;
    // The three leading strings are read along with the clues and dropped later. Stopping at the
    // count leaves out whatever text follows the last clue.
    while (at < data.size() && static_cast<int>(strings.size()) < count + 3) {
        const size_t end = data.find('\0', at);
        if (end == std::string::npos)
            return false;
        strings.push_back(data.substr(at, end - at));
        at = end + 1;
    }
    if (static_cast<int>(strings.size()) != count + 3)
        return false;
    clues.assign(strings.begin() + 3, strings.end());
    return true;
}

TEST(ImportClues, NumberedCluesOfRealPuzzlesFillEveryEntry)
{
    int imported = 0;
    for (const auto &entry : std::filesystem::directory_iterator(QV_TESTDATA_DIR "/puz")) {
        int width = 0, height = 0;
        std::string solution;
        // Files of another type, unreadable files and those with an empty clue are passed over.
        // The count at the end makes sure that enough puzzles remain.
        std::vector<std::string> clues;
        if (entry.path().extension() != ".puz" ||
            !readPuzClues(entry.path().string(), width, height, solution, clues) ||
            std::any_of(clues.begin(), clues.end(), [](const std::string &c) { return c.empty(); }))
            continue;
        GridFixture f(width, height);
        for (int i = 0; i < f.Grid->SquareCount(); ++i) {
            const char c = solution[i];
            if (c == '.' || c == ':')
                f.Grid->MakeBlock(f.Grid->SquareAtIndex(i));
            else
                f.Grid->SetLetter(c, f.Grid->SquareAtIndex(i));
        }
        // Numbers and word starts depend on where the blocks are, so this has to come after the
        // last square is filled and before the entries are read.
        f.Grid->Renumber();
        // The headings differ in case, and an empty line stands before the second one, so both
        // forms are tried on every puzzle.
        std::vector<std::string> across{"ACROSS"}, down{"", "Down"};
        std::vector<std::pair<TPoint, TWordDirection>> entries;
        size_t next = 0;
        for (int i = 0; i < f.Grid->SquareCount(); ++i) {
            const TSquare &s = f.Grid->SquareAtIndex(i);
            // The file lists clues square by square, across before down on the same square, so one
            // running index serves both directions. The import wants all across clues first, which
            // is why they are sorted into two lists.
            for (const TWordDirection d : {wdAcross, wdDown})
                if (s.StartsWord(d) && next < clues.size())
                    (d == wdAcross ? across : down).push_back(s.NumberText + ". " + clues[next++]);
        }
        // The loop stops handing out clues when they run out, and this catches a grid with fewer
        // entries than clues before anything is imported.
        ASSERT_EQ(next, clues.size()) << entry.path();
        std::vector<std::string> lines = across;
        lines.insert(lines.end(), down.begin(), down.end());
        ScriptedMessageBoxes user;
        EXPECT_TRUE(f.Grid->ImportClues(lines).Notices.empty()) << entry.path();
        EXPECT_TRUE(user.ShownBoxes().empty()) << entry.path();
        EXPECT_EQ(f.Grid->CountUncluedWords(), 0) << entry.path();
        // Every entry has the clue of its number, as the text splitter makes it.
        next = 0;
        for (int i = 0; i < f.Grid->SquareCount(); ++i) {
            const TSquare &s = f.Grid->SquareAtIndex(i);
            for (const TWordDirection d : {wdAcross, wdDown})
                if (s.StartsWord(d)) {
                    TClue expected;
                    std::string text = clues[next++];
                    // The import drops a backslash and all that follows it. The search starts at
                    // the second character, so a backslash at the very front stays part of the
                    // clue.
                    const size_t cut = text.find('\\', 1);
                    expected.SetTextSplitFormat(cut == std::string::npos ? text
                                                                         : text.substr(0, cut));
                    ASSERT_NE(s.Clue(d), nullptr);
                    EXPECT_EQ(s.Clue(d)->Text, expected.Text) << entry.path();
                }
        }
        ++imported;
    }
    EXPECT_GE(imported, 8);
}

TEST(ImportClues, HeadingNumbersAndEllipsis)
{
    GridFixture f({"SAMPLE", "######", "ETC###"});
    // Spaces around a heading and the empty line after it are ignored. The number 5 is not that of
    // ETC, which is entry 2: lines go to entries by order. One full stop after a number is
    // dropped, but the three dots belong to the clue.
    f.Grid->ImportClues({"  Across ", "", "1. Sample (6)", "5 ...and so on", "DOWN"});
    const TClue *first = f.At(1, 1).AcrossClue.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Text, "Sample");
    EXPECT_EQ(first->Format, "6");
    EXPECT_EQ(first->Answer, "SAMPLE");
    EXPECT_EQ(f.At(1, 3).AcrossClue->Text, "...and so on");
    EXPECT_EQ(f.At(1, 3).AcrossClue->Format, "3") << "the word's length when no enumeration";
    EXPECT_TRUE(f.Grid->Modified());
}

// A grid of one column has no across entries: the down heading follows the across heading at
// once, and neither becomes a clue.
TEST(ImportClues, GridWithoutAcrossEntriesDropsBothHeadings)
{
    for (const auto &lines : std::vector<std::vector<std::string>>{
             {"Across", "Down", "1 Pole (4)"}, {"<ACROSS>", "", "<DOWN>", "1 Pole (4)"}}) {
        ScriptedMessageBoxes user;
        // The only entry is POLE, down. If a heading were taken for a clue, it would land on this
        // entry and the real clue would be left over.
        GridFixture f({"P", "O", "L", "E"});
        f.Grid->ImportClues(lines);
        const TClue *clue = f.At(1, 1).DownClue.get();
        ASSERT_NE(clue, nullptr) << lines[0];
        EXPECT_EQ(clue->Text, "Pole") << lines[0];
        EXPECT_TRUE(user.ShownBoxes().empty()) << lines[0];
    }
}

TEST(ImportClues, TooFewLinesAbortWithTheMessage)
{
    // Four entries: across 1 and 3, down 1 and 2. The first import gives each an old clue, which
    // the refused imports must leave in place.
    GridFixture f({"AB", "C."});
    f.Grid->ImportClues({"Across", "1 Old one", "3 Old two", "Down", "1 Old three", "2 Old four"});
    f.At(2, 2).Letter = UnfilledLetterCode; // a whole import marks empty squares "?"
    // The first import marked the grid as modified, so the mark is cleared to let the loop see a
    // new one.
    f.Grid->SetModified(false);
    // The first file lacks one clue. The second has all four, but an empty line between two across
    // clues makes it count as short as well. The last has no lines at all.
    const std::vector<std::vector<std::string>> shortFiles = {
        {"Across", "1 One", "3 Two", "Down", "1 Three"},
        {"Across", "1 One", "", "3 Two", "Down", "1 Three", "2 Four"},
        {},
    };
    for (const auto &lines : shortFiles) {
        const ReaderRefusal refusal = RefusalOf([&] { f.Grid->ImportClues(lines); });
        EXPECT_TRUE(refusal.Refused);
        EXPECT_EQ(refusal.Text, "Bad format: text file does not have enough clues");
        EXPECT_EQ(refusal.Caption, "Open Puzzle");
        // The refusal carries its text and caption to the caller, and the import itself opens no
        // box.
        EXPECT_EQ(refusal.BoxesShown, 0u);
        EXPECT_EQ(f.At(1, 1).AcrossClue->Text, "Old one") << "an aborted import changes nothing";
        EXPECT_EQ(f.At(2, 1).DownClue->Text, "Old four");
        EXPECT_EQ(f.At(2, 2).Letter, UnfilledLetterCode);
        EXPECT_FALSE(f.Grid->Modified());
    }
}

TEST(ImportClues, TooManyLinesAreReported)
{
    ScriptedMessageBoxes user;
    // There are two entries, AB across and BC down, for three lines. The surplus only adds a
    // notice to the report and the import stands, unlike with too few lines. Headings may be
    // missing altogether.
    GridFixture f({"AB", "#C"});
    const TReadReport report = f.Grid->ImportClues({"1 One", "2 Two", "3 Three"});
    EXPECT_TRUE(user.ShownBoxes().empty());
    ASSERT_EQ(report.Notices.size(), 1u);
    EXPECT_EQ(report.Notices[0].Caption, "Open Puzzle");
    EXPECT_EQ(f.At(2, 1).DownClue->Text, "Two");
}

TEST(DeleteAllClues, KeepsFormatsOfMatchingClues)
{
    ScriptedMessageBoxes user;
    GridFixture f({"CAT", "#*#", "DOG"});
    TClue &kept = f.At(1, 1).GetOrCreateClue(wdAcross);
    kept.Text = "Pet";
    kept.Format = "3";
    TClue &linked = f.At(1, 3).GetOrCreateClue(wdAcross);
    linked.Text = "Barker";
    linked.Format = "3";
    // Text and format are of the same kind as in the first clue, so the link alone decides that
    // this one goes.
    linked.Link = std::make_unique<TLink>();
    f.ClueAt(2, 2).ClueLines = {"One", "-", "Two"};
    f.Grid->DeleteAllClues();
    ASSERT_NE(f.At(1, 1).AcrossClue, nullptr);
    EXPECT_EQ(f.At(1, 1).AcrossClue->Text, "");
    EXPECT_EQ(f.At(1, 1).AcrossClue->Format, "3");
    EXPECT_EQ(f.At(1, 3).AcrossClue, nullptr) << "a linked clue goes";
    // A clue square is not left without lines: its own are replaced by a single default one.
    EXPECT_EQ(f.ClueAt(2, 2).ClueLines, std::vector<std::string>{"Clue"});
    EXPECT_TRUE(user.ShownBoxes().empty()) << "the window asks before";
}

TEST(LinkTexts, LaterMembersReferToTheirHead)
{
    GridFixture f({"ABCDE", "#####", "FGH##", "##I##", "##J##"});
    // 1 Across (ABCDE) heads a group whose second member is the down entry at (3, 3).
    TClue &head = f.At(1, 1).GetOrCreateClue(wdAcross);
    TClue &member = f.At(3, 3).GetOrCreateClue(wdDown);
    head.Link = std::make_unique<TLink>();
    head.Link->NextX = 3;
    head.Link->NextY = 3;
    head.Link->NextDir = wdDown;
    member.Link = std::make_unique<TLink>();
    member.Link->PrevX = 1;
    member.Link->PrevY = 1;
    member.Link->PrevDir = wdAcross;
    f.Grid->ClueSettings.ClueProps.LinkText = "See";
    f.Grid->ClueSettings.ClueProps.AcrossHeading = "Across";
    f.Grid->FillLinkTexts();
    // A link text without a placeholder is followed by the head's number and the heading of its
    // direction.
    EXPECT_EQ(member.Link->ReferenceText, "See 1 Across");
    member.Link->ReferenceText.clear();
    // The part before the bar is for across heads and the part after it for down heads, with the
    // number in place of "%s".
    f.Grid->ClueSettings.ClueProps.LinkText = "See %s across|See %s down";
    f.Grid->FillLinkTexts();
    EXPECT_EQ(member.Link->ReferenceText, "See 1 across");
    EXPECT_EQ(f.Grid->FormatLinkText("12", wdDown, wdDown), "See 12 down");
    // The text comes from the settings, so only "%s" may be replaced. Handing it to a printf-style
    // function would make it read arguments that are not there.
    f.Grid->ClueSettings.ClueProps.LinkText = "%n%s%x";
    EXPECT_EQ(f.Grid->FormatLinkText("7", wdAcross, wdAcross), "%n7%x") << "no format string";
    // Cleared first, so that the empty text below shows that nothing was filled in while the clues
    // are in alphabetical order.
    member.Link->ReferenceText.clear();
    f.Grid->ClueSettings.ClueProps.ClueOrder = coAlphabetical;
    f.Grid->FillLinkTexts();
    EXPECT_EQ(member.Link->ReferenceText, "");
}

TEST(Enumeration, ShownAsTheCluePropertiesSay)
{
    GridFixture f(3, 3);
    TClue clue;
    clue.Format = "5";
    std::string text = "Clue";
    f.Grid->AppendEnumeration(clue, text);
    EXPECT_EQ(text, "Clue");
    // With this setting an enumeration is added only if it has more than one part: "5" is left out
    // and "3,4" is put in parentheses after a space.
    f.Grid->ClueSettings.ClueProps.ShowLengths = 2;
    f.Grid->AppendEnumeration(clue, text);
    EXPECT_EQ(text, "Clue") << "only if compound";
    clue.Format = "3,4";
    f.Grid->AppendEnumeration(clue, text);
    EXPECT_EQ(text, "Clue (3,4)");
}

TEST(SyncClues, DetachesChangedAnswersAndKeepsTexts)
{
    GridFixture f({"CAT", "###", "DOG"});
    f.At(1, 1).GetOrCreateClue(wdAcross).Text = "Pet";
    f.At(1, 3).GetOrCreateClue(wdAcross);
    // CAT becomes COT and DOG becomes BOG, so neither clue matches the answer it was made for.
    // Only the first has a text worth keeping as a spare clue.
    f.Grid->SetLetter('O', f.At(2, 1));
    f.Grid->SetLetter('B', f.At(1, 3));
    f.Grid->SyncCluesWithAnswers(false);
    EXPECT_EQ(f.At(1, 1).AcrossClue, nullptr);
    EXPECT_EQ(f.At(1, 3).AcrossClue, nullptr) << "a clue without text just goes";
    ASSERT_EQ(f.Grid->SpareClues.size(), 1u);
    // The grid reads CAT again, which is the answer the spare clue was made for. The flag decides
    // whether that match brings it back.
    f.Grid->SetLetter('A', f.At(2, 1));
    f.Grid->SyncCluesWithAnswers(true);
    EXPECT_EQ(f.At(1, 1).AcrossClue, nullptr) << "not re-attached when asked not to";
    f.Grid->SyncCluesWithAnswers(false);
    ASSERT_NE(f.At(1, 1).AcrossClue, nullptr);
    EXPECT_EQ(f.At(1, 1).AcrossClue->Text, "Pet");

    f.Main.KeepClues = true;
    // The answer stops matching once more, but this time the clue has to stay on its square.
    f.Grid->SetLetter('O', f.At(2, 1));
    f.Grid->SyncCluesWithAnswers(false);
    EXPECT_NE(f.At(1, 1).AcrossClue, nullptr) << "the setting keeps clues with text in place";
}

} // namespace
