#pragma once

#include "words/PaddedWords.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
    /// Inline, like Commit and Full: an expression that tests most words calls them for each.
    uint8_t *Room(size_t maxLength)
    {
        // The line end follows the candidate, and a padded candidate may be written in whole
        // blocks of sixteen.
        const size_t used = starts_.back();
        if (linesCapacity_ - used <= maxLength + WordPadding)
            GrowLines(used + maxLength + WordPadding);
        return lines_.get() + used;
    }
    void Commit(size_t length, bool mayHoldLineEnd)
    {
        const size_t used = starts_.back();
        // A candidate holding the line end cannot be a line of its own.
        if (mayHoldLineEnd && HoldsLineEnd(used, length))
            holdsLineEnds_ = true;
        lines_[used + length] = '\n';
        starts_.push_back(static_cast<uint32_t>(used + length + 1));
    }
    /// The number of candidates waiting.
    size_t Count() const { return starts_.size() - 1; }
    /// Whether the batch is large enough to be tested.
    bool Full() const { return starts_.back() >= BatchBytes; }
    /// Reports the numbers of the matching candidates in the order they were added and empties
    /// the batch. Returns false when found asked to stop.
    bool Flush(const TFound &found);
    /// The same for lines held elsewhere, without a copy: count lines beginning at starts
    /// (count + 1 places, the last where the last line ends), each ended by a line end and
    /// holding no other. The batch's own candidates stay as they were.
    bool ScanText(const uint8_t *text, const uint32_t *starts, size_t count, const TFound &found);

private:
    /// Large enough that the scan, not the calls into the engine, takes the time; small enough
    /// to stay in memory the process already has.
    static constexpr size_t BatchBytes = 32 * 1024;

    void GrowLines(size_t needed);
    bool HoldsLineEnd(size_t from, size_t length) const;
    void Clear();
    bool ScanLines(const uint8_t *text, const uint32_t *starts, size_t count, bool holdsLineEnds,
                   const TFound &found);
    bool MatchesAlone(const uint8_t *text, const uint32_t *starts, size_t line);
    bool ScanByLines(const uint8_t *text, const uint32_t *starts, size_t count,
                     const TFound &found);
    bool ScanOneByOne(const uint8_t *text, const uint32_t *starts, size_t from, size_t count,
                      const TFound &found);

    TPatternRegex &regex_;
    /// The lines, in memory taken once and touched only where they are written.
    std::unique_ptr<uint8_t[]> lines_;
    size_t linesCapacity_ = 0;
    /// Where each line begins, and one more entry: the end of the last.
    std::vector<uint32_t> starts_ = std::vector<uint32_t>(1, 0);
    bool holdsLineEnds_ = false;
};
