#pragma once

#include "common/Exceptions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

/// An expression the regular-expression engine refuses, or a match it gave up on; the message
/// is the engine's own.
class ERegexError : public EQvError
{
public:
    using EQvError::EQvError;
};

/// One compiled Perl-compatible expression over 8-bit text (no UTF), compiled to native code
/// by the engine's JIT where it can, with limits on the work a single match may do so that a
/// runaway expression cannot hang a search.
class TPatternRegex
{
public:
    /// Compiles the expression; throws ERegexError with the engine's message when it is refused.
    TPatternRegex(const std::string &pattern, bool caseSensitive);
    ~TPatternRegex();
    TPatternRegex(const TPatternRegex &) = delete;
    TPatternRegex &operator=(const TPatternRegex &) = delete;

    /// Whether the expression matches anywhere in the text. Throws ERegexError when the match
    /// would exceed its limits. Not for two threads at once: the match data are reused.
    bool Matches(const uint8_t *text, size_t length);

    /// The fewest characters a matching text has, as the engine works it out.
    size_t MinLength() const;

private:
    struct TEngine;
    std::unique_ptr<TEngine> engine_;
};

/// Whether a search pattern is a regular expression: it holds any of \ ( + { $ |.
bool IsRegexPattern(std::string_view pattern);

/// Builds the expression of a search pattern. With a vowel set ("[" + letters + "]"), "@" stands
/// for one vowel and "#" for one word character that is not a vowel, also inside a character
/// class; an escaped "@" or "#" stays itself. The letters go into the expression escaped, and the
/// word characters are those the letter map treats as letters, so accented consonants count.
std::unique_ptr<TPatternRegex> MakePatternRegex(const std::string &pattern,
                                                const std::string &vowelSet, bool caseSensitive,
                                                const std::array<uint8_t, 256> &letterMap);
