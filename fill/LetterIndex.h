#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

class TAutoWordList;

/// A set of character codes.
using TLetterSet = std::bitset<256>;

/// For one candidate list: which words have which letter at which position, one bit per word.
/// Built once per fill; matching a letter at a position then costs one word operation per 64
/// words.
class TLetterIndex
{
public:
    explicit TLetterIndex(const TAutoWordList &list);

    const TAutoWordList &List() const { return list_; }
    int Length() const { return length_; }
    int WordCount() const { return words_; }
    /// 64-bit blocks of one position's bit set.
    int Blocks() const { return blocks_; }
    /// The bits of the words with letter c at pos (0-based); null when no word has it there.
    const uint64_t *Bits(int pos, unsigned char c) const
    {
        const int at = slot_[pos * 256 + c];
        return at < 0 ? nullptr : bits_.data() + static_cast<size_t>(at) * blocks_;
    }
    /// The letters some word has at pos.
    const TLetterSet &LettersAt(int pos) const { return present_[pos]; }
    unsigned char Letter(int word, int pos) const;

private:
    const TAutoWordList &list_;
    int length_;
    int words_;
    int blocks_;
    std::vector<int> slot_;
    std::vector<uint64_t> bits_;
    std::vector<TLetterSet> present_;
};
