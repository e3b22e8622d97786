#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The key under which a clue database indexes an answer, and its hash. Stored index files depend
// on both, so neither may change.

/// The answer without blanks, apostrophes, commas, hyphens and underscores, upper-cased by the
/// fixed English case table of the system's code page (never the user's language, which would
/// make the index depend on who wrote it). Full stops, exclamation and question marks stay.
std::string NormalizeAnswer(std::string_view answer);

/// floor(65535 x ((c x 134775813 + 1) mod 2^32) / 2^32): a value from 0 to 65534.
uint32_t AnswerHashMix(uint8_t c);

/// The hash of a key k0 ... k(n-1): k0 in the top byte, k1 in the next, and in the low 16 bits
/// the exclusive or of AnswerHashMix(ki) for i = 3 ... n-1 (k2 takes no part). A missing k0 or
/// k1 counts as 0, so the empty key hashes to 0.
uint32_t AnswerHash(std::string_view key);

/// The top 16 bits of a hash: the key's first two characters.
inline uint32_t AnswerHashPrefix(uint32_t hash)
{
    return hash >> 16;
}

/// The starting letters a hash stands for: its first key character alone when the second is 0,
/// else the first two.
std::string StartLettersOfHash(uint32_t hash);

/// The hash prefix of starting letters (one or two key characters).
uint32_t PrefixOfStartLetters(std::string_view letters);
