/*
 * Pins down the stored form of strings and fonts and the helpers that read and write whole files.
 * Many tests compare exact bytes, built with bytes() and streamStringOf(), then read them back and
 * check the value or the position. Damaged input is tested as closely as good input: some of it
 * must throw, some must give an empty text, and the stream must stay usable where reading
 * continues. The file tests work in a ScratchFolder.
 */
#include "common/StreamUtils.h"

#include "ScratchFolder.h"
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "platform/Graphics.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>
#include <unicode/ustring.h>

using streams_test::ScratchFolder;

namespace {

// Takes ints so that zero bytes and values above 127 can be listed without the length and escape
// problems of string literals.
std::string bytes(std::initializer_list<int> values)
{
    std::string result;
    for (const int value : values)
        result += static_cast<char>(value);
    return result;
}

// Builds the expected record by hand, a little-endian 32-bit byte count followed by the payload,
// without using the functions under test.
std::string streamStringOf(const std::string &payload)
{
    TMemoryStream stream;
    stream.WriteInt32(static_cast<int32_t>(payload.size()));
    stream.WriteBytes(payload);
    return stream.Data();
}

// The standard converter's UTF-8 form, for texts where the stored form must agree with it.
std::string icuUtf8(const std::u16string &text)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // This first call has no buffer and just measures. It leaves an overflow error in status,
    // which must be reset, because ICU functions return at once when they are given a failure.
    u_strToUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    std::string result(static_cast<size_t>(length), '\0');
    status = U_ZERO_ERROR;
    // The buffer has no room for a terminator. ICU reports that as a warning, which U_SUCCESS
    // accepts.
    u_strToUTF8(result.data(), length, &length, text.data(), static_cast<int32_t>(text.size()),
                &status);
    EXPECT_TRUE(U_SUCCESS(status));
    return result;
}

} // namespace

TEST(StreamString, EmptyIsFourZeroBytesAndReadsBack)
{
    TMemoryStream stream;
    WriteStreamString(stream, "");
    EXPECT_EQ(stream.Data(), bytes({0, 0, 0, 0}));
    stream.Seek(0);
    EXPECT_EQ(ReadStreamString(stream), "");
    EXPECT_EQ(stream.Position(), 4);
}

// FB FF FF FF is -5. The two letters after the count stay unread, so a following read would start
// at them.
TEST(StreamString, NegativeCountReadsEmptyAndConsumesOnlyTheCount)
{
    TMemoryStream stream(bytes({0xFB, 0xFF, 0xFF, 0xFF, 'a', 'b'}));
    EXPECT_EQ(ReadStreamString(stream), "");
    EXPECT_EQ(stream.Position(), 4);
}

TEST(StreamString, AnyBytesRoundTripWithoutTerminatorScan)
{
    // The length is 3 + 2 + 300 = 305, or 0x131, which gives the count bytes 31 01 00 00. The zero
    // byte inside must not end the text, and the second record shows that reading stopped at the
    // right place.
    const std::string text = std::string("a\0b", 3) + "\xE9\xFF" + std::string(300, 'z');
    TMemoryStream stream;
    WriteStreamString(stream, text);
    WriteStreamString(stream, "next");
    EXPECT_EQ(stream.Data().substr(0, 4), bytes({0x31, 0x01, 0, 0}));
    stream.Seek(0);
    EXPECT_EQ(ReadStreamString(stream), text);
    EXPECT_EQ(ReadStreamString(stream), "next");
}

TEST(StreamString, DamagedRecordsFailInsteadOfInventingBytes)
{
    const std::string cases[] = {
        bytes({0x0A, 0, 0, 0, 'a', 'b', 'c'}), // count beyond the data
        bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a'}),  // a 2 GB count must not be allocated
        bytes({0x05, 0}),                      // the count itself is cut
    };
    for (const std::string &data : cases) {
        TMemoryStream stream(data);
        EXPECT_THROW(ReadStreamString(stream), EStreamError) << data.size();
    }
}

