/*
 * Strips an answer down to its index key and packs that key into a 32-bit hash. The top half holds
 * the first two characters and can be turned back into letters; the low half only mixes later
 * ones. Different keys can share a hash, so a match must still be confirmed by comparing keys.
 */
#include "clues/AnswerKey.h"

#include "platform/CodePage.h"

namespace {

constexpr uint16_t EnglishLangId = 0x0409;

bool IsDroppedFromKey(char c)
{
    return c == ' ' || c == '\'' || c == ',' || c == '-' || c == '_';
}

} // namespace

std::string NormalizeAnswer(std::string_view answer)
{
    std::string key;
    key.reserve(answer.size());
    for (const char c : answer)
        if (!IsDroppedFromKey(c))
            key += c;
    return MapCaseInCodePage(key, SystemAnsiCodePage(), EnglishLangId, TCaseMapping::Upper);
}

uint32_t AnswerHashMix(uint8_t c)
{
    // The product wraps modulo 2^32: for 'A' (65) it is 170493254, which the next line scales to
    // 2601.
    const uint32_t mixed = static_cast<uint32_t>(c) * 134775813u + 1u;
    return static_cast<uint32_t>((uint64_t{65535} * mixed) >> 32);
}

uint32_t AnswerHash(std::string_view key)
{
    const auto byte = [&key](size_t i) {
        return i < key.size() ? static_cast<uint32_t>(static_cast<uint8_t>(key[i])) : 0u;
    };
    uint32_t mixed = 0;
    // Starting at 3 leaves the third character out, so CAT and CAR both hash to 0x43410000.
    for (size_t i = 3; i < key.size(); ++i)
        mixed ^= AnswerHashMix(static_cast<uint8_t>(key[i]));
    return (byte(0) << 24) + (byte(1) << 16) + mixed;
}

std::string StartLettersOfHash(uint32_t hash)
{
    std::string letters(1, static_cast<char>(hash >> 24));
    if (const char second = static_cast<char>((hash >> 16) & 0xFF); second != '\0')
        letters += second;
    return letters;
}

uint32_t PrefixOfStartLetters(std::string_view letters)
{
    // The letters must already be in key form, since nothing upper-cases them here: "a" gives
    // 0x6100, "A" gives 0x4100.
    return AnswerHashPrefix(AnswerHash(letters.substr(0, 2)));
}
