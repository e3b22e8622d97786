#include "fill/SlotDomain.h"

#include "common/WordFormat.h"
#include "words/AutoWordList.h"

#include <algorithm>
#include <array>
#include <atomic>

// Debian builds for x86-64 processors without a popcount instruction, so std::popcount is a call
// into the compiler's library, and counting candidates took a seventh of a hard fill's time. Each
// function that counts bits is built twice, with and without the instruction, and the loader
// picks the one the processor runs. Clang 14 names the chosen function apart from the one its
// callers name (a link error), so its builds, the sanitized and fuzzing ones, count without.
#if defined(__x86_64__) && !defined(__clang__)
#define QV_COUNTS_BITS [[gnu::target_clones("popcnt", "default")]]
#else
#define QV_COUNTS_BITS
#endif

namespace {

constexpr auto Blank = static_cast<unsigned char>(UnfilledLetterCode);

int popcount(uint64_t bits)
{
    return std::popcount(bits);
}

} // namespace

QV_COUNTS_BITS TSlotDomain TSlotDomain::Matching(const TLetterIndex &index,
                                                 const std::string &pattern)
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
            if (c != Blank)
                bits &= index.Bits(p, c, k);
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
    domain.changed();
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
    changed();
    return true;
}

QV_COUNTS_BITS bool TSlotDomain::KeepLetter(const TLetterIndex &index, int pos, unsigned char c)
{
    const int letter = index.LetterNumber(pos, c);
    const int before = count_;
    count_ = 0;
    size_t kept = 0;
    for (size_t k = 0; k < blocks_.size() && letter >= 0; ++k)
        keepBlock(k, bits_[k] & index.BlockBits(pos, static_cast<int>(blocks_[k]))[letter], kept);
    return endFilter(kept, before);
}

void TSlotDomain::splitLetters(const TLetterIndex &index, int pos, const TLetterSet &allowed,
                               TLetterNumbers &kept, TLetterNumbers &refused)
{
    const std::vector<unsigned char> &letters = index.Letters(pos);
    for (size_t n = 0; n < letters.size(); ++n)
        (allowed.test(letters[n]) ? kept : refused).Add(static_cast<int>(n));
}

bool TSlotDomain::HasLetterOutside(const TLetterIndex &index, int pos,
                                   const TLetterSet &allowed) const
{
    TLetterNumbers kept;
    TLetterNumbers refused;
    splitLetters(index, pos, allowed, kept, refused);
    if (refused.Count == 0)
        return false;
    const bool byKept = kept.Count <= refused.Count;
    for (size_t k = 0; k < blocks_.size(); ++k) {
        const uint64_t *letters = index.BlockBits(pos, static_cast<int>(blocks_[k]));
        if (byKept) {
            uint64_t mask = 0;
            for (int i = 0; i < kept.Count; ++i)
                mask |= letters[kept.Numbers[i]];
            if ((bits_[k] & ~mask) != 0)
                return true;
        } else {
            for (int i = 0; i < refused.Count; ++i)
                if ((bits_[k] & letters[refused.Numbers[i]]) != 0)
                    return true;
        }
    }
    return false;
}

QV_COUNTS_BITS bool TSlotDomain::KeepLetters(const TLetterIndex &index, int pos,
                                             const TLetterSet &allowed)
{
    TLetterNumbers kept;
    TLetterNumbers refused;
    splitLetters(index, pos, allowed, kept, refused);
    if (refused.Count == 0)
        return false;
    // Each block of candidates is filtered by the bit sets of the kept letters or of the refused
    // ones, whichever are fewer.
    const bool byKept = kept.Count <= refused.Count;
    const int before = count_;
    count_ = 0;
    size_t keptBlocks = 0;
    for (size_t k = 0; k < blocks_.size(); ++k) {
        const uint64_t *letters = index.BlockBits(pos, static_cast<int>(blocks_[k]));
        uint64_t bits = bits_[k];
        if (byKept) {
            uint64_t mask = 0;
            for (int i = 0; i < kept.Count; ++i)
                mask |= letters[kept.Numbers[i]];
            bits &= mask;
        } else {
            for (int i = 0; i < refused.Count && bits != 0; ++i)
                bits &= ~letters[refused.Numbers[i]];
        }
        keepBlock(k, bits, keptBlocks);
    }
    return endFilter(keptBlocks, before);
}