// The last character is the surrogate pair D83D DE00. Each half becomes three bytes, ED A0 BD and
// ED B8 80, where standard UTF-8 has the four bytes F0 9F 98 80.
TEST(StreamStringUtf8, EachCodeUnitIsEncodedByItself)
{
    const std::u16string text = u"a\u00E9\u20AC\U0001F600";
    TMemoryStream stream;
    WriteStreamStringUtf8(stream, text);
    const std::string expected =
        bytes({'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80});
    EXPECT_EQ(stream.Data(), streamStringOf(expected));
    stream.Seek(0);
    EXPECT_EQ(ReadStreamStringUtf8(stream), text);
}

TEST(StreamStringUtf8, AgreesWithStandardUtf8OutsideSurrogatesAndRoundTripsEveryUnit)
{
    std::u16string everyUnit;
    std::u16string plane0;
    // The counter is wider than a code unit, because a char16_t would wrap from 0xFFFF to 0 and
    // the loop would not end.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        everyUnit += static_cast<char16_t>(unit);
        // Lone surrogates have no standard UTF-8 form, so they are left out of the comparison with
        // ICU and tested in the round trip.
        if (unit < 0xD800 || unit > 0xDFFF)
            plane0 += static_cast<char16_t>(unit);
    }
    TMemoryStream stream;
    WriteStreamStringUtf8(stream, plane0);
    EXPECT_EQ(stream.Data(), streamStringOf(icuUtf8(plane0)));

    // Emptying the stream puts the second record at the start, where Seek(0) finds it.
    stream.Clear();
    WriteStreamStringUtf8(stream, everyUnit);
    stream.Seek(0);
    EXPECT_EQ(ReadStreamStringUtf8(stream), everyUnit);
}

TEST(StreamStringUtf8, MalformedBytesGiveTheEmptyText)
{
    const std::string cases[] = {
        bytes({0xF0, 0x9F, 0x98, 0x80}), // four-byte sequence
        bytes({0xC0, 0x80}),             // overlong NUL
        bytes({0xE0, 0x80, 0x80}),       // overlong three-byte form
        bytes({'a', 0x80}),              // continuation byte without a lead
        bytes({'a', 0xC3}),              // sequence cut by the end
        bytes({0xE2, 0x82}),             // three-byte sequence cut by the end
        bytes({0xC3, 'A'}),              // lead followed by a plain byte
        bytes({0xFF}),
    };
    for (const std::string &payload : cases) {
        // The "ok" record behind the malformed one proves that the whole bad payload was consumed,
        // so one damaged text does not upset the records after it.
        TMemoryStream stream(streamStringOf(payload) + streamStringOf("ok"));
        EXPECT_EQ(ReadStreamStringUtf8(stream), u"") << payload.size();
        EXPECT_EQ(ReadStreamString(stream), "ok");
    }
}

TEST(FontRecord, LongNameIsCutAndStyleBitsCombine)
{
    TFont font;
    font.Name = std::string(60, 'F');
    font.Style = fsBold | fsUnderline;
    font.Color = clRed;
    font.Charset = 238;
    font.SetSize(12);
    TMemoryStream stream;
    WriteFontToStream(stream, font);

    // The name takes a length byte and at most 50 characters. Style 5 is bold (1) plus underline
    // (4), and colour, charset and size take four bytes each. That makes 1 + 1 + 12 = 14 bytes
    // besides the name.
    std::string expected = bytes({50}) + std::string(50, 'F') + bytes({5});
    expected += bytes({0xFF, 0, 0, 0, 238, 0, 0, 0, 12, 0, 0, 0});
    EXPECT_EQ(stream.Data(), expected);
    EXPECT_EQ(stream.Data().size(), 14u + 50u);
}

TEST(FontRecord, RoundTripKeepsSystemColoursAndAcceptsLongStoredNames)
{
    TFont written;
    written.Name = "Times New Roman";
    written.Style = fsItalic | fsStrikeOut;
    // The system colour is stored as it is, not resolved to RGB, or the comparison after reading
    // would fail.
    written.Color = clWindowText;
    written.Charset = 0;
    written.SetSize(-9);
    TMemoryStream stream;
    WriteFontToStream(stream, written);
    stream.Seek(0);
    TFont read;
    ReadFontFromStream(stream, read);
    EXPECT_EQ(read, written);

    const std::string name(255, 'n');
    // A name longer than the writer would store must still be read in full, since the length byte
    // allows up to 255. The bytes after it are style 1, colour 0, charset 2 and size 20.
    TMemoryStream longName(bytes({255}) + name + bytes({1, 0, 0, 0, 0, 2, 0, 0, 0, 20, 0, 0, 0}));
    ReadFontFromStream(longName, read);
    EXPECT_EQ(read.Name, name);
    EXPECT_EQ(read.Style, fsBold);
    EXPECT_EQ(read.Charset, 2);
    EXPECT_EQ(read.Size(), 20);
}

// "Arial" gives a record of 14 + 5 = 19 bytes, so lengths 0 to 18 are tried, and the cut falls
// inside or between all the fields. A reader that assigned fields as it went would leave a
// half-changed font.
TEST(FontRecord, EveryCutRecordFailsAndLeavesTheFontAlone)
{
    TFont written;
    written.Name = "Arial";
    TMemoryStream whole;
    WriteFontToStream(whole, written);
    TFont original;
    original.Name = "Courier";
    for (size_t length = 0; length < whole.Data().size(); ++length) {
        TMemoryStream cut(whole.Data().substr(0, length));
        TFont font = original;
        EXPECT_THROW(ReadFontFromStream(cut, font), EStreamError) << length;
        EXPECT_EQ(font, original);
    }
}

TEST(FontRecord, AnySizeReadGivesAHeightAndSizeThatNegate)
{
    // A size whose height at 96 pixels an inch rounds to 2^31, and the extremes; under the
    // sanitizers a negation that overflows fails the test.
    for (const int32_t size : {INT32_MIN, INT32_MIN + 1, -1610612736, 1610612736, INT32_MAX}) {
        // Shifting the unsigned form picks out the four bytes of a negative size without sign
        // extension.
        const auto stored = static_cast<uint32_t>(size);
        TMemoryStream stream(
            bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
            bytes({static_cast<int>(stored & 0xFF), static_cast<int>((stored >> 8) & 0xFF),
                   static_cast<int>((stored >> 16) & 0xFF), static_cast<int>(stored >> 24)}));
        TFont font;
        ReadFontFromStream(stream, font);
        EXPECT_GT(font.Height(), INT32_MIN) << size;
        EXPECT_GT(font.Size(), INT32_MIN) << size;
        EXPECT_EQ(font.Size() > 0, size > 0) << size;
    }
}

// A zero ends the string and is consumed, hence position 4 after three letters. The end of the
// stream also ends a string, so "def" needs no zero, and reading at the end gives an empty string
// instead of an error.
TEST(NulString, ReadsUpToTheZeroAndStepsPastIt)
{
    TMemoryStream stream(std::string("abc\0\0def", 8));
    EXPECT_EQ(ReadNulString(stream), "abc");
    EXPECT_EQ(stream.Position(), 4);
    EXPECT_EQ(ReadNulString(stream), "");
    EXPECT_EQ(stream.Position(), 5);
    EXPECT_EQ(ReadNulString(stream), "def");
    EXPECT_EQ(stream.Position(), 8);
    EXPECT_EQ(ReadNulString(stream), "");
}

TEST(WholeFiles, WritingTruncatesAndReadingGivesEveryByte)
{
    ScratchFolder folder;
    const std::string path = folder.File("text.txt");
    // The explicit length of 9 keeps the zero byte, where a plain character pointer would end, and
    // stops after the n.
    const std::string text = std::string("line\r\n\0\xE9nd", 9);
    // The longer content goes in first: without truncation, 991 of its bytes would remain behind
    // the new text.
    WriteStringToFile(path, std::string(1000, 'x'));
    WriteStringToFile(path, text);
    EXPECT_EQ(streams_test::ReadWholeFile(path), text);
    EXPECT_EQ(ReadFileToString(path, false), text);
    EXPECT_EQ(FileSizeOfName(path), 9);
    EXPECT_EQ(GetFileSizeByName(path), 9);

    WriteStringToFile(path, "");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(FileSizeOfName(path), 0);
    EXPECT_EQ(ReadFileToString(path, true), "");
}

TEST(WholeFiles, AWriteThatCannotFinishKeepsTheOldFile)
{
    ScratchFolder folder;
    const std::string path = folder.Write("kept.txt", "the old list");
    {
        // The limit holds just inside this block, so the reads below run without it. The write
        // needs 5000 bytes and may have 1000.
        const test_support::FileSizeLimit limit(1000);
        EXPECT_THROW(WriteStringToFile(path, std::string(5000, 'x')), EFileError);
    }
    EXPECT_EQ(ReadFileToString(path, false), "the old list");
    // One entry means that the failed write left no partial file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.File("")), {}), 1);
}

// Carriage returns go first, wherever they stand, and that exposes the line feeds at the end:
// "x\r\n\r\n" becomes "x\n\n" and then "x". Line feeds at the start or between letters stay.
TEST(WholeFiles, StripRemovesCarriageReturnsThenTrailingLineFeeds)
{
    const struct
    {
        std::string stored, stripped;
    } cases[] = {
        {"x\r\n\r\n", "x"},
        {"a\r\nb\rc\n\n\n", "a\nbc"},
        {"\n\r\n", ""},
        {"\na", "\na"},
    };
    ScratchFolder folder;
    for (const auto &c : cases) {
        const std::string path = folder.Write("strip.txt", c.stored);
        EXPECT_EQ(ReadFileToString(path, true), c.stripped);
        EXPECT_EQ(ReadFileToString(path, false), c.stored);
    }
}

TEST(WholeFiles, FailuresNameTheFile)
{
    ScratchFolder folder;
    const std::string missing = folder.File("missing.txt");
    const std::string inMissingFolder = folder.File("no/such/folder.txt");
    EXPECT_THROW(ReadFileToString(missing, false), EFileError);
    EXPECT_THROW(FileSizeOfName(missing), EFileError);
    EXPECT_THROW(WriteStringToFile(inMissingFolder, "x"), EFileError);
    // A second call catches the exception to look at its message, which EXPECT_THROW does not give
    // access to.
    try {
        ReadFileToString(missing, false);
    } catch (const EFileError &error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos);
    }
}

// On Linux a folder can be opened for reading, so a successful open does not prove that the path
// is a file.
TEST(WholeFiles, FolderIsRefusedRatherThanReadAsAHugeFile)
{
    ScratchFolder folder;
    std::filesystem::create_directory(folder.File("sub"));
    EXPECT_THROW(ReadFileToString(folder.File("sub"), false), EFileError);
    EXPECT_THROW(FileSizeOfName(folder.File("sub")), EFileError);
}
