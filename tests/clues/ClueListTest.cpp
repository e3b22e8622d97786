/*
 * Checks what the clue list shows and what it writes to disk. Wrapping and hint texts are tried as
 * plain functions on tables of cases. Editing runs end to end: GetClues fills a list from a small
 * database file, ApplyEdit and DeleteRecord change it, and the file's bytes or a fresh GetClues
 * show the result, so each step there builds on the file the step before left.
 */
#include "clues/ClueList.h"

#include "clues/ClueDatabase.h"
#include "clues/WrapText.h"
#include "platform/CodePage.h"
#include "tests/clues/ClueTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace clues_test;

TEST(WrapTextTest, LinesAreCutAfterTheirLastBreakCharacter)
{
    // The break character stays at the end of its line. With 5 columns, aaa bbb ccc first takes
    // aaa b, is cut after the space and goes on with bbb c. A word without a break character stays
    // whole even beyond the limit.
    const struct
    {
        const char *text;
        const char *lineBreak;
        int columns;
        const char *wrapped;
    } cases[] = {
        {"aaa bbb ccc", "\r\n", 5, "aaa \r\nbbb \r\nccc"},
        {"well-known fact", "\r\n", 6, "well-\r\nknown \r\nfact"},
        {"abcdefghij", "\r\n", 5, "abcdefghij"},
        {"aa\r\nbb cc dd", "\r\n", 5, "aa\r\nbb \r\ncc dd"},
        {"aa<BR>bb cc", "<br>", 5, "aa<BR>bb cc"},
        // At most one character left over: no line break for it.
        {"aaaa b", "\r\n", 5, "aaaa b"},
        {"\"quoted words\" here", "\r\n", 8, "\"quoted \r\nwords\" \r\nhere"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WrapTextAt(c.text, c.lineBreak, "\t -", c.columns), c.wrapped) << c.text;
    // A character of two bytes in a double-byte code page is never split.
    const int codePage = SystemAnsiCodePage();
    SetSystemAnsiCodePage(932);
    // The fourth column falls on the first byte of a two-byte character, so the cut goes back to
    // the space after ab.
    EXPECT_EQ(WrapTextAt("ab \x82\xA0\x82\xA0 c", "\r\n", " ", 4), "ab \r\n\x82\xA0\x82\xA0 c");
    SetSystemAnsiCodePage(codePage);
}

TEST(ClueListTest, HintsShowWhatTheListDoesNot)
{
    const std::string wrapped = std::string(30, 'x') + ' ' + std::string(31, 'y');
    struct Case
    {
        std::string clue, answer, citation, date;
        bool cut;
        std::string hint;
    } cases[] = {
        {std::string(60, 'x'), "ice cream", "", "", true, std::string(60, 'x')},
        {wrapped, "ice cream", "", "", true, std::string(30, 'x') + " \r\n" + std::string(31, 'y')},
        // A clue the list shows whole has no hint, however long it is or whatever its date.
        {wrapped, "ice cream", "", "", false, ""},
        {"Cold", "ice cream", "", "2001-05-06", false, ""},
        {"Cold", "ice cream", "", "2001-05-06", true, "Cold\r\n5/6/01"},
        {"Cold", "ice cream", "Times", "", false, "Cold\r\n[Times] "},
        {"Cold", "ICE CREAM", "Times", "2001-05-06", false,
         "Cold\r\nSolution: ICE CREAM\r\n[Times] 5/6/01"},
    };
    // A cut clue or a citation brings up the hint. The solution is added when the record's answer
    // differs from the one asked for, even only in case. A date alone brings up nothing but is
    // appended to a hint shown for another reason.
    for (const Case &c : cases) {
        TClueData record;
        record.Clue = c.clue;
        record.Answer = c.answer;
        record.Citation = c.citation;
        record.Date = c.date;
        EXPECT_EQ(ClueHintText(record, "ice cream", c.cut), c.hint) << c.clue << " " << c.cut;
    }
}

TEST(ClueListTest, EditsAreWrittenOnlyWhenSomethingChanged)
{
    ScratchFolder folder;
    const std::string text = "TIGER,Cat,2001-05-06\r\nTIGER,Stripes\r\n";
    const std::string path = folder.Write("Clues.csv", text);
    TClueDatabase database(path, folder.File(""), TOpenMode::Quiet);
    TClueList list;
    int changes = 0;
    list.OnChanged = [&](TClueList &) { ++changes; };
    database.GetClues("TIGER", list, false, {});
    ASSERT_EQ(list.Count(), 2);

    list.Editing = true;
    list.CurrentIndex = 1;
    TClueData same = *list.Records[1];
    list.ApplyEdit(same);
    EXPECT_EQ(ReadWholeFile(path), text);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(list.Editing);

    list.Editing = true;
    list.CurrentIndex = 1;
    TClueData changed = same;
    changed.Clue = "Burning bright";
    list.ApplyEdit(changed);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.Records[1]->Clue, "Burning bright");
    EXPECT_TRUE(list.Adds.empty() && list.Deletes.empty());

    // The list holds the records in reverse file order, so index 1 was the Cat line. Its text is
    // blanked in place, which keeps the offset of the Stripes line, and the new version goes to
    // the end.
    EXPECT_EQ(ReadWholeFile(path), ",                   \r\nTIGER,Stripes\r\n"
                                   "TIGER,Burning bright,2001-05-06\r\n");
    list.DeleteRecord(0);
    database.GetClues("TIGER", list, false, {});
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Records[0]->Clue, "Burning bright");
}

} // namespace
