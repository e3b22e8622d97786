/*
 * Checks a clue by itself, without a grid: moving an enumeration out of its text, clearing it, and
 * writing and reading its stream record. The record tests share one sample clue and read with the
 * version used for writing, because version 4 has no typed answer. The last record tests feed
 * shortened or false data and expect EStreamError instead of a half-read clue.
 */
#include "model/Clue.h"

#include "common/Exceptions.h"
#include "common/Stream.h"

#include <gtest/gtest.h>

namespace {

// One input with the text and format expected from it. An empty format goes with an unchanged
// text.
struct SplitCase
{
    const char *input;
    const char *text;
    const char *format;
};

class ClueSplitFormat : public testing::TestWithParam<SplitCase>
{
};

TEST_P(ClueSplitFormat, MovesATrailingEnumerationIntoTheFormat)
{
    TClue clue;
    clue.SetTextSplitFormat(GetParam().input);
    EXPECT_EQ(clue.Text, GetParam().text);
    EXPECT_EQ(clue.Format, GetParam().format);
    EXPECT_TRUE(clue.PlainText);
}

// Only parentheses at the very end count, and the space before them goes too. The value of a
// number decides, not its digits: (007) is moved, while (40) and (1970) stay in the text. Commas,
// hyphens and apostrophes may stand between numbers.
INSTANTIATE_TEST_SUITE_P(
    Table, ClueSplitFormat,
    testing::Values(SplitCase{"No parentheses", "No parentheses", ""},
                    SplitCase{"Capital of France (5)", "Capital of France", "5"},
                    SplitCase{"A (3,4)", "A", "3,4"}, SplitCase{"Word (2-3)", "Word", "2-3"},
                    SplitCase{"It's (2'1)", "It's", "2'1"},
                    SplitCase{"Agent (007)", "Agent", "007"}, SplitCase{"Odd (x)", "Odd (x)", ""},
                    SplitCase{"Big (40)", "Big (40)", ""},
                    SplitCase{"Seventies hit (1970)", "Seventies hit (1970)", ""},
                    SplitCase{"Ends (5) here", "Ends (5) here", ""},
                    SplitCase{"Reversed )5(", "Reversed )5(", ""},
                    SplitCase{"Empty ()", "Empty ()", ""}));

TEST(Clue, SplitWithoutParenthesesKeepsAnEarlierFormat)
{
    TClue clue;
    // A text without an enumeration must not wipe a format set before it, so a caller that wants
    // none has to clear it.
    clue.Format = "4";
    clue.SetTextSplitFormat("Plain");
    EXPECT_EQ(clue.Format, "4");
}

TEST(Clue, ClearKeepsFormatAndAnswers)
{
    TClue clue;
    clue.Text = "{\\rtf1 x}";
    clue.PlainText = false;
    clue.Citation = "http://example.org";
    clue.NumberLabel = u"3a";
    clue.Format = "5";
    clue.DisplayAnswer = "Hello";
    clue.Answer = "HELLO";
    clue.Link = std::make_unique<TLink>();
    clue.Clear();
    EXPECT_TRUE(clue.Text.empty() && clue.Citation.empty() && clue.NumberLabel.empty());
    EXPECT_TRUE(clue.PlainText);
    EXPECT_FALSE(clue.Link);
    EXPECT_EQ(clue.Format, "5");
    EXPECT_EQ(clue.DisplayAnswer, "Hello");
    EXPECT_EQ(clue.Answer, "HELLO");
}

TClue sampleClue(bool linked)
{
    TClue clue;
    clue.PlainText = false;
    clue.Text = "{\\rtf1 Sample}";
    clue.Format = "3,4";
    clue.Citation = "Ref";
    clue.DisplayAnswer = "Ice cream";
    if (linked) {
        // Only the forward side of the link is filled in, so the reading test can tell the two
        // sides apart.
        clue.Link = std::make_unique<TLink>();
        clue.Link->NextX = 5;
        clue.Link->NextY = 6;
        clue.Link->NextDir = wdAcross;
        clue.Link->GroupLabel = "12/5";
    }
    return clue;
}

TEST(ClueRecord, RoundTripsInEveryVersion)
{
    for (const bool linked : {false, true})
        for (const int version : {4, 6}) {
            TMemoryStream stream;
            sampleClue(linked).SaveToStream(stream, version);
            stream.Seek(0);
            TClue read;
            read.LoadFromStream(stream, version);
            // Nothing may be left over: records that follow one another in a stream would
            // otherwise be read from the wrong place.
            EXPECT_EQ(stream.Remaining(), 0);
            EXPECT_EQ(read.Text, "{\\rtf1 Sample}");
            EXPECT_FALSE(read.PlainText);
            EXPECT_EQ(read.Format, "3,4");
            EXPECT_EQ(read.Citation, "Ref");
            EXPECT_EQ(read.DisplayAnswer, version == 4 ? "" : "Ice cream");
            ASSERT_EQ(static_cast<bool>(read.Link), linked);
            if (linked) {
                EXPECT_EQ(read.Link->NextX, 5);
                EXPECT_EQ(read.Link->NextY, 6);
                EXPECT_EQ(read.Link->NextDir, wdAcross);
                // The sample never sets this side, so it has to come back as down and not as a
                // copy of the across direction of NextDir.
                EXPECT_EQ(read.Link->PrevDir, wdDown);
                EXPECT_EQ(read.Link->GroupLabel, "12/5");
                EXPECT_EQ(read.Link->ReferenceText, "");
            }
        }
}

TEST(ClueRecord, LinkPartHasItsFixedSize)
{
    TMemoryStream plain, linked;
    sampleClue(false).SaveToStream(plain, 6);
    sampleClue(true).SaveToStream(linked, 6);
    // The label adds a count of four bytes and its four characters to the fixed part.
    EXPECT_EQ(linked.Size() - plain.Size(), 18 + 4 + 4) << "18 link bytes, group label 12/5";
    TMemoryStream empty;
    TClue().SaveToStream(empty, 4);
    // An empty record is a leading byte, three zero counts of four bytes and a closing zero byte.
    // The length 14 is given because the text would otherwise end at its first zero.
    EXPECT_EQ(empty.Data(), std::string("\x01"
                                        "\0\0\0\0"
                                        "\0\0\0\0"
                                        "\0\0\0\0"
                                        "\0",
                                        14));
}

TEST(ClueRecord, EveryCutShortRecordFailsCleanly)
{
    TMemoryStream full;
    sampleClue(true).SaveToStream(full, 6);
    // The full length is left out, since that record loads. Each shorter one ends inside some
    // field and must throw.
    for (size_t length = 0; length < full.Data().size(); ++length) {
        TMemoryStream cut(full.Data().substr(0, length));
        TClue clue;
        EXPECT_THROW(clue.LoadFromStream(cut, 6), EStreamError) << "length " << length;
    }
}

TEST(ClueRecord, AHugeCountIsRefusedBeforeAnyAllocation)
{
    // The count after the first byte is little-endian 0x7FFFFFFF, with only three bytes behind it.
    // The literal is split because a, b and c are hex digits and would join the escape.
    TMemoryStream stream(std::string("\x01\xff\xff\xff\x7f"
                                     "abc",
                                     8));
    TClue clue;
    EXPECT_THROW(clue.LoadFromStream(stream, 6), EStreamError);
}

TEST(Clue, IsAllDigits)
{
    // An empty text counts as all digits, so a caller that needs a number must check for emptiness
    // itself.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123456789"));
    EXPECT_FALSE(IsAllDigits("3,4"));
}

} // namespace
