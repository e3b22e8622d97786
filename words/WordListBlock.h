#pragma once

#include "words/PaddedWords.h"
#include "words/WordListIndex.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/// Decodes the front-coded entries of one letter count's block, or of one first-character run
/// of it, in file order. Every prefix position, length and character count is checked against
/// the bytes that remain, so a damaged block ends in EStreamError, never in a read out of bounds.
class TWordBlockDecoder
{
public:
    /// entries: the bytes of a block or run; letters: its letter count (1..50).
    TWordBlockDecoder(std::string_view entries, int letters);
    /// The decoder only views its bytes: they must outlive it.
    TWordBlockDecoder(std::string &&entries, int letters) = delete;

    /// Decodes the next entry; false when fewer than two bytes remain. Inline: a search of a
    /// whole list calls it for every word.
    bool Next()
    {
        int p = 0;
        size_t count = 0;
        if (!ReadEntryHead(p, count))
            return false;
        // Most suffixes are a few characters: a fixed-size copy is a couple of moves where a
        // call to copy exactly that many would cost more than the rest of the entry.
        if (count <= CopySlack && data_.size() - pos_ >= CopySlack)
            std::memcpy(word_ + p - 1, data_.data() + pos_, CopySlack);
        else
            std::memcpy(word_ + p - 1, data_.data() + pos_, count);
        pos_ += count;
        return true;
    }

    /// Decodes the remaining entries, calling visit(word, length, score) for each, with the
    /// word's characters (separators included) valid during the call and padded (see
    /// PaddedWords.h), until visit returns false; returns false then. A search calls it with its
    /// test of a word, which the loop takes in: a whole-list search spends most of its time here.
    /// How the visitor reads a word: a byte at a time, or in whole blocks of sixteen, for which
    /// the decoder rebuilds each word in aligned blocks (see BlendSuffix).
    enum class TWordReads
    {
        ByBytes,
        ByBlocks,
    };
    /// With holding, only the words that hold a byte at one of the given places (offsets in the
    /// entries, ascending, ended by NoPlace) are visited; the others are decoded and passed
    /// over. A word holds such a byte in its own entry or in the first characters it keeps of
    /// the word before, so following where the last word held one costs a comparison or two a
    /// word, where looking through each word costs more than decoding it. From the first entry
    /// only; the decoding ends early when no word further on can hold such a byte.
    template <typename Visit>
    bool ForEachWord(Visit &&visit, TWordReads reads = TWordReads::ByBlocks,
                     const uint32_t *holding = nullptr);
    static constexpr uint32_t NoPlace = UINT32_MAX;

    /// The word just decoded, separators included (valid until the next call).
    std::string_view Word() const { return {word_, static_cast<size_t>(length_)}; }
    /// Its score, 0 to 100.
    unsigned char Score() const { return score_; }
    /// Where its entry begins, counted from the start of the bytes given.
    size_t EntryOffset() const { return entryOffset_; }

private:
    static constexpr unsigned char LengthFollows = 0x80;
    [[noreturn]] static void DamagedEntry();

    /// Reads and checks the head of the next entry: the word's characters from position p on
    /// (1-based) are the count bytes at pos_. False when fewer than two bytes remain.
    bool ReadEntryHead(int &p, size_t &count)
    {
        if (data_.size() < 2 || pos_ > data_.size() - 2)
            return false;
        entryOffset_ = pos_;
        const auto flags = static_cast<unsigned char>(data_[pos_]);
        score_ = static_cast<unsigned char>(data_[pos_ + 1]);
        pos_ += 2;
        const int previousLength = decoded_ > 0 ? length_ : 0;
        if (flags & LengthFollows) {
            if (pos_ >= data_.size())
                DamagedEntry();
            length_ = static_cast<unsigned char>(data_[pos_++]);
        }
        p = flags & ~LengthFollows;
        if (p < 1 || p > length_ || p - 1 > previousLength || score_ > 100)
            DamagedEntry();
        count = static_cast<size_t>(length_ - p + 1);
        if (count > data_.size() - pos_)
            DamagedEntry();
        ++decoded_;
        return true;
    }

    std::string_view data_;
    size_t pos_ = 0;
    size_t entryOffset_ = 0;
    int length_;
    int decoded_ = 0;
    unsigned char score_ = 0;
    /// Room beyond the longest word, so that short suffixes are copied in one fixed-size move.
    static constexpr size_t CopySlack = 16;
    static_assert(CopySlack >= WordPadding);
    static constexpr size_t BlendBytes = 16;

    /// Writes the first 32 characters of a word that keeps its first kept characters and takes
    /// the others from source (the entry's characters, placed as in the word), in whole blocks
    /// of sixteen at their aligned places. Copying only the new characters would leave a word
    /// made of several stores, and a test that then reads it in blocks waits for all of them
    /// to land; a word rebuilt in two aligned blocks is read back at once.
    static void BlendSuffix(char *word, const unsigned char *source, int kept)
    {
#if defined(__SSE2__)
        const __m128i keptCount = _mm_set1_epi8(static_cast<char>(kept));
        const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i sixteen = _mm_set1_epi8(16);
        auto *blocks = reinterpret_cast<__m128i *>(word);
        for (int half = 0; half < 2; ++half) {
            const __m128i place = half == 0 ? places : _mm_add_epi8(places, sixteen);
            const __m128i keep = _mm_cmplt_epi8(place, keptCount);
            const __m128i old = _mm_load_si128(blocks + half);
            const __m128i fresh = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source) + half);
            _mm_store_si128(blocks + half,
                            _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, fresh)));
        }
