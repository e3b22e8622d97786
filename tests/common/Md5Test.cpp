/*
 * Checks digests computed from a string, a buffer and a file, taking the expected values from a
 * fixed table and from the md5sum program. The library's results pass through DigestToHex, and
 * upper brings the lower-case expected values to the same form before they are compared. Generated
 * inputs and their file names stay in step by index, so each line md5sum prints can be matched to
 * the bytes that produced it.
 */
#include "common/Md5.h"

#include "ScratchFolder.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <sstream>

using streams_test::ScratchFolder;

namespace {

std::string md5Hex(const std::string &text)
{
    TMd5Digest digest;
    Md5OfString(text, digest);
    return DigestToHex(digest);
}

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Bytes of every value, zero and high bytes included, different for each length.
std::string sampleBytes(size_t length)
{
    std::string bytes(length, '\0');
    // For length 3 the bytes are 21, 152 and 27: the last is 2 * 131 + 21 = 283, cut to 8 bits.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 131 + length * 7) & 0xFF);
    return bytes;
}

} // namespace

TEST(Md5, Rfc1321TestSuite)
{
    const struct
    {
        const char *text, *digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &c : suite)
        EXPECT_EQ(md5Hex(c.text), upper(c.digest)) << c.text;
}

TEST(Md5, AgreesWithMd5sumOnEveryLengthUpTo200AndALargeBuffer)
{
    ScratchFolder folder;
    std::vector<std::string> command = {"md5sum"};
    std::vector<std::string> inputs;
    // MD5 works on 64-byte blocks and pads the last one, so this range crosses several block ends
    // and the lengths where the padding needs one more block.
    for (size_t length = 0; length <= 200; ++length)
        inputs.push_back(sampleBytes(length));
    inputs.push_back(sampleBytes(1 << 20));
    for (size_t i = 0; i < inputs.size(); ++i)
        command.push_back(folder.Write("input" + std::to_string(i), inputs[i]));

    // md5sum prints one line for each file in the order of its arguments. The extraction below
    // splits at blanks, so the paths must hold none.
    std::istringstream lines(streams_test::RunProgram(command, folder));
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::string &input = inputs[i];
        std::string expected, name;
        ASSERT_TRUE(lines >> expected >> name);
        TMd5Digest digest;
        Md5OfBuffer(input.data(), input.size(), digest);
        EXPECT_EQ(DigestToHex(digest), upper(expected)) << "length " << input.size();
        TMd5Digest fileDigest;
        // The program name takes the first place in the command, so input i is the file at i + 1.
        ASSERT_TRUE(Md5OfFile(command[i + 1], fileDigest));
        EXPECT_EQ(fileDigest, digest) << "file of length " << input.size();
    }
    TMd5Digest digest;
    EXPECT_FALSE(Md5OfFile(folder.Write("x", "") + "-missing", digest));
}

TEST(Md5, HexIsUpperCaseAndTextIsHashedAsItsBytes)
{
    // The explicit length keeps the zero byte and the b after it. A digest that stopped at the
    // zero would equal that of "a".
    const std::string hex = md5Hex(std::string("a\0b", 3));
    EXPECT_EQ(hex.size(), 32u);
    EXPECT_EQ(hex, upper(hex));
    EXPECT_NE(hex, md5Hex("a"));
    TMd5Digest digest;
    Md5OfBuffer(nullptr, 0, digest);
    EXPECT_EQ(DigestToHex(digest), "D41D8CD98F00B204E9800998ECF8427E");
}
