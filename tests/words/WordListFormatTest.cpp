/*
 * Tests how a word list is stored, from the bytes of one entry up to whole files. Encode and
 * DecodeAll turn the words of one letter count into a block and back, and the block tests compare
 * them with bytes spelled out by hand. The file tests write a list, often patch or cut its bytes,
 * and then open it again. Older layouts are built by hand or by patching and must give the same
 * words as the current one. Damaged data has to end in EStreamError, not in wrong words.
 */
#include "WordListTestSupport.h"
#include "common/Exceptions.h"
#include "words/WordList.h"
#include "words/WordListBlock.h"
#include "words/WordListReader.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace {

// The words must come in byte order and without duplicates, because the encoder throws otherwise.
// The second constructor argument is the file offset at which the block starts; it goes into the
// first-character table, not into the bytes returned here.
std::string Encode(int letters, const ScoredWords &words)
{
    TWordBlockEncoder encoder(letters, WordListHeaderSize);
    for (const auto &[word, score] : words)
        encoder.Add(word, static_cast<unsigned char>(score));
    return encoder.TakeBytes();
}

ScoredWords DecodeAll(std::string_view entries, int letters)
{
    ScoredWords words;
    TWordBlockDecoder decoder(entries, letters);
    while (decoder.Next())
        words.emplace_back(std::string(decoder.Word()), decoder.Score());
    return words;
}

struct EncodingCase
{
    const char *name;
    int letters;
    ScoredWords words;
    std::string bytes;
};