#else
        std::memcpy(word + kept, source + kept, 2 * BlendBytes - kept);
#endif
    }
    char word_[MaxWordChars + CopySlack];
};

template <typename Visit>
bool TWordBlockDecoder::ForEachWord(Visit &&visit, TWordReads reads, const uint32_t *holding)
{
    // The loop keeps its state in locals: it writes characters, and a character store may alias
    // any member, which would make the compiler load every member again after each word. Far
    // enough from the end of the entries no entry can run past it, and the loop checks only
    // what can go wrong inside an entry.
    constexpr size_t MaxEntry = 3 + MaxWordChars;
    const auto *data = reinterpret_cast<const unsigned char *>(data_.data());
    const size_t size = data_.size();
    const size_t safeEnd = size > MaxEntry ? size - MaxEntry : 0;
    size_t pos = pos_;
    int length = length_;
    int previousLength = decoded_ > 0 ? length_ : 0;
    int decoded = decoded_;
    alignas(16) char word[MaxWordChars + CopySlack];
    std::memcpy(word, word_, sizeof word);
    if (holding && decoded > 0)
        throw std::logic_error("a decoder follows held bytes from the first entry only");
    // Where the current word holds its first byte at one of the places, if it does.
    constexpr size_t NotHeld = SIZE_MAX;
    size_t heldAt = NotHeld;
    bool more = true;
    while (size >= 2 && pos <= size - 2) {
        const bool nearEnd = pos >= safeEnd;
        const unsigned char flags = data[pos];
        const unsigned char score = data[pos + 1];
        pos += 2;
        if (flags & LengthFollows) {
            if (nearEnd && pos >= size)
                DamagedEntry();
            length = data[pos++];
        }
        // 1 <= p <= length, p - 1 <= the previous word's length, a score of 0 to 100, and the
        // characters within the entries.
        const int p = flags & ~LengthFollows;
        const auto suffix = static_cast<size_t>(length - p + 1);
        if (static_cast<unsigned>(p - 1) >=
                static_cast<unsigned>(std::min(length, previousLength + 1)) ||
            score > 100 || (nearEnd && suffix > size - pos))
            DamagedEntry();
        if (reads == TWordReads::ByBlocks && !nearEnd &&
            length <= static_cast<int>(2 * BlendBytes) && pos >= static_cast<size_t>(p - 1))
            BlendSuffix(word, data + pos - (p - 1), p - 1);
        else if (suffix <= CopySlack && (!nearEnd || size - pos >= CopySlack))
            std::memcpy(word + p - 1, data + pos, CopySlack);
        else
            std::memcpy(word + p - 1, data + pos, suffix);
        const size_t suffixStart = pos;
        pos += suffix;
        previousLength = length;
        ++decoded;
        if (holding) {
            const auto kept = static_cast<size_t>(p - 1);
            if (heldAt >= kept) {
                // Places in entry heads, or in words before, are behind.
                while (*holding < suffixStart)
                    ++holding;
                heldAt = *holding < pos ? kept + (*holding - suffixStart) : NotHeld;
            }
            if (heldAt == NotHeld) {
                // A word further on keeps characters of this one, which holds none of the
                // bytes, or takes new ones, and no places are left among those.
                if (*holding == NoPlace)
                    break;
                continue;
            }
        }
        if (!visit(reinterpret_cast<const uint8_t *>(word), static_cast<size_t>(length), score)) {
            more = false;
            break;
        }
    }
    pos_ = pos;
    length_ = length;
    decoded_ = decoded;
    std::memcpy(word_, word, sizeof word);
    return more;
}

/// Front-codes the words of one letter count, given in strictly increasing byte order, and
/// builds the block's first-character table as it goes. The bytes are taken out in pieces, so a
/// large block never has to be held whole.
class TWordBlockEncoder
{
public:
    /// blockStart: the file offset the block's first byte will have.
    TWordBlockEncoder(int letters, uint32_t blockStart);

    /// Appends one word; throws EQvError when it breaks the order or does not fit the block.
    void Add(std::string_view word, unsigned char score);
    /// The bytes encoded since the last call.
    std::string TakeBytes();
    /// Bytes encoded but not yet taken.
    size_t PendingSize() const { return bytes_.size(); }
    int Count() const { return count_; }
    /// The block's table, its remaining entries set to the block end; call after the last word.
    TFirstCharTable FinishTable();

private:
    int letters_;
    uint64_t blockStart_;
    uint64_t taken_ = 0;
    int count_ = 0;
    int nextUnsetEntry_ = 0;
    std::string previous_;
    std::string bytes_;
    TFirstCharTable table_{};
};
