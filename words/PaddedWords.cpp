#include "words/PaddedWords.h"

#include <cstring>
#include <stdexcept>

TByteSet::TByteSet(const std::vector<uint8_t> &bytes)
{
    if (bytes.empty() || bytes.size() > MaxBytes)
        throw std::invalid_argument("a byte set holds one to four values");
    for (size_t k = 0; k < MaxBytes; ++k)
        std::memset(repeated_[k], bytes[k < bytes.size() ? k : 0], sizeof repeated_[k]);
}
