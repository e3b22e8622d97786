/*
 * Turns a stored word into the text a search compares, mapping each byte and leaving out
 * separators unless they count. The constructor works out once what the map does to ASCII, and
 * Make picks its path from that. With SSE2 and a plain ASCII map, a first pass looks for bytes
 * that the block path can't handle and a second writes the result; other words go through the byte
 * loop in MakeFrom.
 */
#include "words/CandidateForm.h"

#include "words/WordListLetters.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TCandidateForm::TCandidateForm(const std::array<uint8_t, 256> &map, bool keepSeparators)
    : map_(map), keepSeparators_(keepSeparators)
{
    for (int c = 0; c < 256; ++c) {
        // Held as 1 or 0 because MakeFrom adds it to its write position.
        kept_[c] = keepSeparators || !IsIgnoredChar(static_cast<unsigned char>(c)) ? 1 : 0;
        makesLineEnds_ = makesLineEnds_ || (c != '\n' && kept_[c] && map_[c] == '\n');
    }
    bool same = true, capitals = true;
    for (int c = 0; c < 0x80; ++c) {
        const bool small = c >= 'a' && c <= 'z';
        same = same && map_[c] == c;
        capitals = capitals && map_[c] == (small ? c - 0x20 : c);
    }
    ascii_ = same ? TAsciiForm::Same : capitals ? TAsciiForm::Capitals : TAsciiForm::Other;
    const uint8_t repeated[7] = {' ', '-', '\'', '\n', 'a' - 1, 'z' + 1, 0x20};
    for (size_t k = 0; k < 7; ++k)
        std::memset(repeated_[k], repeated[k], sizeof repeated_[k]);
}

size_t TCandidateForm::MakeFrom(const uint8_t *word, size_t length, size_t from, uint8_t *out) const
{
    size_t used = from;
    for (size_t i = from; i < length; ++i) {
        const uint8_t c = word[i];
        out[used] = map_[c];
        // Each byte is written first and the position moves on only for a kept one: with
        // separators dropped, A-B writes A, then the hyphen's byte, then B over it, and returns 2.
        used += kept_[c];
    }
    return used;
}

size_t TCandidateForm::Make(const uint8_t *word, size_t length, uint8_t *out,
                            bool *mayHoldLineEnd) const
{
#if defined(__SSE2__)
    if (ascii_ != TAsciiForm::Other) {
        // Sixteen ASCII characters without a separator to drop are one load, at most a
        // subtraction for the small letters, and one store. A word holding another character
        // goes a character at a time.
        const auto *repeated = reinterpret_cast<const __m128i *>(repeated_);
        const __m128i space = _mm_load_si128(repeated), hyphen = _mm_load_si128(repeated + 1);
        const __m128i apostrophe = _mm_load_si128(repeated + 2);
        const __m128i lineEnd = _mm_load_si128(repeated + 3);
        const __m128i beforeA = _mm_load_si128(repeated + 4);
        const __m128i afterZ = _mm_load_si128(repeated + 5);
        const __m128i caseBit = _mm_load_si128(repeated + 6);
        unsigned others = 0, lineEnds = 0;
        for (size_t i = 0; i < length; i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(word + i));
            auto other = static_cast<unsigned>(_mm_movemask_epi8(block));
            if (!keepSeparators_)
                other |= static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(block, space), _mm_cmpeq_epi8(block, hyphen)),
                    _mm_cmpeq_epi8(block, apostrophe))));
            auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lineEnd)));
            // Only the bytes of the word count, not the padding behind it.
            if (length - i < 16) {
                // A word of 20 bytes has 4 left in its second block, so the mask is 0xF; the test
                // above keeps the shift below 16.
                other &= (1u << (length - i)) - 1;
                ends &= (1u << (length - i)) - 1;
            }
            others |= other;
            lineEnds |= ends;
        }
        // Set before the way out through MakeFrom, so that both paths report it.
        if (mayHoldLineEnd)
            *mayHoldLineEnd = lineEnds != 0 || makesLineEnds_;
        if (others != 0)
            return MakeFrom(word, length, 0, out);
        for (size_t i = 0; i < length; i += 16) {
            __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(word + i));
            if (ascii_ == TAsciiForm::Capitals) {
                // Bytes of 128 and more compare as negative: only 'a' to 'z' are small letters.
                const __m128i small =
                    _mm_and_si128(_mm_cmpgt_epi8(block, beforeA), _mm_cmplt_epi8(block, afterZ));
                block = _mm_sub_epi8(block, _mm_and_si128(small, caseBit));
            }
            // The last block is stored whole, so what lands past the returned length is no part of
            // the candidate.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), block);
        }
        return length;
    }
#endif
    // No line end was looked for on this path, so the caller has to check for itself.
    if (mayHoldLineEnd)
        *mayHoldLineEnd = true;
    return MakeFrom(word, length, 0, out);
}
