#pragma once

#include "common/Exceptions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    /// Code units that every matching text holds (an ASCII letter in either case).
    const std::vector<uint8_t> &RequiredUnits() const;
    /// When the expression matches only at the start of a text: the code units a matching text
    /// may begin with. Empty when it may begin with any.
    std::vector<uint8_t> FirstUnits() const;
    /// The code unit a matching text ends with (an ASCII letter in either case), when the
    /// expression plainly says so: it ends in a letter or digit followed by $, and holds no
    /// alternatives, escapes, option or lookaround groups, or verbs that could let a match end
    /// otherwise. Since $ also matches before a final line end, a text ending in one may match
    /// too.
    std::optional<uint8_t> LastUnit() const;

    /// Whether the expression matches only at the start of a text and can say of a beginning
    /// of a text that no text so begun matches (see PrefixMayMatch).
    bool PrunesByPrefix() const;
    /// Whether some text that begins with the prefix may match; false only when none can. Only
    /// when PrunesByPrefix.
    bool PrefixMayMatch(const uint8_t *prefix, size_t length);

    /// Whether the expression may scan many candidates at once, as the lines of one text: it
    /// looks at nothing beyond a line's ends (no \A, \z, \Z, \G, lookaround, inline options
    /// or verbs), so a line that matches on its own also holds a match in the text.
    bool ScansLines() const;

    /// The outcome of a scan over lines.
    struct TLineScan
    {
        bool found = false;  ///< a match runs from position to end
        bool gaveUp = false; ///< the limits were reached over the whole text; test line by line
        size_t position = 0;
        size_t end = 0;
    };
    /// The leftmost match in the text (lines ended by "\n") that begins at or after offset,
    /// with ^ and $ at the ends of lines. Only when ScansLines.
    TLineScan ScanLines(const uint8_t *text, size_t length, size_t offset);

private:
    struct TEngine;
    std::unique_ptr<TEngine> engine_;
};

/// Whether a search pattern is a regular expression: it holds any of \ ( + { $ |.
bool IsRegexPattern(std::string_view pattern);

/// Maps the characters an expression compares through the letter map: its letters and other
/// characters that stand for themselves, also inside classes and "\Q...\E". Its syntax stays as
/// written: punctuation, escapes with their arguments, quantifier counts and the names of POSIX
/// classes. A mapped character that is not an ASCII letter or digit goes in escaped, so that no
/// letter map can add syntax to an expression.
std::string MapExpressionLetters(std::string_view pattern,
                                 const std::array<uint8_t, 256> &letterMap);

/// Builds the expression of a search pattern. With a vowel set ("[" + letters + "]"), "@" stands
/// for one vowel and "#" for one word character that is not a vowel, also inside a character
/// class; an escaped "@" or "#" stays itself. The letters go into the expression escaped. The
/// word characters are ASCII letters, digits and the underline, the letters and digits of the
/// list's character set (alphaNumeric, asked for only when the pattern holds a "#"; those
/// without a capital form as well, such as the sharp s), and what the letter map makes of its
/// letters.
std::unique_ptr<TPatternRegex>
MakePatternRegex(const std::string &pattern, const std::string &vowelSet, bool caseSensitive,
                 const std::array<uint8_t, 256> &letterMap,
                 const std::function<const std::array<bool, 256> &()> &alphaNumeric);
