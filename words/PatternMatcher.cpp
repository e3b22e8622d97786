/*
 * Compiles a wildcard pattern into one acceptance table per token and tests words against the
 * tables. The constructor reads the pattern from left to right and groups the tokens into
 * segments, opening a new one where a star is pending. A match checks the first and last segments
 * at the ends of the word, then looks for the others in order between them. The finished tables
 * also tell which characters a match must hold, and can be rewritten for text not yet mapped.
 */
#include "words/PatternMatcher.h"

namespace {

using TTable = std::array<uint8_t, 256>;

/// The characters of a set from just after its "[" up to its "]" (or the end of the pattern),
/// and the position after it.
std::string_view ReadSet(std::string_view pattern, size_t &pos)
{
    // The first "]" closes the set, even straight after the "[", so a set cannot list "]" itself.
    const size_t close = pattern.find(']', pos);
    const size_t end = close == std::string_view::npos ? pattern.size() : close;
    const std::string_view listed = pattern.substr(pos, end - pos);
    pos = close == std::string_view::npos ? end : end + 1;
    return listed;
}

TTable TableOf(std::string_view listed, bool negated)
{
    TTable table;
    table.fill(negated ? 1 : 0);
    for (const char c : listed)
        table[static_cast<uint8_t>(c)] = negated ? 0 : 1;
    return table;
}

} // namespace

TPatternMatcher::TPatternMatcher(std::string_view pattern)
{
    // The head exists even when it stays empty, so front() and back() are valid for every pattern.
    segments_.push_back({0, 0});
    bool pendingStar = false;
    size_t pos = 0;
    while (pos < pattern.size()) {
        const char c = pattern[pos++];
        if (c == '*') {
            pendingStar = hasStar_ = true;
        } else if (c == AnyCharacter) {
            // An any token commutes with a star, so it is placed before a pending one.
            TTable any;
            any.fill(1);
            // With ? for the any code, "a*?b" becomes a head of a and ?, then a segment b; the
            // star stays pending until b.
            AddToken(any, false);
        } else if (c == '[' || (c == '^' && pos < pattern.size() && pattern[pos] == '[')) {
            const bool negated = c == '^';
            pos += negated ? 1 : 0;
            const std::string_view listed = ReadSet(pattern, pos);
            if (!listed.empty()) {
                AddToken(TableOf(listed, negated), pendingStar);
                pendingStar = false;
            }
        } else if (c == '^' && pos < pattern.size() && pattern[pos] == '^') {
            ++pos;
        } else if (c == '^') {
            // A final "^" negates the terminating zero byte, as it always has.
            const char negatedChar = pos < pattern.size() ? pattern[pos++] : '\0';
            AddToken(TableOf(std::string_view(&negatedChar, 1), true), pendingStar);
            pendingStar = false;
        } else {
            AddToken(TableOf(std::string_view(&c, 1), false), pendingStar);
            pendingStar = false;
        }
    }
    starAtEnd_ = pendingStar;
    // The empty tail keeps head and tail apart: every pattern with a star has at least two
    // segments, which MatchesAll relies on.
    if (starAtEnd_)
        segments_.push_back({static_cast<int>(tables_.size()), 0});
    if (segments_.front().count > 0)
        firstToken_ = 0;
    if (segments_.back().count > 0 && (hasStar_ || fixedCount_ > 0))
        lastToken_ = fixedCount_ - 1;
}

void TPatternMatcher::AddToken(const TTable &table, bool starBefore)
{
    // The segment starts at the table about to be pushed, so it has to be opened before the push.
    if (starBefore)
        segments_.push_back({static_cast<int>(tables_.size()), 0});
    tables_.push_back(table);
    ++segments_.back().count;
    ++fixedCount_;
}

TPatternMatcher TPatternMatcher::ThroughMap(const std::array<uint8_t, 256> &map) const
{
    TPatternMatcher mapped = *this;
    // The map takes one byte to one byte, so segments and counts hold as they are. Reading from
    // tables_ and not from the copy keeps entries already rewritten from being mapped again.
    for (size_t t = 0; t < tables_.size(); ++t)
        for (int c = 0; c < 256; ++c)
            mapped.tables_[t][c] = tables_[t][map[c]];
    return mapped;
}

bool TPatternMatcher::AcceptsAnyCharacters() const
{
    for (const TTable &table : tables_)
        for (const uint8_t accepted : table)
            if (!accepted)
                return false;
    return true;
}

std::vector<uint8_t> TPatternMatcher::TokenCharacters(TTokens tokens, size_t maxCount) const
{
    size_t first = 0, last = tables_.size();
    // Leaves out head and tail; without a star the range is empty and so is the result.
    if (tokens == TTokens::BetweenStars) {
        first = static_cast<size_t>(segments_.front().count);
        last = segments_.size() > 1 ? tables_.size() - static_cast<size_t>(segments_.back().count)
                                    : first;
    }
    std::vector<uint8_t> best;
    for (size_t t = first; t < last; ++t) {
        std::vector<uint8_t> accepted;
        // Stops at maxCount + 1 characters, enough to know that the token accepts too many.
        for (int c = 0; c < 256 && accepted.size() <= maxCount; ++c)
            if (tables_[t][c])
                accepted.push_back(static_cast<uint8_t>(c));
        if (!accepted.empty() && accepted.size() <= maxCount &&
            (best.empty() || accepted.size() < best.size()))
            best = std::move(accepted);
    }
    return best;
}

bool TPatternMatcher::RunMatches(const uint8_t *text, int first, int count) const
{
    const TTable *table = tables_.data() + first;
    for (int i = 0; i < count; ++i)
        if (!table[i][text[i]])
            return false;
    return true;
}

bool TPatternMatcher::MatchesAll(const uint8_t *text, size_t length) const
{
    if (!hasStar_)
        return length == static_cast<size_t>(fixedCount_) && RunMatches(text, 0, fixedCount_);
    // Keeps head and tail from sharing characters: "ab*ba" needs four, so "aba" fails here.
    if (length < static_cast<size_t>(fixedCount_))
        return false;
    const TSegment &head = segments_.front();
    const TSegment &tail = segments_.back();
    if (!RunMatches(text, head.first, head.count) ||
        !RunMatches(text + length - tail.count, tail.first, tail.count))
        return false;
    // The segments between the stars: each at its leftmost place that leaves room for the rest.
    size_t pos = head.count;
    size_t roomLeft = length - head.count - tail.count;
    size_t tokensLeft = fixedCount_ - head.count - tail.count;
    for (size_t s = 1; s + 1 < segments_.size(); ++s) {
        // Only the head and the tail can be empty, so a segment between them has a first table.
        const TSegment &segment = segments_[s];
        // The segment's first table picks the places worth a full test.
        const TTable &firstTable = tables_[segment.first];
        size_t skip = 0;
        // Never below zero, as the room starts no smaller than the tokens left and skip stays
        // within this bound. For "a*bc*d" on "axbcbcd" the room is 5 with 2 tokens left, so up to
        // 3 may be skipped; skip 1 finds bc and leaves room 2 and no tokens.
        const size_t maxSkip = roomLeft - tokensLeft;
        while (skip <= maxSkip && !(firstTable[text[pos + skip]] &&
                                    RunMatches(text + pos + skip, segment.first, segment.count)))
            ++skip;
        if (skip > maxSkip)
            return false;
        pos += skip + segment.count;
        roomLeft -= skip + segment.count;
        tokensLeft -= segment.count;
    }
    return true;
}
