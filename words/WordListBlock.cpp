/*
 * Turns sorted words into front-coded entries: a byte with the prefix position and a length flag,
 * the score, an optional length, then the characters that differ from the word before. Adding
 * words also fills the first-character table with file offsets, which count bytes already taken
 * out as well as those pending. The table is complete once it is finished after the last word.
 */
#include "words/WordListBlock.h"

#include "common/Exceptions.h"
#include "words/WordListLetters.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr unsigned char LengthFollows = 0x80;
/// The prefix position has seven bits. A word whose first difference lies further on (possible
/// only with very many separators) is stored with position 127 and a few more characters, which
/// every decoder reads the same way.
constexpr int MaxPrefixPosition = 127;

[[noreturn]] void damagedEntry()
{
    throw EStreamError("Word list entry is damaged.");
}

// The position is 1-based: "CAT" and "CATS" give 4. With words in strictly rising order it lies
// within the second word.
int firstDifference(std::string_view a, std::string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < common && a[i] == b[i])
        ++i;
    return static_cast<int>(i) + 1;
}

} // namespace

TWordBlockDecoder::TWordBlockDecoder(std::string_view entries, int letters)
    : data_(entries), length_(letters)
{
    if (letters < 1 || letters > MaxWordLetters)
        throw EStreamError("Word list letter count out of range.");
}

void TWordBlockDecoder::DamagedEntry()
{
    damagedEntry();
}

TWordBlockEncoder::TWordBlockEncoder(int letters, uint32_t blockStart)
    : letters_(letters), blockStart_(blockStart)
{
}

void TWordBlockEncoder::Add(std::string_view word, unsigned char score)
{
    // The empty test comes first because word[0] is read further on. Every check that can refuse a
    // word runs before any member changes.
    if (word.empty() || word.size() > MaxWordChars || CountLetters(word) != letters_ ||
        static_cast<unsigned char>(word[0]) < FirstTableChar || score > 100)
        throw EQvError("Word \"" + std::string(word) + "\" cannot be stored in a word list.");
    const auto asBytes = [](std::string_view s) {
        return std::basic_string_view<unsigned char>(
            reinterpret_cast<const unsigned char *>(s.data()), s.size());
    };
    if (count_ > 0 && asBytes(previous_) >= asBytes(word))
        throw EQvError("Words of a word list must be stored in order, each once.");

    // Summed in 64 bits, so passing the 32-bit limit is detected instead of wrapping.
    const uint64_t offset = blockStart_ + taken_ + bytes_.size();
    if (offset > std::numeric_limits<uint32_t>::max())
        throw EQvError("Word list is too large to store.");
    // Characters that begin no word get the offset of the next word present, making their runs
    // empty. Further words with the same first character change nothing.
    const int firstEntry = static_cast<unsigned char>(word[0]) - FirstTableChar;
    for (; nextUnsetEntry_ <= firstEntry; ++nextUnsetEntry_)
        table_[nextUnsetEntry_] = static_cast<uint32_t>(offset);

    const int length = static_cast<int>(word.size());
    int p = 1;
    bool withLength = length != letters_;
    if (count_ > 0) {
        p = std::min(firstDifference(previous_, word), MaxPrefixPosition);
        // A new first character gives p = 1 and forces the length out, so decoding can start at
        // that run without the word before.
        withLength = length != static_cast<int>(previous_.size()) || word[0] != previous_[0];
    }
    // "CAT" after "CAR" with score 50 is stored as 3, 50, 'T'.
    bytes_ += static_cast<char>(withLength ? p | LengthFollows : p);
    bytes_ += static_cast<char>(score);
    if (withLength)
        bytes_ += static_cast<char>(length);
    bytes_.append(word.substr(p - 1));
    previous_.assign(word);
    ++count_;
}

std::string TWordBlockEncoder::TakeBytes()
{
    // Counted before the swap empties the buffer; previous_ stays, so front coding continues
    // across pieces.
    taken_ += bytes_.size();
    std::string taken;
    taken.swap(bytes_);
    return taken;
}

TFirstCharTable TWordBlockEncoder::FinishTable()
{
    const uint64_t end = blockStart_ + taken_ + bytes_.size();
    if (end > std::numeric_limits<uint32_t>::max())
        throw EQvError("Word list is too large to store.");
    // Closes the last run at the block end; in a block without words, every entry equals the block
    // start.
    for (; nextUnsetEntry_ < FirstCharTableSize; ++nextUnsetEntry_)
        table_[nextUnsetEntry_] = static_cast<uint32_t>(end);
    return table_;
}
