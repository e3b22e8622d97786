#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

/// Why the search met a dead end: the squares (cell numbers) whose letters, as the placed words
/// have them, leave no fill. "Every square" stands for an outcome that is not a dead end (a fill
/// was found below, or the user steered the search), which no placement may be jumped over for.
class TReasonSet
{
public:
    static TReasonSet Every()
    {
        TReasonSet set;
        set.every_ = true;
        return set;
    }

    bool IsEvery() const { return every_; }
    bool Empty() const
    {
        if (every_)
            return false;
        for (const uint64_t word : bits_)
            if (word != 0)
                return false;
        return true;
    }
    bool Contains(int square) const
    {
        if (every_)
            return true;
        const auto word = static_cast<size_t>(square) / 64;
        return word < bits_.size() && ((bits_[word] >> (square % 64)) & 1) != 0;
    }
    /// The squares of the set, smallest first (none for "every square").
    std::vector<int> Squares() const
    {
        std::vector<int> squares;
        for (size_t i = 0; !every_ && i < bits_.size(); ++i)
            for (uint64_t rest = bits_[i]; rest != 0; rest &= rest - 1)
                squares.push_back(static_cast<int>(i * 64) + std::countr_zero(rest));
        return squares;
    }
    void Add(int square)
    {
        if (every_ || square < 0)
            return;
        const auto word = static_cast<size_t>(square) / 64;
        if (word >= bits_.size())
            bits_.resize(word + 1, 0);
        bits_[word] |= uint64_t{1} << (square % 64);
    }
    void Remove(int square)
    {
        const auto word = static_cast<size_t>(square) / 64;
        if (!every_ && word < bits_.size())
            bits_[word] &= ~(uint64_t{1} << (square % 64));
    }
    void Merge(const TReasonSet &other)
    {
        if (every_)
            return;
        if (other.every_) {
            *this = Every();
            return;
        }
        if (other.bits_.size() > bits_.size())
            bits_.resize(other.bits_.size(), 0);
        for (size_t i = 0; i < other.bits_.size(); ++i)
            bits_[i] |= other.bits_[i];
    }
    void Clear()
    {
        every_ = false;
        bits_.clear();
    }

private:
    bool every_ = false;
    std::vector<uint64_t> bits_;
};
