/*
 * Computes MD5 digests of memory, strings, named files and open descriptors. Each digest runs on a
 * context of its own in a fixed order: md5Init, then md5Update for each piece of input, then
 * md5Final once. md5Update passes full 64-byte blocks to transform and keeps the rest in the
 * context, so how the input is split between calls does not change the digest. Words are read and
 * written low byte first by shifts, so the host's byte order does not matter.
 */
#include "common/Md5.h"

#include "common/TextUtils.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

/// The digest context: state words, the count of bits processed (low word first) and the input
/// block being filled.
struct TMd5Context
{
    uint32_t State[4];
    // Also tells how full Buffer is: the byte count modulo 64 is the index of the next free byte.
    uint32_t Count[2];
    uint8_t Buffer[64];
};

constexpr uint32_t SineConstants[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

// Per round, the shift amounts of its four steps, repeated four times.
constexpr int Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

uint32_t rotateLeft(uint32_t x, int n)
{
    // n must be 1 to 31, as a shift by 32 would be undefined; the table holds 4 to 23.
    return (x << n) | (x >> (32 - n));
}

uint32_t readWord(const uint8_t *bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void writeWord(uint32_t word, uint8_t *bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

// The round function and the message word of step i (0-63).
uint32_t mix(int i, uint32_t b, uint32_t c, uint32_t d, const uint32_t *words)
{
    // Each round uses all sixteen words once in its own order: step 17, for example, takes word (5
    // * 17 + 1) % 16 = 6.
    switch (i / 16) {
    case 0:
        return ((b & c) | (~b & d)) + words[i];
    case 1:
        return ((b & d) | (c & ~d)) + words[(5 * i + 1) % 16];
    case 2:
        return (b ^ c ^ d) + words[(3 * i + 5) % 16];
    default:
        return (c ^ (b | ~d)) + words[(7 * i) % 16];
    }
}

void transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = readWord(block + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        // Taken before the registers move along, because it needs the old a, b, c and d.
        const uint32_t sum = a + mix(i, b, c, d, words) + SineConstants[i];
        a = d;
        d = c;
        c = b;
        b += rotateLeft(sum, Shifts[i / 16][i % 4]);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void md5Init(TMd5Context &context)
{
    context = {{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476}, {0, 0}, {}};
}

void md5Update(TMd5Context &context, const uint8_t *input, size_t length)
{
    // Read before the count advances: after 70 bytes Count[0] is 560 and index is 6.
    size_t index = (context.Count[0] >> 3) & 0x3F;
    // Adding in 64 bits carries an overflow of the low word into the high one.
    const uint64_t bits = (static_cast<uint64_t>(context.Count[1]) << 32 | context.Count[0]) +
                          (static_cast<uint64_t>(length) << 3);
    context.Count[0] = static_cast<uint32_t>(bits);
    context.Count[1] = static_cast<uint32_t>(bits >> 32);

    size_t used = 0;
    const size_t room = 64 - index;
    // With index 60 and length 100, 4 bytes complete the buffered block, 64 are hashed straight
    // from the input and 32 are left for the buffer.
    if (length >= room) {
        std::memcpy(context.Buffer + index, input, room);
        transform(context.State, context.Buffer);
        for (used = room; used + 64 <= length; used += 64)
            transform(context.State, input + used);
        index = 0;
    }
    if (length > used)
        std::memcpy(context.Buffer + index, input + used, length - used);
}

void md5Final(TMd5Context &context, TMd5Digest &digest)
{
    uint8_t bitCount[8];
    // Saved before the padding goes through md5Update, which would count it as message.
    writeWord(context.Count[0], bitCount);
    writeWord(context.Count[1], bitCount + 4);

    static const uint8_t padding[64] = {0x80};
    const size_t index = (context.Count[0] >> 3) & 0x3F;
    // Pads to 56 bytes modulo 64, so that the 8 length bytes end a block exactly. At least one
    // byte is added: index 55 gives 1, index 56 gives 64.
    const size_t padLength = index < 56 ? 56 - index : 120 - index;
    md5Update(context, padding, padLength);
    md5Update(context, bitCount, 8);

    for (int i = 0; i < 4; ++i)
        writeWord(context.State[i], digest.data() + 4 * i);
    context = {};
}

} // namespace

void Md5OfBuffer(const void *bytes, size_t count, TMd5Digest &digest)
{
    TMd5Context context;
    md5Init(context);
    md5Update(context, static_cast<const uint8_t *>(bytes), count);
    md5Final(context, digest);
}

void Md5OfString(const std::string &text, TMd5Digest &digest)
{
    Md5OfBuffer(text.data(), text.size(), digest);
}

bool Md5OfFile(const std::string &fileName, TMd5Digest &digest)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    TMd5Context context;
    md5Init(context);
    char buffer[65536];
    // The last, short read fails but still delivers bytes, which gcount reports.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        md5Update(context, reinterpret_cast<const uint8_t *>(buffer),
                  static_cast<size_t>(in.gcount()));
    // Reaching the end of the file does not set bad, a read error does; digest is then left
    // untouched.
    if (in.bad())
        return false;
    md5Final(context, digest);
    return true;
}

bool Md5OfDescriptor(int descriptor, TMd5Digest &digest)
{
    TMd5Context context;
    md5Init(context);
    uint8_t buffer[65536];
    for (;;) {
        // Reads from the descriptor's current position and leaves it open for the caller; a read
        // interrupted by a signal is repeated.
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        md5Update(context, buffer, static_cast<size_t>(count));
    }
    md5Final(context, digest);
    return true;
}

std::string DigestToHex(const TMd5Digest &digest)
{
    std::string hex(2 * digest.size(), '0');
    BytesToHex(digest.data(), digest.size(), hex.data());
    return hex;
}
