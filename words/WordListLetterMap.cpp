/*
 * Upper-cases codes below 128 and leaves higher bytes unchanged, ignoring the character set.
 */
#include "words/WordListIndex.h"

#include <cctype>

TLetterMap DefaultLetterMap(uint32_t)
{
    TLetterMap map;
    for (int c = 0; c < 256; ++c)
        map[c] = static_cast<unsigned char>(c < 128 ? std::toupper(c) : c);
    return map;
}
