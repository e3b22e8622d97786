/*
 * Checks the text layer of the clue database against fixed examples: how an answer becomes a key
 * and a hash, how a line splits into fields, where a record ends in a buffer, and how TClueData
 * parses a line and writes it again. The user's language is global state that decides how dates
 * are read and shown, so a test that sets it saves the old value first and puts it back at the
 * end.
 */
#include "clues/ClueLine.h"

#include "clues/AnswerKey.h"
#include "clues/ClueData.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

TEST(AnswerKeyTest, HashesOfTheStoredIndexFormat)
{
    // The first two letters fill the upper two bytes and the rest is mixed into the lower 16 bits:
    // TIGER gives 0x54 for T, 0x49 for I, then 0xB8F2. AB and ABC share 0x41420000, so equal
    // hashes do not prove equal keys.
    const struct
    {
        const char *key;
        uint32_t hash;
    } cases[] = {{"", 0x00000000},     {"A", 0x41000000},    {"AB", 0x41420000},
                 {"ABC", 0x41420000},  {"ABCD", 0x41422242}, {"ABCDE", 0x41420809},
                 {"TIGER", 0x5449B8F2}};
    for (const auto &c : cases)
        EXPECT_EQ(AnswerHash(c.key), c.hash) << c.key;
    for (int c = 0; c < 256; ++c)
        EXPECT_LE(AnswerHashMix(static_cast<uint8_t>(c)), 65534u);
}

TEST(AnswerKeyTest, KeysDropSeparatorsAndCaseButKeepOtherMarks)
{
    for (const char *form : {"ice-cream", "Ice Cream", "ICE_CREAM", "ice, cream", "i'ce cream"})
        EXPECT_EQ(NormalizeAnswer(form), "ICECREAM") << form;
    EXPECT_EQ(NormalizeAnswer("what?!"), "WHAT?!");
    EXPECT_EQ(NormalizeAnswer("e.g."), "E.G.");
    // Accented letters in the Windows-1252 page, and never the Turkish dotless I, whatever the
    // user's language.
    EXPECT_EQ(NormalizeAnswer("\xe9l\xe8ve \xff"), "\xc9L\xc8VE\x9f");
    const uint16_t language = UserDefaultLangId();
    SetUserDefaultLangId(0x041F);
    EXPECT_EQ(NormalizeAnswer("pizza"), "PIZZA");
    SetUserDefaultLangId(language);
    EXPECT_EQ(StartLettersOfHash(AnswerHash("A")), "A");
    EXPECT_EQ(StartLettersOfHash(AnswerHash("ABC")), "AB");
}

