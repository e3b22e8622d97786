#pragma once

#include "fill/LetterIndex.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

/// The words a slot can still take, as a sparse bit set over its list: only 64-bit blocks that
/// hold a word are kept, so copies and filters cost in proportion to what is left.
class TSlotDomain
{
public:
    /// The unused words of the index's list that match the pattern (the unfilled-letter code
    /// matches any letter).
    static TSlotDomain Matching(const TLetterIndex &index, const std::string &pattern);

    int Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    bool Contains(int word) const;
    /// Takes the word out; true when it was in.
    bool Remove(int word);
    /// Keeps the words with letter c at pos; true when that removed any.
    bool KeepLetter(const TLetterIndex &index, int pos, unsigned char c);
    /// Keeps the words whose letter at pos is allowed; true when that removed any.
    bool KeepLetters(const TLetterIndex &index, int pos, const TLetterSet &allowed);
    /// How many words have letter c at pos, counting at most limit.
    int CountWithLetter(const TLetterIndex &index, int pos, unsigned char c, int limit) const;
    /// The only word with letter c at pos, or -1 when there is none or more than one.
    int OnlyWithLetter(const TLetterIndex &index, int pos, unsigned char c) const;
    /// The letters the words have at pos.
    TLetterSet LettersAt(const TLetterIndex &index, int pos) const;

    /// Calls visit(word) for every word, in list order.
    template <typename Visit> void ForEach(Visit visit) const
    {
        for (size_t k = 0; k < blocks_.size(); ++k)
            for (uint64_t bits = bits_[k]; bits != 0; bits &= bits - 1)
                visit(static_cast<int>(blocks_[k] * 64 + std::countr_zero(bits)));
    }
    std::vector<int> Members() const;

private:
    void compact();

    std::vector<uint32_t> blocks_;
    std::vector<uint64_t> bits_;
    int count_ = 0;
};
