#include "words/RegexSearchBatch.h"

#include "words/PaddedWords.h"
#include "words/RegexSearch.h"

#include <algorithm>
#include <cstring>

TRegexBatch::TRegexBatch(TPatternRegex &regex) : regex_(regex)
{
}

void TRegexBatch::Add(const uint8_t *candidate, size_t length)
{
    std::memcpy(Room(length), candidate, length);
    Commit(length, true);
}

bool TRegexBatch::Flush(const TFound &found)
{
    // Emptied whatever happens, so that a failed search leaves nothing for the next one.
    struct TEmpty
    {
        TRegexBatch &batch;
        ~TEmpty() { batch.Clear(); }
    } empty{*this};
    return ScanLines(lines_.get(), starts_.data(), Count(), holdsLineEnds_, found);
}

bool TRegexBatch::ScanText(const uint8_t *text, const uint32_t *starts, size_t count,
                           const TFound &found)
{
    return ScanLines(text, starts, count, false, found);
}

void TRegexBatch::GrowLines(size_t needed)
{
    // A batch holds at most BatchBytes and one more candidate: room for them at once, where
    // growing step by step would copy the lines into fresh memory again and again. Neither the
    // room nor the places of the lines (a line takes two bytes at least) are cleared: a batch
    // of a few lines touches a few pages.
    if (!lines_)
        starts_.reserve(BatchBytes / 2 + 2);
    const size_t capacity = std::max({2 * linesCapacity_, needed + 1, BatchBytes + 4096});
    std::unique_ptr<uint8_t[]> lines = std::make_unique_for_overwrite<uint8_t[]>(capacity);
    if (lines_)
        std::memcpy(lines.get(), lines_.get(), starts_.back());
    lines_ = std::move(lines);
    linesCapacity_ = capacity;
}

bool TRegexBatch::HoldsLineEnd(size_t from, size_t length) const
{
    return std::memchr(lines_.get() + from, '\n', length) != nullptr;
}

void TRegexBatch::Clear()
{
    starts_.resize(1);
    holdsLineEnds_ = false;
}

bool TRegexBatch::ScanLines(const uint8_t *text, const uint32_t *starts, size_t count,
                            bool holdsLineEnds, const TFound &found)
{
    if (holdsLineEnds || !regex_.ScansLines())
        return ScanOneByOne(text, starts, 0, count, found);
    return ScanByLines(text, starts, count, found);
}

bool TRegexBatch::MatchesAlone(const uint8_t *text, const uint32_t *starts, size_t line)
{
    return regex_.Matches(text + starts[line], starts[line + 1] - starts[line] - 1);
}

bool TRegexBatch::ScanByLines(const uint8_t *text, const uint32_t *starts, size_t count,
                              const TFound &found)
{
    size_t next = 0;
    while (next < count) {
        const TPatternRegex::TLineScan scan = regex_.ScanLines(text, starts[count], starts[next]);
        if (scan.gaveUp)
            return ScanOneByOne(text, starts, next, count, found);
        if (!scan.found)
            break;
        // The line where the match begins. A match that stays within its line is one of the
        // line alone: the expression looks at nothing beyond the ends of its match but the
        // characters next to them, and a line end there reads as the end of the text does
        // (for ^, $, \b and \B alike). A match that runs on past its line, or that the
        // neighbouring lines made possible, is confirmed on the line alone.
        const size_t line =
            static_cast<size_t>(std::upper_bound(starts + next + 1, starts + count + 1,
                                                 static_cast<uint32_t>(scan.position)) -
                                starts) -
            1;
        const bool withinLine = scan.end < starts[line + 1];
        if ((withinLine || MatchesAlone(text, starts, line)) && !found(static_cast<uint32_t>(line)))
            return false;
        next = line + 1;
    }
    return true;
}

bool TRegexBatch::ScanOneByOne(const uint8_t *text, const uint32_t *starts, size_t from,
                               size_t count, const TFound &found)
{
    for (size_t line = from; line < count; ++line)
        if (MatchesAlone(text, starts, line) && !found(static_cast<uint32_t>(line)))
            return false;
    return true;
}