TEST(ClueLineTest, FieldsAsTheFieldRuleSplitsThem)
{
    using Fields = std::vector<std::string>;
    // Blanks around an unquoted field go, a doubled quote inside a quoted field gives one quote,
    // and a quote that never closes takes the rest of the line. A trailing comma still opens one
    // more, empty field.
    const struct
    {
        const char *line;
        Fields fields;
    } cases[] = {
        {"ICE CREAM,Dessert", {"ICE CREAM", "Dessert"}},
        {"a,\"b, c\",2001-05-06", {"a", "b, c", "2001-05-06"}},
        {"a,\"say \"\"hi\"\"\",,cite", {"a", "say \"hi\"", "", "cite"}},
        {"a, b ,\t c\t", {"a", "b", "c"}},
        {"a,b,", {"a", "b", ""}},
        {"a,\"", {"a", ""}},
        {"a,\"open, to the end", {"a", "open, to the end"}},
        {"a,\"two\r\nlines\",x", {"a", "two\r\nlines", "x"}},
        // Quotes inside a field that does not begin with one are plain characters.
        {"a,b\"c,d", {"a", "b\"c", "d"}},
        {"", {""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitClueFields(c.line), c.fields) << c.line;
    EXPECT_EQ(SplitClueFields("a;\"b;c\";d", ';'), (Fields{"a", "b;c", "d"}));
    EXPECT_EQ(FirstCsvField("\"no comma outside"), "");
    EXPECT_EQ(FirstCsvField("\"A, B\",clue"), "A, B");
    EXPECT_EQ(LineAnswerKey("\"ice, cream\",clue"), "ICECREAM");
}

TEST(ClueLineTest, WhereRecordsEnd)
{
    // TextEnd is the offset just past the record's text and Next is where the following record
    // starts, so CR LF sets them two apart: 3 and 5 in the first case. A line break within quotes
    // belongs to the record. A lone CR outside quotes does not end it but is reported as stray,
    // unless it is the last byte of the data.
    const struct
    {
        const char *data;
        size_t textEnd;
        size_t next;
        TRecordStatus status;
        bool stray;
    } cases[] = {
        {"a,b\r\nc,d\r\n", 3, 5, TRecordStatus::Complete, false},
        {"a,b\nc", 3, 4, TRecordStatus::Complete, false},
        {"a,\"x\r\ny\"\r\nc", 8, 10, TRecordStatus::Complete, false},
        {"a,b\rc\r\n", 5, 7, TRecordStatus::Complete, true},
        {"a,\"x\ry\"\r\n", 7, 9, TRecordStatus::Complete, false},
        {"a,b", 3, 3, TRecordStatus::Complete, false},
        {"a,b\r", 3, 4, TRecordStatus::Complete, false},
        {"a,\"open\r\nb,c\r\n", 14, 14, TRecordStatus::Unterminated, false},
        {"a,b\"c\r\n", 5, 7, TRecordStatus::Complete, false},
    };
    for (const auto &c : cases) {
        const TRecordExtent extent = FindRecordEnd(c.data, 0, ',', true);
        EXPECT_EQ(extent.Status, c.status) << c.data;
        EXPECT_EQ(extent.TextEnd, c.textEnd) << c.data;
        EXPECT_EQ(extent.Next, c.next) << c.data;
        EXPECT_EQ(extent.StrayCarriageReturn, c.stray) << c.data;
    }
    // With the last argument false, more data may follow: a,b could go on, and a final CR could be
    // the first half of a CR LF.
    EXPECT_EQ(FindRecordEnd("a,b", 0, ',', false).Status, TRecordStatus::NeedMore);
    EXPECT_EQ(FindRecordEnd("a,b\r", 0, ',', false).Status, TRecordStatus::NeedMore);
    // An open quote would otherwise ask for more data without end, so the size limit stops the
    // search.
    const std::string endless = "a,\"" + std::string(MaxClueRecordBytes + 10, 'x');
    EXPECT_EQ(FindRecordEnd(endless, 0, ',', false).Status, TRecordStatus::TooLong);
    EXPECT_EQ(FindRecordEnd("a,b\r\n", 0, ';', true).Quotes, 0u);
}

TEST(ClueDataTest, LinesWrittenAndReadBack)
{
    TClueData record;
    record.Answer = "ICE CREAM";
    record.Clue = "Cold, \"sweet\" dish";
    record.Date = "2001-05-06";
    EXPECT_EQ(record.GetLine(), "ICE CREAM,\"Cold, \"\"sweet\"\" dish\",2001-05-06");
    record.Date.clear();
    record.Citation = "Times";
    EXPECT_EQ(record.GetLine(), "ICE CREAM,\"Cold, \"\"sweet\"\" dish\",,Times");
    record.Extras = {"", "x"};
    record.Clue = "two\nlines\r";
    EXPECT_EQ(record.GetLine(), "ICE CREAM,\"two\r\nlines\r\n\",,Times,,x");

    TClueData read;
    // The trailing commas yield no extras, while the empty one before x stays because it fixes the
    // position of x.
    read.ParseLine("ICE CREAM,\"two\r\nlines\",,Times,,x,,");
    EXPECT_EQ(read.Clue, "two\r\nlines");
    EXPECT_EQ(read.Extras, (std::vector<std::string>{"", "x"}));
    EXPECT_TRUE(read.SameCitationAndExtras(record));
    EXPECT_EQ(read.GetEnumeration(), "3,5");
}

TEST(ClueDataTest, DatesInTheLocaleFormAndIsoForm)
{
    const uint16_t language = UserDefaultLangId();
    // The language decides the order of day and month: 5/6/2001 under 0x0409 and 06/05/2001 under
    // 0x0809 are both 6 May. 13/40/01 fits no calendar date, so Date stays empty.
    const struct
    {
        uint16_t language;
        const char *field;
        const char *date;
        const char *shortDate;
    } cases[] = {
        {0x0409, "2001-05-06", "2001-05-06", "5/6/01"},
        {0x0409, "5/6/2001", "2001-05-06", "5/6/01"},
        {0x0409, "5/6/01", "2001-05-06", "5/6/01"},
        {0x0409, "13/40/01", "", ""},
        {0x0409, "tomorrow", "", ""},
        // The shape of a date around other characters is no date.
        {0x0409, "\"y\r01-05-06\"", "", ""},
        {0x0409, "2001-05-0x", "", ""},
        {0x0809, "06/05/2001", "2001-05-06", "06/05/01"},
        {0x0407, "06.05.01", "2001-05-06", "06.05.01"},
    };
    for (const auto &c : cases) {
        SetUserDefaultLangId(c.language);
        TClueData record;
        record.ParseLine(std::string("a,b,") + c.field);
        EXPECT_EQ(record.Date, c.date) << c.field;
        EXPECT_EQ(record.GetShortDate(), c.shortDate) << c.field;
    }
    SetUserDefaultLangId(language);
}

TEST(ClueDataTest, RecordsReadBackAsTheyWereWritten)
{
    for (const char *line : {",,\"y\r01-05-06\"", "a,b,\"2001-05-06\"", "a,b, 2001-05-06 ,c",
                             "a,\"x\ry\",\"\r\n\",,e", "\"a,b\",\"\"\"\",5/6/2001"}) {
        TClueData read;
        read.ParseLine(line);
        // The first pass may change the text, as a lone CR is written as CR LF, so the second pass
        // is compared with the first one's output and not with the source line.
        const std::string written = read.GetLine();
        TClueData again;
        again.ParseLine(written);
        EXPECT_EQ(again.GetLine(), written) << line;
        EXPECT_EQ(again.Date, read.Date) << line;
        EXPECT_EQ(again.Answer, read.Answer) << line;
        EXPECT_EQ(again.Extras, read.Extras) << line;
    }
}

TEST(ClueDataTest, SameAnswerAndClueExactAndIgnoringFormat)
{
    EXPECT_TRUE(SameAnswerAndClue("ICE CREAM,Dessert,2001-01-01", "ICE CREAM", "Dessert", false));
    EXPECT_FALSE(SameAnswerAndClue("Ice cream,Dessert", "ICE CREAM", "Dessert", false));
    // The loose comparison also ignores the exclamation mark, which NormalizeAnswer alone would
    // keep.
    EXPECT_TRUE(SameAnswerAndClue("Ice-cream,dessert!", "ICE CREAM", "Dessert", true));
    EXPECT_FALSE(SameAnswerAndClue("ICE CREAM", "ICE CREAM", "", true));
    // Date and citation play no part, and of the two matching lines the index of the first is
    // returned.
    EXPECT_EQ(FindSameClueLine("b,c,,cite", {"a,c", "b,c,2001-01-01", "b,c"}), 1);
    EXPECT_EQ(FindSameClueLine("b,d", {"a,c"}), -1);
}

} // namespace
