#pragma once

#include "fill/LetterIndex.h"

#include <array>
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
    /// Changes with every change of the words, and is never the same for two different sets
    /// of words (copies share it), so that what is read from a domain can be kept until then.
    uint64_t Version() const { return version_; }
    bool Empty() const { return count_ == 0; }
    bool Contains(int word) const;
    /// Takes the word out; true when it was in.
    bool Remove(int word);
    /// Keeps the words with letter c at pos; true when that removed any.
    bool KeepLetter(const TLetterIndex &index, int pos, unsigned char c);
    /// Keeps the words whose letter at pos is allowed; true when that removed any.
    bool KeepLetters(const TLetterIndex &index, int pos, const TLetterSet &allowed);
    /// Whether some word's letter at pos is not allowed.
    bool HasLetterOutside(const TLetterIndex &index, int pos, const TLetterSet &allowed) const;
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
    /// A short list of letter numbers at one position.
    struct TLetterNumbers
    {
        std::array<uint8_t, 256> Numbers{};
        int Count = 0;

        void Add(int n) { Numbers[Count++] = static_cast<uint8_t>(n); }
    };
    static void splitLetters(const TLetterIndex &index, int pos, const TLetterSet &allowed,
                             TLetterNumbers &kept, TLetterNumbers &refused);
    /// A filter's step: keeps block k's words that passed (bits), moved down to the kept
    /// blocks' end, and counts them.
    void keepBlock(size_t k, uint64_t bits, size_t &kept);
    /// Ends a filter of count_ words before: drops the blocks past the kept ones; whether any
    /// word went.
    bool endFilter(size_t kept, int before);
    void compact();
    void changed();

    std::vector<uint32_t> blocks_;
    std::vector<uint64_t> bits_;
    int count_ = 0;
    uint64_t version_ = 0;
};
