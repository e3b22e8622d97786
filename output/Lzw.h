#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// The LZW encoder of TIFF pictures: 9- to 12-bit codes packed most significant bit first,
/// Clear (256) first, EndOfInformation (257) last, the code width growing one code early as TIFF
/// readers expect, and a Clear whenever the table fills.
class TLZW
{
public:
    TLZW();

    /// The code stream of length bytes of input. Its length runs to the byte in which a next
    /// code would start: a stream ending on a byte boundary carries one zero byte more.
    std::string Encode(const uint8_t *input, size_t length);

private:
    void reset();
    int find(int prefix, uint8_t byte) const;
    void add(int prefix, uint8_t byte);
    void put(int code);

    // The table keeps one chain of codes per prefix: the prefix's first extension, and for each
    // code the next code with the same prefix, so a lookup walks only that prefix's codes.
    std::vector<int16_t> firstChild_;
    std::vector<int16_t> nextSibling_;
    std::vector<uint8_t> byte_;
    int nextCode_ = 0;
    int width_ = 0;
    std::string out_;
    uint32_t bits_ = 0; // bits waiting to be written, at the low end
    int bitCount_ = 0;  // how many bits wait
};
