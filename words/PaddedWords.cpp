/*
 * Finds up to four byte values in a text, sixteen bytes at a time with SSE2 and byte by byte
 * without it. The constructor spreads each value over a block of its own; a search compares a
 * block of text with all four and turns the hits into a bit mask, whose lowest bit is the earliest
 * byte. One search collects the places while they stay rare, the other stops at the first.
 */
#include "words/PaddedWords.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TByteSet::TByteSet(const std::vector<uint8_t> &bytes)
{
    if (bytes.empty() || bytes.size() > MaxBytes)
        throw std::invalid_argument("a byte set holds one to four values");
    // Values 5 and 9 fill the four places as 5, 9, 5, 5; the repeats add no hits of their own.
    for (size_t k = 0; k < MaxBytes; ++k)
        std::memset(repeated_[k], bytes[k < bytes.size() ? k : 0], sizeof repeated_[k]);
}

bool TByteSet::FindRare(const uint8_t *text, size_t length, size_t spacing,
                        std::vector<uint32_t> &places) const
{
    constexpr size_t Cluster = 8;
    const size_t first = places.size();
    // With a spacing of 64, 640 scanned bytes allow 10 + 8 = 18 places. Only places added by this
    // call count, and spacing must not be zero.
    const auto rare = [&](size_t scanned) {
        return places.size() - first <= scanned / spacing + Cluster;
    };
    size_t i = 0;
#if defined(__SSE2__)
    const auto *each = reinterpret_cast<const __m128i *>(repeated_);
    const __m128i b0 = _mm_load_si128(each), b1 = _mm_load_si128(each + 1);
    const __m128i b2 = _mm_load_si128(each + 2), b3 = _mm_load_si128(each + 3);
    for (; i + 16 <= length; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i found =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, b0), _mm_cmpeq_epi8(block, b1)),
                         _mm_or_si128(_mm_cmpeq_epi8(block, b2), _mm_cmpeq_epi8(block, b3)));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(found));
        if (mask == 0)
            continue;
        for (; mask != 0; mask &= mask - 1)
            places.push_back(static_cast<uint32_t>(i + static_cast<size_t>(__builtin_ctz(mask))));
        // On false, the places found so far remain in the list.
        if (!rare(i + 16))
            return false;
    }
#endif
    // After the SSE2 loop fewer than sixteen bytes are left; taking them singly keeps this search
    // from reading past length.
    for (; i < length; ++i)
        for (size_t k = 0; k < MaxBytes; ++k)
            if (text[i] == repeated_[k][0]) {
                places.push_back(static_cast<uint32_t>(i));
                // Without this, a byte equal to a repeated value would be listed more than once.
                break;
            }
    return rare(length);
}

size_t TByteSet::FindFrom(const uint8_t *text, size_t length, size_t from) const
{
    size_t i = from;
#if defined(__SSE2__)
    const auto *each = reinterpret_cast<const __m128i *>(repeated_);
    const __m128i b0 = _mm_load_si128(each), b1 = _mm_load_si128(each + 1);
    const __m128i b2 = _mm_load_si128(each + 2), b3 = _mm_load_si128(each + 3);
    for (; i < length; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i found =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, b0), _mm_cmpeq_epi8(block, b1)),
                         _mm_or_si128(_mm_cmpeq_epi8(block, b2), _mm_cmpeq_epi8(block, b3)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found));
        // The last block may reach past the text, and a hit there is cut to length: with length 20
        // and from 10, a hit at 22 gives 20.
        if (mask != 0)
            return std::min(length, i + static_cast<size_t>(__builtin_ctz(mask)));
    }
    return length;
#else
    for (; i < length; ++i)
        for (size_t k = 0; k < MaxBytes; ++k)
            if (text[i] == repeated_[k][0])
                return i;
    return length;
#endif
}