// An entry is a head byte, the score, sometimes a length, and the characters that differ from the
// word before. The low seven bits of the head give the position, counted from one, of the first
// new character; the high bit says that a length follows. After "AB-LE", the word "ABLE" shares
// two characters, so it is stored as 0x83, score 6, length 4 and "LE".
TEST(WordListBlockTest, EncodesEntriesWithPrefixAndLengthBytes)
{
    // The literals are split because a hex escape takes in every hex digit after it, so "\x03A"
    // would be one character. The explicit sizes keep zero bytes, such as the score in the last
    // case, from ending the string early.
    const std::vector<EncodingCase> cases = {
        {"separator in first word",
         2,
         {{"A-B", 7}},
         std::string("\x81\x07\x03"
                     "A-B",
                     6)},
        {"plain first word",
         2,
         {{"AB", 7}},
         std::string("\x01\x07"
                     "AB",
                     4)},
        {"hyphen sorts before letters",
         4,
         {{"AB-LE", 5}, {"ABLE", 6}},
         std::string("\x81\x05\x05"
                     "AB-LE"
                     "\x83\x06\x04"
                     "LE",
                     13)},
        {"same length and first letter",
         3,
         {{"CAT", 1}, {"COT", 2}},
         std::string("\x01\x01"
                     "CAT"
                     "\x02\x02"
                     "OT",
                     9)},
        {"new first letter carries a length",
         3,
         {{"CAT", 1}, {"DOG", 2}},
         std::string("\x01\x01"
                     "CAT"
                     "\x81\x02\x03"
                     "DOG",
                     11)},
        {"score zero kept",
         1,
         {{"A", 0}},
         std::string("\x01\x00"
                     "A",
                     3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Encode(c.letters, c.words), c.bytes);
        EXPECT_EQ(DecodeAll(c.bytes, c.letters), c.words);
    }
}

TEST(WordListBlockTest, RefusesWordsOutOfOrderOrOfTheWrongLetterCount)
{
    TWordBlockEncoder encoder(3, WordListHeaderSize);
    encoder.Add("DOG", 1);
    // DOG stays the last accepted word through these failures. CAT sorts before it, DOG repeats it
    // and DOGS has four letters. EEL is in order and has three letters, so its score of 101 is
    // what refuses it.
    EXPECT_THROW(encoder.Add("CAT", 1), EQvError);
    EXPECT_THROW(encoder.Add("DOG", 1), EQvError);
    EXPECT_THROW(encoder.Add("DOGS", 1), EQvError);
    EXPECT_THROW(encoder.Add("EEL", 101), EQvError);
    EXPECT_THROW(encoder.Add("\x1f"
                             "EL",
                             1),
                 EQvError);
}

TEST(WordListBlockTest, LongSharedPrefixesBeyondPosition127StillDecode)
{
    // Many separators make a word long while its letter count stays small.
    const std::string dashes(130, '-');
    // Separators do not count as letters, so these words of 132 characters belong to the
    // two-letter block.
    const ScoredWords words = {{dashes + "AB", 3}, {dashes + "AC", 4}};
    const std::string bytes = Encode(2, words);
    // The first entry takes 3 bytes plus 132 characters, which puts the second head at byte 135.
    // The words share 131 characters, but position 132 does not fit in seven bits, so the head
    // stops at 127 and the characters from there on are written again.
    EXPECT_EQ(static_cast<unsigned char>(bytes[135]) & 0x7F, 127);
    EXPECT_EQ(DecodeAll(bytes, 2), words);
}

// Entry c - 32 of the table holds the offset of the first word that starts with character c or a
// later one. The entry for 256, at index 224, holds the end of the block, so the run of any c lies
// between two neighbouring entries.
TEST(WordListBlockTest, FirstCharacterTableMarksEachRun)
{
    TWordBlockEncoder onlyB(3, 100);
    onlyB.Add("BAT", 1);
    onlyB.Add("BIT", 1);
    const TFirstCharTable tableB = onlyB.FinishTable();
    // BAT takes five bytes and BIT, which shares its B, takes four, so the block ends at 109.
    const uint32_t end = 100 + static_cast<uint32_t>(onlyB.PendingSize());
    for (int c = 32; c <= 66; ++c)
        EXPECT_EQ(tableB[c - 32], 100u) << c;
    for (int c = 67; c <= 256; ++c)
        EXPECT_EQ(tableB[c - 32], end) << c;

    TWordBlockEncoder only255(1, 100);
    only255.Add("\xff", 1);
    const TFirstCharTable table255 = only255.FinishTable();
    for (int c = 32; c <= 255; ++c)
        EXPECT_EQ(table255[c - 32], 100u) << c;
    // The single entry is a head, a score and one character, three bytes from 100. Byte 255 is the
    // last possible first character, so just the closing entry lies past it.
    EXPECT_EQ(table255[224], 103u);
}

TEST(WordListBlockTest, RareBytesAreFoundAndCommonOnesGivenUpOn)
{
    const TByteSet q(std::vector<uint8_t>{'q', 'Q'});
    std::string text(1000, 'e');
    text[5] = 'q';
    // The last byte of the text, to show that the search reaches the very end.
    text[999] = 'Q';
    const auto *bytes = reinterpret_cast<const uint8_t *>(text.data());
    std::vector<uint32_t> places;
    EXPECT_TRUE(q.FindRare(bytes, text.size(), 32, places));
    EXPECT_EQ(places, (std::vector<uint32_t>{5, 999}));
    // A q every ten bytes is not rare at one in 32; the search stops long before the end.
    for (size_t i = 0; i < text.size(); i += 10)
        text[i] = 'q';
    places.clear();
    // The text now holds 102 matches in 1000 bytes, where one in 32 would allow about 31. Fewer
    // than 40 recorded places show that the search gave up early.
    EXPECT_FALSE(q.FindRare(bytes, text.size(), 32, places));
    EXPECT_LT(places.size(), 40u);
}

TEST(WordListBlockTest, FollowingHeldBytesVisitsExactlyTheWordsHoldingThem)
{
    // Real words of one letter count, with scores that are also letter codes ('E', 'Q'), so
    // that entry heads hold the bytes looked for too.
    std::map<int, ScoredWords> byLetters;
    int n = 0;
    // The scores run through 3, 16, 29, 42, 55, 68 and 81, and 81 is the code of 'Q'. A match on
    // such a score byte must not make its word count as holding a Q.
    for (const std::string &word : ReadDictionary("/usr/share/dict/american-english"))
        if (CountLetters(word) >= 1 && CountLetters(word) <= MaxWordLetters)
            byLetters[CountLetters(word)].emplace_back(word, (n++ % 7) * 13 + 3);
    const std::vector<std::vector<uint8_t>> sets = {
        {'q', 'Q'}, {'z'}, {'e', 'E'}, {'\'', '-', ' '}, {'x', 'X', 0xE9, 0xC9}};
    for (const int letters : {1, 3, 7, 12}) {
        ScoredWords &words = byLetters[letters];
        // The encoder needs strict byte order, which a dictionary file need not follow, and
        // refuses a repeated word.
        std::sort(words.begin(), words.end(),
                  [](const auto &a, const auto &b) { return ByteLess(a.first, b.first); });
        words.erase(std::unique(words.begin(), words.end(),
                                [](const auto &a, const auto &b) { return a.first == b.first; }),
                    words.end());
        const std::string entries = Encode(letters, words);
        for (const std::vector<uint8_t> &bytes : sets) {
            SCOPED_TRACE(std::to_string(letters) + " letters, byte " + std::to_string(bytes[0]));
            const TByteSet set(bytes);
            std::vector<uint32_t> places;
            // A spacing of one takes any byte found as rare.
            ASSERT_TRUE(set.FindRare(reinterpret_cast<const uint8_t *>(entries.data()),
                                     entries.size(), 1, places));
            // The places are passed as a bare pointer without a count, so this closing value is
            // what tells the decoder to stop.
            places.push_back(TWordBlockDecoder::NoPlace);
            ScoredWords expected, visited;
            // Worked out from the words alone, so a place that falls on a head, score or length
            // byte and not on a character shows up as an extra visited word.
            for (const auto &[word, score] : words)
                if (word.find_first_of(std::string(bytes.begin(), bytes.end())) !=
                    std::string::npos)
                    expected.emplace_back(word, score);
            TWordBlockDecoder(entries, letters)
                .ForEachWord(
                    [&](const uint8_t *word, size_t length, uint8_t score) {
                        visited.emplace_back(
                            std::string(reinterpret_cast<const char *>(word), length), score);
                        return true;
                    },
                    TWordBlockDecoder::TWordReads::ByBytes, places.data());
            EXPECT_EQ(visited, expected);
        }
    }
}

TEST(WordListBlockTest, DamagedEntriesAreRefused)
{
    // Decoded as two-letter words. A head of 2 at the very start refers to a word that does not
    // exist; a head of 3 after "AB" would begin past the end of a two-character word; 0x65 is a
    // score of 101. The others break off early or hold a zero where counting starts at one.
    const std::vector<std::pair<const char *, std::string>> cases = {
        {"first entry continues a word", std::string("\x02\x01"
                                                     "AB",
                                                     4)},
        {"prefix beyond length", std::string("\x01\x01"
                                             "AB"
                                             "\x03\x01",
                                             6)},
        {"characters cut short", std::string("\x01\x01"
                                             "A",
                                             3)},
        {"length byte missing", std::string("\x81\x01", 2)},
        {"zero length", std::string("\x81\x01\x00", 3)},
        {"zero prefix position", std::string("\x00\x01"
                                             "AB",
                                             4)},
        {"score above 100", std::string("\x01\x65"
                                        "AB",
                                        4)},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(DecodeAll(bytes, 2), EStreamError);
    }
}

class WordListFileTest : public ::testing::Test
{
protected:
    // Has to be declared before path, whose initialiser uses it; members are initialised in the
    // order of declaration.
    TempFolder folder;
    std::string path = folder.File("Test.lst");
};

TEST_F(WordListFileTest, UnknownSignatureIsNotAWordList)
{
    // Empty, too short for the four-byte signature, and long enough but with another signature.
    // None of them throws: the list just reports that it is not loaded, unlike a file with a known
    // signature and bad contents.
    for (const std::string &bytes : {std::string(), std::string("ab"), std::string(64, 'x')}) {
        WriteWholeFile(path, bytes);
        TWordList list(path);
        EXPECT_FALSE(list.Loaded());
        EXPECT_FALSE(list.HasLength(3));
    }
}

TEST_F(WordListFileTest, MissingFileFailsToOpen)
{
    EXPECT_THROW(TWordList list(folder.File("Missing.lst")), EFileError);
}

TEST_F(WordListFileTest, InformationTextKeepsAtMost255Characters)
{
    WriteListFile(path, {{"CAT", 50}}, std::string(300, 'i'));
    TWordList list(path);
    EXPECT_EQ(list.Info(), std::string(255, 'i'));
}

/// Writes the oldest layout by hand: fixed-length entries without length bytes, and a record
/// of A..Z offsets per letter count in place of the first-character table.
void WriteOldestListFile(const std::string &path, int letters, std::vector<std::string> words)
{
    // Each entry keeps just what differs from the word before, and the offsets below rely on words
    // with the same first letter standing together.
    std::sort(words.begin(), words.end(), ByteLess);
    TMemoryStream out;
    // Leaves room for the header, which is written last because it holds the index offset.
    out.Seek(WordListHeaderSize);
    const auto start = static_cast<uint32_t>(out.Position());
    std::array<uint32_t, 26> letterStart{};
    std::array<bool, 26> seen{};
    uint32_t endOfZ = 0;
    std::string previous;
    for (const auto &word : words) {
        const auto first = static_cast<unsigned char>(word[0]);
        const auto here = static_cast<uint32_t>(out.Position());
        // A letter's offset is that of the first word starting with it or with anything later. For
        // ABC, ABD, BCD and ZZZ, counted from the start of the block, A gets 0, B gets 8 and C to
        // Z get 13.
        for (int k = 0; k < 26; ++k)
            if (!seen[k] && first >= 'A' + k) {
                seen[k] = true;
                letterStart[k] = here;
            }
        if (first <= 'Z')
            endOfZ = here + static_cast<uint32_t>(2 + letters);
        // Every word must have exactly the given number of letters, since this layout stores no
        // lengths and a reader has nothing else to tell where an entry ends.
        size_t p = 0;
        while (p < previous.size() && previous[p] == word[p])
            ++p;
        out.WriteUInt8(static_cast<uint8_t>(p + 1));
        // The same score the comparison list gets in OldestLayoutGivesTheSameRunsAsTheCurrentOne;
        // the two must agree or the runs would differ.
        out.WriteUInt8(40);
        out.WriteBytes(word.substr(p));
        // Ends up after the last word whose first byte is at most 'Z', so "1AB" moves it while
        // "abc" or an accented capital does not.
        endOfZ = first <= 'Z' ? static_cast<uint32_t>(out.Position()) : endOfZ;
        previous = word;
    }
    const auto end = static_cast<uint32_t>(out.Position());
    // Letters after the last word's first letter have no word to point at and get an empty run at
    // the end of Z.
    for (int k = 0; k < 26; ++k)
        if (!seen[k])
            letterStart[k] = endOfZ ? endOfZ : start;
    const auto indexOffset = static_cast<uint32_t>(out.Position());
    out.WriteBytes(std::string(256, '\0'));
    out.WriteInt32(static_cast<int32_t>(words.size()));
    std::string present(50, '\0');
    // The flag for a letter count of n sits at n - 1; the reader expects one offset record for
    // each flag set.
    present[letters - 1] = 1;
    out.WriteBytes(present);
    out.WriteUInt32(start);
    for (const uint32_t offset : letterStart)
        out.WriteUInt32(offset);
    out.WriteUInt32(endOfZ ? endOfZ : start);
    out.WriteUInt32(end);
    // Returns to the start now that the index offset is known, and fills in the room left above.
    out.Seek(0);
    out.WriteUInt32(WordListSignatureOldest);
    out.WriteUInt32(0);
    out.WriteUInt32(indexOffset);
    WriteWholeFile(path, out.Data());
}

// Each run is decoded by itself, without the words before it. That works because the first entry
// of a run shares nothing with the run before, and in the current layout states its length.
std::map<int, ScoredWords> RunsOf(TWordList &list, int letters)
{
    std::map<int, ScoredWords> runs;
    for (int c = 32; c <= 255; ++c) {
        const std::string run = list.ReadLetterRun(letters, c);
        if (!run.empty())
            runs[c] = DecodeAll(run, letters);
    }
    return runs;
}

TEST_F(WordListFileTest, OldestLayoutGivesTheSameRunsAsTheCurrentOne)
{
    // The oldest layout has offsets for A to Z alone. The second set therefore adds words that
    // start before A, with small letters and with an accented capital, and the third has no word
    // up to Z at all.
    const std::vector<std::vector<std::string>> wordSets = {
        {"ABC", "ABD", "BCD", "ZZZ"},
        {"ABC", "ABD", "BCD", "ZZZ", "abc", "\xc9T\xc9", "1AB"},
        {"xyz", "\xff\xff\xff"},
    };
    for (const auto &words : wordSets) {
        WriteOldestListFile(path, 3, words);
        TWordList oldest(path);
        ASSERT_TRUE(oldest.Loaded());
        EXPECT_EQ(oldest.Signature(), WordListSignatureOldest);
        ScoredWords scored;
        for (const auto &word : words)
            scored.emplace_back(word, 40);
        const std::string currentPath = folder.File("Current.lst");
        WriteListFile(currentPath, scored);
        TWordList current(currentPath);
        EXPECT_EQ(RunsOf(oldest, 3), RunsOf(current, 3));
        EXPECT_EQ(oldest.LetterMap(), DefaultLetterMap(0));
    }
}

TEST_F(WordListFileTest, RewriteIndexTurnsAnOldLayoutIntoTheCurrentOne)
{
    WriteOldestListFile(path, 3, {"ABC", "ABD", "BCD", "xyz"});
    TWordList list(path);
    const auto runsBefore = RunsOf(list, 3);
    TLetterMap map = list.LetterMap();
    // Makes the map differ from the default, so that a rewrite which ignored the given map would
    // be noticed.
    map['x'] = 'Q';
    list.RewriteIndex(map);
    EXPECT_EQ(list.Signature(), WordListSignature);
    EXPECT_EQ(list.LetterMap(), map);

    TWordList reread(path);
    EXPECT_EQ(reread.Signature(), WordListSignature);
    EXPECT_EQ(reread.LetterMap(), map);
    EXPECT_EQ(RunsOf(reread, 3), runsBefore);
    // One table is enough because every word has three letters; its 900 bytes are 225 offsets of
    // four bytes, for the characters 32 to 255 and the end.
    const std::string bytes = ReadWholeFile(path);
    // Index: info 256, count 4, flags 50, one 900-byte table, map 256, empty trailing string 4.
    EXPECT_EQ(bytes.size() - reread.Index()->IndexOffset, 256u + 4 + 50 + 900 + 256 + 4);
    // A rewrite must not leave a second file behind in the folder.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Test.lst"});
}

TEST_F(WordListFileTest, OlderLayoutTakesTheLetterMapOfItsCharacterSet)
{
    WriteListFile(path, {{"CAT", 50}, {"dog", 20}});
    std::string bytes = ReadWholeFile(path);
    TMemoryStream patch(bytes);
    patch.WriteUInt32(WordListSignatureOlder);
    // The stream starts at position zero, so the write replaced the signature. Cutting the last
    // 260 bytes takes off the letter map and the empty trailing string, which the older layout
    // does not have.
    bytes = patch.Data().substr(0, bytes.size() - 256 - 4);
    WriteWholeFile(path, bytes);
    TWordList list(path);
    EXPECT_EQ(list.Signature(), WordListSignatureOlder);
    EXPECT_EQ(list.LetterMap(), DefaultLetterMap(0));
    EXPECT_EQ(DecodeAll(list.ReadLengthBlock(3), 3), (ScoredWords{{"CAT", 50}, {"dog", 20}}));
}

TEST_F(WordListFileTest, EveryCutShortFileIsRefusedCleanly)
{
    WriteListFile(path, {{"CAT", 50}, {"COT", 40}, {"DOG", 30}, {"EMU", 20}, {"A-B", 10}}, "info");
    const std::string bytes = ReadWholeFile(path);
    // Starts at 4 because a shorter file has no whole signature and counts as some other kind of
    // file. From there on every length short of the full one must throw.
    for (size_t size = 4; size < bytes.size(); ++size) {
        TMemoryStream cut(bytes.substr(0, size));
        EXPECT_THROW(TWordListIndex::Read(cut, "Test"), EStreamError) << size;
    }
    WriteWholeFile(path, bytes.substr(0, bytes.size() - 1));
    EXPECT_THROW(TWordList list(path), EStreamError);
}

TEST_F(WordListFileTest, DamagedIndexValuesAreRefusedWithAClearMessage)
{
    WriteListFile(path, {{"CAT", 50}, {"COT", 40}, {"DOG", 30}});
    const std::string good = ReadWholeFile(path);
    const uint32_t indexOffset = TWordList(path).Index()->IndexOffset;
    // Skips the information text, the word count and the flags to reach the one offset table; all
    // words have three letters.
    const uint32_t table = indexOffset + 256 + 4 + 50;
    struct Damage
    {
        const char *name;
        uint32_t offset;
        uint32_t value;
    };
    // Offset 8 is the header field with the index offset. Entry 224 of the table is the end of the
    // block, and entry 40 belongs to character 72, 'H', where the large value lies beyond all the
    // entries that follow.
    const std::vector<Damage> cases = {
        {"index offset beyond the end", 8, 1u << 30},
        {"index offset inside the header", 8, 4},
        {"negative word count", indexOffset + 256, 0xFFFFFFFF},
        {"word count beyond the words", indexOffset + 256, 1000},
        {"block start inside the header", table, 3},
        {"block end beyond the index", table + 4 * 224, indexOffset + 1},
        {"table out of order", table + 4 * 40, 0xFFFFFF},
    };
    for (const auto &damage : cases) {
        SCOPED_TRACE(damage.name);
        TMemoryStream patch(good);
        patch.Seek(damage.offset);
        patch.WriteUInt32(damage.value);
        WriteWholeFile(path, patch.Data());
        // Caught by hand instead of with EXPECT_THROW because the message matters too: it must
        // name the list, "Test", after its file.
        try {
            TWordList list(path);
            ADD_FAILURE() << "read a damaged list";
        } catch (const EStreamError &error) {
            EXPECT_NE(std::string(error.what()).find("\"Test\" is damaged"), std::string::npos)
                << error.what();
        }
    }
}

TEST_F(WordListFileTest, RandomlyCorruptedFilesAreReadOrRefusedButNeverOverrun)
{
    const std::vector<std::string> dictionary = ReadDictionary("/usr/share/dict/american-english");
    ScoredWords words;
    for (size_t i = 0; i < dictionary.size(); i += 40)
        if (CountLetters(dictionary[i]) <= MaxWordLetters)
            words.emplace_back(dictionary[i], static_cast<int>(i % 101));
    WriteListFile(path, words);
    const std::string good = ReadWholeFile(path);
    // A fixed seed repeats the same damage on every run, so a failing round can be reproduced.
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        std::string bad = good;
        // One to eight bytes are replaced, depending on the round; a byte may by chance get its
        // old value back.
        for (int flips = 1 + round % 8; flips > 0; --flips)
            bad[random() % bad.size()] = static_cast<char>(random());
        WriteWholeFile(path, bad);
        // Reading to the end and throwing EStreamError are both accepted, since damage to a letter
        // may still give a readable list. Any other exception fails the test.
        try {
            TWordList list(path);
            for (int letters = 1; letters <= MaxWordLetters; ++letters)
                list.EnumWords(
                    letters, 0, [](std::string_view) {}, TWordForm::Plain, 0);
        } catch (const EStreamError &) {
        }
    }
}

TEST_F(WordListFileTest, LetterRunsDecodeLikeTheFilteredBlock)
{
    const std::vector<std::string> dictionary = ReadDictionary("/usr/share/dict/british-english");
    ScoredWords words;
    for (const auto &word : dictionary)
        if (CountLetters(word) >= 1 && CountLetters(word) <= MaxWordLetters)
            words.emplace_back(word, 50);
    WriteListFile(path, words);
    TWordList list(path);
    for (const int letters : {1, 2, 5, 9, 14}) {
        SCOPED_TRACE(letters);
        const ScoredWords block = DecodeAll(list.ReadLengthBlock(letters), letters);
        // Without this check, a letter count with no words would compare two empty maps and pass.
        ASSERT_FALSE(block.empty());
        // The expected runs come from the whole block, grouped by first byte. The unsigned cast
        // keeps accented letters above 127, in line with the 32 to 255 that RunsOf goes through.
        std::map<int, ScoredWords> filtered;
        for (const auto &word : block)
            filtered[static_cast<unsigned char>(word.first[0])].push_back(word);
        EXPECT_EQ(RunsOf(list, letters), filtered);
    }
}

} // namespace
