#include "fill/SlotDomain.h"

#include "common/WordFormat.h"
#include "words/AutoWordList.h"

#include <algorithm>

namespace {

constexpr auto Blank = static_cast<unsigned char>(UnfilledLetterCode);

int popcount(uint64_t bits)
{
    return std::popcount(bits);
}

} // namespace

TSlotDomain TSlotDomain::Matching(const TLetterIndex &index, const std::string &pattern)
{
    TSlotDomain domain;
    const TAutoWordList &list = index.List();
    const int words = index.WordCount();
    for (int k = 0; k < index.Blocks(); ++k) {
        const int first = k * 64;
        const int inBlock = std::min(64, words - first);
        uint64_t bits = inBlock == 64 ? ~uint64_t{0} : (uint64_t{1} << inBlock) - 1;
        for (int p = 0; p < index.Length() && bits != 0; ++p) {
            const auto c = static_cast<unsigned char>(pattern[p]);
            if (c == Blank)
                continue;
            const uint64_t *letter = index.Bits(p, c);
            bits &= letter ? letter[k] : 0;
        }
        for (uint64_t rest = bits; rest != 0; rest &= rest - 1) {
            const int word = first + std::countr_zero(rest);
            if (list.IsUsed(word))
                bits &= ~(uint64_t{1} << (word % 64));
        }
        if (bits != 0) {
            domain.blocks_.push_back(static_cast<uint32_t>(k));
            domain.bits_.push_back(bits);
            domain.count_ += popcount(bits);
        }
    }
    return domain;
}

bool TSlotDomain::Contains(int word) const
{
    const auto block = static_cast<uint32_t>(word / 64);
    const auto at = std::lower_bound(blocks_.begin(), blocks_.end(), block);
    return at != blocks_.end() && *at == block &&
           ((bits_[at - blocks_.begin()] >> (word % 64)) & 1) != 0;
}

bool TSlotDomain::Remove(int word)
{
    const auto block = static_cast<uint32_t>(word / 64);
    const auto at = std::lower_bound(blocks_.begin(), blocks_.end(), block);
    if (at == blocks_.end() || *at != block)
        return false;
    uint64_t &bits = bits_[at - blocks_.begin()];
    const uint64_t bit = uint64_t{1} << (word % 64);
    if ((bits & bit) == 0)
        return false;
    bits &= ~bit;
    --count_;
    if (bits == 0)
        compact();
    return true;
}

bool TSlotDomain::KeepLetter(const TLetterIndex &index, int pos, unsigned char c)
{
    const uint64_t *letter = index.Bits(pos, c);
    const int before = count_;
    count_ = 0;
    for (size_t k = 0; k < blocks_.size(); ++k) {
        bits_[k] &= letter ? letter[blocks_[k]] : 0;
        count_ += popcount(bits_[k]);
    }
    if (count_ == before)
        return false;
    compact();
    return true;
}

bool TSlotDomain::KeepLetters(const TLetterIndex &index, int pos, const TLetterSet &allowed)
{
    const TLetterSet present = index.LettersAt(pos);
    const TLetterSet refused = present & ~allowed;
    if (refused.none())
        return false;
    const TLetterSet kept = present & allowed;
    // Few words: test each word's letter; many: combine the letters' bit sets, whichever side
    // has fewer letters.
    const bool byWord = static_cast<size_t>(count_) < blocks_.size() * 8;
    const int before = count_;
    count_ = 0;
    for (size_t k = 0; k < blocks_.size(); ++k) {
        uint64_t &bits = bits_[k];
        if (byWord) {
            for (uint64_t rest = bits; rest != 0; rest &= rest - 1) {
                const int word = static_cast<int>(blocks_[k] * 64 + std::countr_zero(rest));
                if (!allowed.test(index.Letter(word, pos)))
                    bits &= ~(uint64_t{1} << (word % 64));
            }
        } else if (refused.count() < kept.count()) {
            for (int c = 0; c < 256; ++c)
                if (refused.test(c))
                    bits &= ~index.Bits(pos, static_cast<unsigned char>(c))[blocks_[k]];
        } else {
            uint64_t mask = 0;
            for (int c = 0; c < 256; ++c)
                if (kept.test(c))
                    mask |= index.Bits(pos, static_cast<unsigned char>(c))[blocks_[k]];
            bits &= mask;
        }
        count_ += popcount(bits);
    }
    if (count_ == before)
        return false;
    compact();
    return true;
}

int TSlotDomain::CountWithLetter(const TLetterIndex &index, int pos, unsigned char c,
                                 int limit) const
{
    const uint64_t *letter = index.Bits(pos, c);
    if (!letter)
        return 0;
    int count = 0;
    for (size_t k = 0; k < blocks_.size() && count < limit; ++k)
        count += popcount(bits_[k] & letter[blocks_[k]]);
    return count;
}

int TSlotDomain::OnlyWithLetter(const TLetterIndex &index, int pos, unsigned char c) const
{
    const uint64_t *letter = index.Bits(pos, c);
    int found = -1;
    for (size_t k = 0; letter && k < blocks_.size(); ++k) {
        const uint64_t bits = bits_[k] & letter[blocks_[k]];
        if (bits == 0)
            continue;
        if (found >= 0 || popcount(bits) > 1)
            return -1;
        found = static_cast<int>(blocks_[k] * 64 + std::countr_zero(bits));
    }
    return found;
}

TLetterSet TSlotDomain::LettersAt(const TLetterIndex &index, int pos) const
{
    TLetterSet letters;
    const TLetterSet &present = index.LettersAt(pos);
    if (static_cast<size_t>(count_) < blocks_.size() * 8 ||
        static_cast<size_t>(count_) < present.count()) {
        ForEach([&](int word) { letters.set(index.Letter(word, pos)); });
        return letters;
    }
    for (int c = 0; c < 256; ++c) {
        if (!present.test(c))
            continue;
        const uint64_t *bits = index.Bits(pos, static_cast<unsigned char>(c));
        for (size_t k = 0; k < blocks_.size(); ++k)
            if ((bits_[k] & bits[blocks_[k]]) != 0) {
                letters.set(c);
                break;
            }
    }
    return letters;
}

std::vector<int> TSlotDomain::Members() const
{
    std::vector<int> members;
    members.reserve(count_);
    ForEach([&](int word) { members.push_back(word); });
    return members;
}

void TSlotDomain::compact()
{
    size_t kept = 0;
    for (size_t k = 0; k < blocks_.size(); ++k)
        if (bits_[k] != 0) {
            blocks_[kept] = blocks_[k];
            bits_[kept] = bits_[k];
            ++kept;
        }
    blocks_.resize(kept);
    bits_.resize(kept);
}
