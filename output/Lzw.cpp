/*
 * Turns bytes into an LZW code stream. Encode extends the current string through find as long as
 * the table knows it, then writes its code with put and records the longer string with add. The
 * table, code width and bit buffer are members, so they must be reset before each stream.
 */
#include "output/Lzw.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int ClearCode = 256;
constexpr int EndOfInformation = 257;
constexpr int FirstCode = 258;
constexpr int TableSize = 4096;
// After this code is assigned the table starts afresh, so that no code needs 13 bits.
constexpr int LastCode = 4093;
constexpr int16_t None = -1;

} // namespace

TLZW::TLZW() : firstChild_(TableSize), nextSibling_(TableSize), byte_(TableSize)
{
    reset();
}

void TLZW::reset()
{
    // The other two tables need no clearing: add fills a code's entries before a chain can reach
    // them.
    std::fill(firstChild_.begin(), firstChild_.end(), None);
    nextCode_ = FirstCode;
    width_ = 9;
}

int TLZW::find(int prefix, uint8_t byte) const
{
    for (int code = firstChild_[prefix]; code != None; code = nextSibling_[code])
        if (byte_[code] == byte)
            return code;
    return None;
}

void TLZW::add(int prefix, uint8_t byte)
{
    const int code = nextCode_++;
    byte_[code] = byte;
    firstChild_[code] = None;
    nextSibling_[code] = firstChild_[prefix];
    firstChild_[prefix] = static_cast<int16_t>(code);
    if (code == LastCode) {
        // Clear still goes out at 12 bits; only then does reset return to 9.
        put(ClearCode);
        reset();
    } else if (code == 511 || code == 1023 || code == 2047) {
        // Once code 511 is assigned, the next code written already has 10 bits.
        ++width_;
    }
}

void TLZW::put(int code)
{
    bits_ = (bits_ << width_) | static_cast<uint32_t>(code);
    bitCount_ += width_;
    while (bitCount_ >= 8) {
        bitCount_ -= 8;
        out_ += static_cast<char>((bits_ >> bitCount_) & 0xFF);
    }
    // Fewer than 8 bits remain, so another 12 fit easily.
    bits_ &= (1u << bitCount_) - 1;
}

std::string TLZW::Encode(const uint8_t *input, size_t length)
{
    reset();
    out_.clear();
    out_.reserve(length + length / 2 + 16);
    bits_ = 0;
    bitCount_ = 0;
    put(ClearCode);
    if (length > 0) {
        int current = input[0];
        for (size_t i = 1; i < length; ++i) {
            const int extended = find(current, input[i]);
            if (extended != None) {
                current = extended;
                continue;
            }
            put(current);
            add(current, input[i]);
            current = input[i];
        }
        put(current);
    }
    put(EndOfInformation);
    // The last byte is written whole, partly filled or, on a byte boundary, as a zero byte.
    out_ += static_cast<char>((bits_ << (8 - bitCount_)) & 0xFF);
    return std::move(out_);
}
