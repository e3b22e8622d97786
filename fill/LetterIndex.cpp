/*
 * Builds the index in passes that need each other's results: the letters at each position are
 * collected, then numbered in code order, which fixes the size of the position's run in bits_, and
 * only then are the words entered.
 */
#include "fill/LetterIndex.h"

#include "words/AutoWordList.h"

TLetterIndex::TLetterIndex(const TAutoWordList &list)
    : list_(list), length_(list.Length()), words_(list.Count()), blocks_((list.Count() + 63) / 64),
      number_(static_cast<size_t>(list.Length()) * 256, -1), letters_(list.Length()),
      start_(list.Length()), present_(list.Length())
{
    for (int w = 0; w < words_; ++w)
        for (int p = 0; p < length_; ++p)
            present_[p].set(list.Word(w)[p]);
    size_t size = 0;
    for (int p = 0; p < length_; ++p) {
        for (int c = 0; c < 256; ++c)
            if (present_[p].test(c)) {
                number_[p * 256 + c] = static_cast<int>(letters_[p].size());
                letters_[p].push_back(static_cast<unsigned char>(c));
            }
        // With 20 letters and 130 candidates a position takes 20 * 3 = 60 elements.
        start_[p] = size;
        size += letters_[p].size() * blocks_;
    }
    bits_.assign(size, 0);
    wordLetters_.resize(static_cast<size_t>(length_) * words_);
    for (int w = 0; w < words_; ++w)
        for (int p = 0; p < length_; ++p) {
            // Not -1, since the first pass saw this letter here, and at most 255, so it fits a
            // byte.
            const int n = number_[p * 256 + list.Word(w)[p]];
            wordLetters_[static_cast<size_t>(p) * words_ + w] = static_cast<uint8_t>(n);
            // Word 70 sets bit 6 in block 1.
            bits_[start_[p] + static_cast<size_t>(w / 64) * letters_[p].size() + n] |= uint64_t{1}
                                                                                       << (w % 64);
        }
}
