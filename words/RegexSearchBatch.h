#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class TPatternRegex;

/// Candidates of a search tested against one expression together. When the expression allows
/// it the engine scans them as the lines of one text, and only the lines where a match begins
/// are tested on their own; this saves a call into the engine for every word. Otherwise, or when
/// the scan reaches the engine's limits, each candidate is tested on its own.
class TRegexBatch
{
public:
    /// Receives the number of a matching candidate, counted from 0 in the order they were
    /// added; returns false to stop.
    using TFound = std::function<bool(uint32_t number)>;

    explicit TRegexBatch(TPatternRegex &regex);

    /// Adds a candidate: what the expression sees of a word.
    void Add(const uint8_t *candidate, size_t length);
    /// The same in two steps, without a copy: room for a candidate of at most maxLength
    /// characters (written in blocks of sixteen, if need be), then the candidate written there
    /// taken. A caller that knows the candidate holds no line end says so.
    uint8_t *Room(size_t maxLength);
    void Commit(size_t length, bool mayHoldLineEnd);
    /// The number of candidates waiting.
    size_t Count() const { return starts_.size() - 1; }
    /// Whether the batch is large enough to be tested.
    bool Full() const;
    /// Reports the numbers of the matching candidates in the order they were added and empties
    /// the batch. Returns false when found asked to stop.
    bool Flush(const TFound &found);

private:
    void Clear();
    bool ScanLines(const uint8_t *text, const uint32_t *starts, size_t count, bool holdsLineEnds,
                   const TFound &found);
    bool MatchesAlone(const uint8_t *text, const uint32_t *starts, size_t line);
    bool ScanByLines(const uint8_t *text, const uint32_t *starts, size_t count,
                     const TFound &found);
    bool ScanOneByOne(const uint8_t *text, const uint32_t *starts, size_t from, size_t count,
                      const TFound &found);

    TPatternRegex &regex_;
    std::vector<uint8_t> lines_;
    /// Where each line begins, and one more entry: the end of the last.
    std::vector<uint32_t> starts_ = std::vector<uint32_t>(1, 0);
    bool holdsLineEnds_ = false;
};
