#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TPatternRegex;

/// Candidates of a search gathered and tested against one expression together. When the
/// expression allows it the engine scans them as the lines of one text, and only the lines where
/// a match begins are tested on their own; this saves a call into the engine for every word.
/// Otherwise, or when the scan reaches the engine's limits, each candidate is tested on its own.
class TRegexBatch
{
public:
    /// Receives a matching candidate's stored word and score; returns false to stop.
    using TFound = std::function<bool(const std::string &word, uint8_t score)>;

    explicit TRegexBatch(TPatternRegex &regex);

    /// Adds a candidate (what the expression sees) with the stored word it stands for.
    void Add(const uint8_t *candidate, size_t length, const uint8_t *word, size_t wordLength,
             uint8_t score);
    /// Whether the batch is large enough to be tested.
    bool Full() const;
    /// Reports the matching candidates in the order they were added and empties the batch.
    /// Returns false when found asked to stop.
    bool Flush(const TFound &found);

private:
    void Clear();
    bool MatchesAlone(size_t line);
    bool FlushByLines(const TFound &found);
    bool FlushOneByOne(size_t from, const TFound &found);
    bool Report(size_t line, const TFound &found);

    TPatternRegex &regex_;
    std::string lines_;
    std::vector<size_t> lineStarts_;
    std::string words_;
    std::vector<size_t> wordStarts_;
    std::vector<uint8_t> scores_;
    std::string word_;
    bool oneByOne_;
};
