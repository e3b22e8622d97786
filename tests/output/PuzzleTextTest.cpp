// Plain text of whole puzzles and page-header codes.
#include "OutputFixture.h"
#include "output/HeaderCodes.h"
#include "output/PlainText.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

const TClueListContext context{"No clue yet"};

TEST(PlainText, GridsRowByRow)
{
    PuzzleFixture f("test.jpz");
    TPlainTextOpts options;
    const std::string solution = BuildPlainText(*f.Grid, ContentBit(ciSolution), options, context);
    // Only the first two rows are compared. Rows end in CRLF, and a block is written as #.
    EXPECT_TRUE(solution.starts_with("ABCD#\r\nEFGH#\r\n")) << solution;
    const std::string puzzle = BuildPlainText(*f.Grid, ContentBit(ciPuzzle), options, context);
    // The letters are hidden as ? while the blocks stay, so the unsolved puzzle does not give away
    // its solution.
    EXPECT_TRUE(puzzle.starts_with("????#\r\n????#\r\n")) << puzzle;
}

TEST(PlainText, BarsAreRefusedExceptInASudoku)
{
    PuzzleFixture f("test-barred.jpz");
    TPlainTextOpts options;
    EXPECT_THROW(BuildPlainText(*f.Grid, ContentBit(ciSolution), options, context), EBarsInText);
    // Clue lists alone need no grid.
    EXPECT_NO_THROW(BuildPlainText(*f.Grid, ContentBit(ciClues), options, context));
}

TEST(PlainText, ClueListsWithRightAlignedNumbersAndAnswers)
{
    PuzzleFixture f("test.jpz");
    TPlainTextOpts options;
    options.AlignRight = true;
    options.Separator = " | ";
    options.WithAnswers = true;
    options.AnswerCase = 1;
    const std::string text = BuildPlainText(*f.Grid, ContentBit(ciClues), options, context);
    // The space before 5 is the padding: the number is filled on the left to two characters, then
    // the separator, clue and answer follow on the same line.
    EXPECT_NE(text.find(" 5 | Second across clue | EFGH"), std::string::npos) << text;
    EXPECT_NE(text.find(" 7 | Fifth down clue | MQ@"), std::string::npos) << text;
    // With numbers that carry a period nothing is padded.
    f.Grid->ClueSettings.ClueProps.NumberPeriod = true;
    const std::string period = BuildPlainText(*f.Grid, ContentBit(ciClues), options, context);
    // AlignRight is still set here, so the newline directly before 5 is what shows that the
    // padding was left out.
    EXPECT_NE(period.find("\n5. | Second across clue"), std::string::npos) << period;
    // The number layout the grid had comes back.
    EXPECT_EQ(f.Grid->ClueSettings.ClueProps.NumberAlign, 0);
}

TEST(PlainText, Utf8KeepsTheGreekLetters)
{
    PuzzleFixture f("test.jpz");
    TPlainTextOpts options;
    options.Charset = 1;
    const std::string text = BuildPlainText(*f.Grid, ContentBit(ciClues), options, context);
    EXPECT_NE(text.find("special characters \xCE\xB1\xCE\xB2"), std::string::npos) << text;
}

TEST(PlainText, TabConversion)
{
    // Numbers are padded to three characters: 5 gets two spaces, 12 gets one. A tab before the
    // number is dropped, and TB as the separator gives a tab.
    EXPECT_EQ(ConvertClueTabs("5\tclue\r\n\t12\tother", "TB", 3), "  5\tclue\r\n 12\tother");
    // 1/3 counts as one number of three characters, so width 4 adds one space. The two tabs after
    // it become a single separator.
    EXPECT_EQ(ConvertClueTabs("1/3\t\tx", "; ", 4), " 1/3; x");
    // A number longer than the width is kept whole.
    EXPECT_EQ(ConvertClueTabs("123\tx", "tb", 2), "123\tx");
}

std::string expand(TGrid &grid, const QString &header, int page)
{
    QTextDocument document;
    document.setPlainText(header);
    // The fixed date makes the date codes give the same text on any day.
    ExpandHeaderCodes(grid, document, page, QDate(2026, 3, 7));
    return document.toPlainText().toStdString();
}

TEST(HeaderCodes, ExpandsKnownCodesAndLeavesTheRest)
{
    QtTestApplication();
    PuzzleFixture f("test.jpz");
    f.Grid->Info.Title = u"Test";
    f.Grid->FileName = "/tmp/folder/puzzle.qvw";
    const std::vector<std::pair<QString, std::string>> cases = {
        {"%T - page %G", "Test - page 3"},
        {"%%T", "%Test"},
        {"100%x %", "100%x %"},
        {"%t%w%H", "Test55"},
        {"%F in %P", "puzzle.qvw in /tmp/folder/puzzle.qvw"},
        {"%D.%M.%Y", "7.3.2026"},
        {"%N words, %B blocks", "10 words, 4 blocks"},
        {"%", "%"},
        {"%T%", "Test%"},
    };
    for (const auto &[header, expected] : cases)
        EXPECT_EQ(expand(*f.Grid, header, 3), expected) << header.toStdString();
    // Page 0 leaves %G empty.
    EXPECT_EQ(expand(*f.Grid, "p%G", 0), "p");
    // A value holding a code is not expanded again.
    f.Grid->Info.Title = u"%A";
    f.Grid->Info.Author = u"Someone";
    // A second pass over the result would find %A there and replace it.
    EXPECT_EQ(expand(*f.Grid, "%T", 1), "%A");
}

TEST(HeaderCodes, ValueTakesTheCodesFormat)
{
    QtTestApplication();
    PuzzleFixture f("test.jpz");
    f.Grid->Info.Title = u"Bold title";
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("Name: ");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("%T", bold);
    ExpandHeaderCodes(*f.Grid, document, 1);
    EXPECT_EQ(document.toPlainText().toStdString(), "Name: Bold title");
    QTextCursor check(&document);
    // A cursor's charFormat is that of the character before it. "Name: " fills positions 0 to 5,
    // so position 8 looks at the o of Bold.
    check.setPosition(8);
    EXPECT_EQ(check.charFormat().fontWeight(), QFont::Bold);
    check.setPosition(3);
    EXPECT_NE(check.charFormat().fontWeight(), QFont::Bold);
}

} // namespace
