#include "words/RegexSearchBatch.h"

#include "words/RegexSearch.h"

#include <algorithm>
#include <cstring>

namespace {

// Small enough to stay in memory the process already has, large enough that the scan, not the
// calls into the engine, takes the time.
constexpr size_t BatchBytes = 32 * 1024;

} // namespace

TRegexBatch::TRegexBatch(TPatternRegex &regex) : regex_(regex), oneByOne_(!regex.ScansLines())
{
}

void TRegexBatch::Add(const uint8_t *candidate, size_t length, const uint8_t *word,
                      size_t wordLength, uint8_t score)
{
    // A candidate holding the line end cannot be a line of its own.
    if (std::memchr(candidate, '\n', length))
        oneByOne_ = true;
    lineStarts_.push_back(lines_.size());
    lines_.append(reinterpret_cast<const char *>(candidate), length);
    lines_ += '\n';
    wordStarts_.push_back(words_.size());
    words_.append(reinterpret_cast<const char *>(word), wordLength);
    scores_.push_back(score);
}

bool TRegexBatch::Full() const
{
    return lines_.size() >= BatchBytes;
}

bool TRegexBatch::Flush(const TFound &found)
{
    // Emptied whatever happens, so that a failed search leaves nothing for the next one.
    struct TEmpty
    {
        TRegexBatch &batch;
        ~TEmpty() { batch.Clear(); }
    } empty{*this};
    return oneByOne_ ? FlushOneByOne(0, found) : FlushByLines(found);
}

void TRegexBatch::Clear()
{
    lines_.clear();
    lineStarts_.clear();
    words_.clear();
    wordStarts_.clear();
    scores_.clear();
    oneByOne_ = !regex_.ScansLines();
}

bool TRegexBatch::MatchesAlone(size_t line)
{
    const size_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : lines_.size();
    return regex_.Matches(reinterpret_cast<const uint8_t *>(lines_.data()) + lineStarts_[line],
                          end - lineStarts_[line] - 1);
}

bool TRegexBatch::Report(size_t line, const TFound &found)
{
    const size_t end = line + 1 < wordStarts_.size() ? wordStarts_[line + 1] : words_.size();
    word_.assign(words_, wordStarts_[line], end - wordStarts_[line]);
    return found(word_, scores_[line]);
}

bool TRegexBatch::FlushByLines(const TFound &found)
{
    const auto *text = reinterpret_cast<const uint8_t *>(lines_.data());
    size_t next = 0;
    while (next < lineStarts_.size()) {
        const TPatternRegex::TLineScan scan =
            regex_.ScanLines(text, lines_.size(), lineStarts_[next]);
        if (scan.gaveUp)
            return FlushOneByOne(next, found);
        if (!scan.found)
            break;
        // The line where the match begins; a match that runs on past its line, or that the
        // neighbouring lines made possible, is not confirmed on the line alone.
        const size_t line =
            std::upper_bound(lineStarts_.begin(), lineStarts_.end(), scan.position) -
            lineStarts_.begin() - 1;
        if (MatchesAlone(line) && !Report(line, found))
            return false;
        next = line + 1;
    }
    return true;
}

bool TRegexBatch::FlushOneByOne(size_t from, const TFound &found)
{
    for (size_t line = from; line < lineStarts_.size(); ++line)
        if (MatchesAlone(line) && !Report(line, found))
            return false;
    return true;
}
