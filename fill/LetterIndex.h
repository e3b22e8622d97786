#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

class TAutoWordList;

/// A set of character codes.
using TLetterSet = std::bitset<256>;

/// For one candidate list: which words have which letter at which position, one bit per word.
/// Built once per fill. The bits are kept block by block: for a position and a 64-word block,
/// the bit sets of all the letters found at that position lie side by side, so that a filter by
/// several letters reads one short run of memory for each block of candidates. The letter numbers
/// of the words are also kept position by position, for the blocks that hold only a few.
class TLetterIndex
{
public:
    explicit TLetterIndex(const TAutoWordList &list);

    const TAutoWordList &List() const { return list_; }
    int Length() const { return length_; }
    int WordCount() const { return words_; }
    /// 64-bit blocks of one letter's bit set.
    int Blocks() const { return blocks_; }
    /// How many letters the words have at pos; they are numbered 0 to that count less one.
    int LetterCount(int pos) const { return static_cast<int>(letters_[pos].size()); }
    /// The number of letter c at pos, or -1 when no word has it there.
    int LetterNumber(int pos, unsigned char c) const { return number_[pos * 256 + c]; }
    /// The letter numbered n at pos.
    unsigned char NumberedLetter(int pos, int n) const { return letters_[pos][n]; }
    /// The letters at pos, by number.
    const std::vector<unsigned char> &Letters(int pos) const { return letters_[pos]; }
    /// The bits of block k for each letter at pos, indexed by the letter's number.
    const uint64_t *BlockBits(int pos, int block) const
    {
        return bits_.data() + start_[pos] + static_cast<size_t>(block) * letters_[pos].size();
    }
    /// The bits of block k of the words with letter c at pos.
    uint64_t Bits(int pos, unsigned char c, int block) const
    {
        const int n = LetterNumber(pos, c);
        return n < 0 ? 0 : BlockBits(pos, block)[n];
    }
    /// The number of the letter that word has at pos.
    int WordLetterNumber(int word, int pos) const
    {
        return wordLetters_[static_cast<size_t>(pos) * words_ + word];
    }
    /// The letters some word has at pos.
    const TLetterSet &LettersAt(int pos) const { return present_[pos]; }

private:
    const TAutoWordList &list_;
    int length_;
    int words_;
    int blocks_;
    std::vector<int> number_;
    std::vector<std::vector<unsigned char>> letters_;
    std::vector<size_t> start_;
    std::vector<uint64_t> bits_;
    std::vector<uint8_t> wordLetters_;
    std::vector<TLetterSet> present_;
};
