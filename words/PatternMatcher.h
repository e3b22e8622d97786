#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

/// A wildcard pattern compiled once and then tested against many candidate words.
///
/// The internal pattern holds fixed characters, code 7 (any one character), `*` (any run, also
/// an empty one), `[...]` (one of the listed characters) and `^` (negates the next character or
/// set). It is tokenised as the finder has always done: runs of stars count as one, an any right
/// after a star moves before it, "^^" is dropped, and "[]" or "^[]" give no token.
///
/// The tokens become one 256-entry acceptance table each, split at the stars into a head (before
/// the first star), a tail (after the last star) and the segments between. A candidate matches
/// when its head and tail positions accept, and the segments occur in order in between; taking
/// the leftmost place of each segment is enough, because only stars separate them. No code is
/// generated and the object never changes after construction, so one matcher may be shared.
class TPatternMatcher
{
public:
    /// The unfilled-letter code: in an internal pattern it stands for any one character.
    static constexpr char AnyCharacter = 7;

    explicit TPatternMatcher(std::string_view internalPattern);

    /// The number of fixed, any and set tokens: the fewest characters a matching word has.
    int FixedCount() const { return fixedCount_; }
    /// Whether the pattern holds a star, so that longer candidates may match as well.
    bool HasStar() const { return hasStar_; }

    /// Whether the whole candidate reads as the pattern: every non-star token taking one
    /// character and every star any run of characters. Inline, the length and the characters
    /// at either end first: a whole-list search turns most words away there.
    bool Matches(const uint8_t *text, size_t length) const
    {
        if (!LengthFits(length))
            return false;
        // An empty candidate fits only a pattern of stars, and has no character at either end.
        if (length > 0 && (!FirstAccepts(text[0]) || !LastAccepts(text[length - 1])))
            return false;
        return MatchesAll(text, length);
    }

    /// The same matcher for text that has not yet been through a character map: it matches a
    /// text exactly when this one matches the mapped text.
    TPatternMatcher ThroughMap(const std::array<uint8_t, 256> &map) const;

    /// Whether a candidate may begin, or end, with the character, as far as the token that
    /// takes the first (last) character tells; true where a star may take it.
    bool FirstAccepts(uint8_t c) const { return firstToken_ < 0 || tables_[firstToken_][c]; }
    bool LastAccepts(uint8_t c) const { return lastToken_ < 0 || tables_[lastToken_][c]; }

    /// Whether every token accepts every character, so that a candidate matches exactly when
    /// its length fits (LengthFits).
    bool AcceptsAnyCharacters() const;
    /// Whether a candidate of this length can match: at least the fixed count with a star,
    /// exactly the fixed count without.
    bool LengthFits(size_t length) const
    {
        return hasStar_ ? length >= static_cast<size_t>(fixedCount_)
                        : length == static_cast<size_t>(fixedCount_);
    }
    /// Which tokens TokenCharacters looks at: those between stars (the tokens at either end are
    /// tested in place anyway), or all.
    enum class TTokens
    {
        BetweenStars,
        All,
    };
    /// Characters of which every matching candidate holds one: those of the token that accepts
    /// the fewest, when that is at most maxCount; otherwise none.
    std::vector<uint8_t> TokenCharacters(TTokens tokens, size_t maxCount) const;

private:
    using TTable = std::array<uint8_t, 256>;

    /// A run of non-star tokens: its first table and its length.
    struct TSegment
    {
        int first;
        int count;
    };

    void AddToken(const TTable &table, bool starBefore);
    bool RunMatches(const uint8_t *text, int first, int count) const;
    bool MatchesAll(const uint8_t *text, size_t length) const;

    std::vector<TTable> tables_;
    std::vector<TSegment> segments_;
    int fixedCount_ = 0;
    bool hasStar_ = false;
    bool starAtEnd_ = false;
    /// The tokens that take a candidate's first and last characters, or -1 where a star may.
    int firstToken_ = -1;
    int lastToken_ = -1;
};
