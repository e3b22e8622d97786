/*
 * Grows the arrays at least twofold, which keeps repeated adding cheap.
 */
#include "words/WordPiece.h"

#include <algorithm>

void TWordPiece::Grow(size_t textBytes, size_t words)
{
    if (text_.size() - used_ < textBytes)
        text_.resize(std::max(2 * text_.size(), used_ + textBytes + 4096));
    if (scores_.size() - count_ < words) {
        scores_.resize(std::max(2 * scores_.size(), count_ + words + 1024));
        // One more, for the last word's end.
        starts_.resize(scores_.size() + 1);
    }
}
