#include "fill/LetterIndex.h"

#include "words/AutoWordList.h"

TLetterIndex::TLetterIndex(const TAutoWordList &list)
    : list_(list), length_(list.Length()), words_(list.Count()), blocks_((list.Count() + 63) / 64),
      slot_(static_cast<size_t>(list.Length()) * 256, -1), present_(list.Length())
{
    int sets = 0;
    for (int w = 0; w < words_; ++w)
        for (int p = 0; p < length_; ++p)
            present_[p].set(list.Word(w)[p]);
    for (int p = 0; p < length_; ++p)
        for (int c = 0; c < 256; ++c)
            if (present_[p].test(c))
                slot_[p * 256 + c] = sets++;
    bits_.assign(static_cast<size_t>(sets) * blocks_, 0);
    for (int w = 0; w < words_; ++w)
        for (int p = 0; p < length_; ++p) {
            const int at = slot_[p * 256 + list.Word(w)[p]];
            bits_[static_cast<size_t>(at) * blocks_ + w / 64] |= uint64_t{1} << (w % 64);
        }
}

unsigned char TLetterIndex::Letter(int word, int pos) const
{
    return list_.Word(word)[pos];
}
