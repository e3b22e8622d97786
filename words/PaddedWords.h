#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Tests on one word that a search makes for every word of a list, done sixteen characters at a
// time. They read a word in whole blocks of sixteen bytes, so the bytes up to the next multiple
// of sixteen after the word must be readable: the block decoder's word buffer has that room, and
// words from elsewhere are copied into a buffer that has it.

/// Bytes a padded word needs behind it.
constexpr size_t WordPadding = 16;

/// A set of a few byte values, looked for in words.
class TByteSet
{
public:
    static constexpr size_t MaxBytes = 4;

    /// One to MaxBytes values.
    explicit TByteSet(const std::vector<uint8_t> &bytes);

    /// Whether the padded word holds one of the bytes. Inline: a search asks it of every word.
    bool FoundIn(const uint8_t *word, size_t length) const
    {
#if defined(__SSE2__)
        // The unused places of the set repeat its first byte, so four comparisons always do.
        const auto *each = reinterpret_cast<const __m128i *>(repeated_);
        const __m128i b0 = _mm_load_si128(each), b1 = _mm_load_si128(each + 1);
        const __m128i b2 = _mm_load_si128(each + 2), b3 = _mm_load_si128(each + 3);
        for (size_t i = 0; i < length; i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(word + i));
            const __m128i found =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, b0), _mm_cmpeq_epi8(block, b1)),
                             _mm_or_si128(_mm_cmpeq_epi8(block, b2), _mm_cmpeq_epi8(block, b3)));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(found));
            // Only the bytes of the word count, not the padding behind it.
            if (length - i < 16)
                mask &= (1u << (length - i)) - 1;
            if (mask != 0)
                return true;
        }
        return false;
#else
        for (size_t i = 0; i < length; ++i)
            for (size_t k = 0; k < MaxBytes; ++k)
                if (word[i] == repeated_[k][0])
                    return true;
        return false;
#endif
    }

    /// Appends to places where in the text one of the bytes is, in ascending order, as long as
    /// the bytes are rare: found at most once in spacing bytes (and a few times more, for a
    /// cluster). Gives up and returns false as soon as they are not.
    bool FindRare(const uint8_t *text, size_t length, size_t spacing,
                  std::vector<uint32_t> &places) const;
    /// Where in the padded text the first of the bytes is from place from on; length when
    /// none is.
    size_t FindFrom(const uint8_t *text, size_t length, size_t from) const;

private:
    /// Each value sixteen times over.
    alignas(16) uint8_t repeated_[MaxBytes][16];
};