void TSlotDomain::keepBlock(size_t k, uint64_t bits, size_t &kept)
{
    if (bits == 0)
        return;
    blocks_[kept] = blocks_[k];
    bits_[kept] = bits;
    ++kept;
    count_ += popcount(bits);
}

bool TSlotDomain::endFilter(size_t kept, int before)
{
    blocks_.resize(kept);
    bits_.resize(kept);
    if (count_ == before)
        return false;
    changed();
    return true;
}

QV_COUNTS_BITS int TSlotDomain::CountWithLetter(const TLetterIndex &index, int pos, unsigned char c,
                                                int limit) const
{
    const int letter = index.LetterNumber(pos, c);
    if (letter < 0)
        return 0;
    int count = 0;
    for (size_t k = 0; k < blocks_.size() && count < limit; ++k)
        count += popcount(bits_[k] & index.BlockBits(pos, static_cast<int>(blocks_[k]))[letter]);
    return count;
}

QV_COUNTS_BITS int TSlotDomain::OnlyWithLetter(const TLetterIndex &index, int pos,
                                               unsigned char c) const
{
    const int letter = index.LetterNumber(pos, c);
    int found = -1;
    for (size_t k = 0; letter >= 0 && k < blocks_.size(); ++k) {
        const uint64_t bits = bits_[k] & index.BlockBits(pos, static_cast<int>(blocks_[k]))[letter];
        if (bits == 0)
            continue;
        if (found >= 0 || popcount(bits) > 1)
            return -1;
        found = static_cast<int>(blocks_[k] * 64 + std::countr_zero(bits));
    }
    return found;
}

QV_COUNTS_BITS TLetterSet TSlotDomain::LettersAt(const TLetterIndex &index, int pos) const
{
    // Block by block until every letter has been seen, each block tested only for the letters
    // still unseen: after the first blocks those are the few that no word left has there, which
    // every block must then rule out. A block with fewer words than letters unseen is read word
    // by word.
    TLetterNumbers unseen;
    // Where each letter number stands in unseen, -1 once seen.
    std::array<int16_t, 256> at{};
    for (int n = 0; n < index.LetterCount(pos); ++n) {
        at[n] = static_cast<int16_t>(n);
        unseen.Add(n);
    }
    TLetterSet letters;
    const auto see = [&](int i) {
        const int n = unseen.Numbers[i];
        letters.set(index.NumberedLetter(pos, n));
        const int last = unseen.Numbers[--unseen.Count];
        unseen.Numbers[i] = static_cast<uint8_t>(last);
        at[last] = static_cast<int16_t>(i);
        at[n] = -1;
    };
    for (size_t k = 0; k < blocks_.size() && unseen.Count > 0; ++k) {
        const uint64_t bits = bits_[k];
        if (popcount(bits) < unseen.Count) {
            for (uint64_t rest = bits; rest != 0; rest &= rest - 1) {
                const int n = index.WordLetterNumber(
                    static_cast<int>(blocks_[k] * 64 + std::countr_zero(rest)), pos);
                if (at[n] >= 0)
                    see(at[n]);
            }
            continue;
        }
        const uint64_t *blockLetters = index.BlockBits(pos, static_cast<int>(blocks_[k]));
        for (int i = unseen.Count - 1; i >= 0; --i)
            if ((bits & blockLetters[unseen.Numbers[i]]) != 0)
                see(i);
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

void TSlotDomain::changed()
{
    // Shared by the domains of every fill running at once.
    static std::atomic<uint64_t> versions{0};
    version_ = versions.fetch_add(1, std::memory_order_relaxed) + 1;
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
