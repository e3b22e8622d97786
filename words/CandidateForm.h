#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// How a search turns a stored word into the candidate it compares: each byte through a table
/// (the letter map, or none for a literal pattern), and the separators left out unless they
/// count.
class TCandidateForm
{
public:
    TCandidateForm(const std::array<uint8_t, 256> &map, bool keepSeparators);

    /// The candidate of one padded word (see PaddedWords.h), written to out, which has room for
    /// the word's length rounded up to sixteen; returns the candidate's length. When asked,
    /// tells whether the candidate may hold a line end (false only when it surely holds none).
    size_t Make(const uint8_t *word, size_t length, uint8_t *out,
                bool *mayHoldLineEnd = nullptr) const;

private:
    /// What the table does to ASCII characters, for words made sixteen characters at a time:
    /// nothing, or capitals of small letters; anything else is done a character at a time.
    enum class TAsciiForm
    {
        Same,
        Capitals,
        Other,
    };

    size_t MakeFrom(const uint8_t *word, size_t length, size_t from, uint8_t *out) const;

    std::array<uint8_t, 256> map_;
    std::array<uint8_t, 256> kept_;
    bool keepSeparators_;
    TAsciiForm ascii_;
    /// A byte other than the line end is made one.
    bool makesLineEnds_ = false;
    /// The bytes the sixteen-at-a-time work compares with, each sixteen times over: space,
    /// hyphen, apostrophe, line end, 'a' - 1, 'z' + 1 and the case bit.
    alignas(16) uint8_t repeated_[7][16];
};
