#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// What an expression said of candidates beginning with two or three given code units, kept
/// through a search so that it is asked once about each beginning. A search asks about a few
/// thousand of the sixteen million beginnings there could be, so they are kept in a small table
/// that grows with them: a table of every beginning would cost a search more fresh memory to
/// clear than the rest of its work.
class TBeginningVerdicts
{
public:
    /// Whether candidates beginning with the units (two or three) may match: the verdict kept,
    /// or else what ask() says, then kept.
    template <typename Ask> bool MayMatch(const uint8_t *units, size_t count, Ask ask)
    {
        const uint32_t key = Key(units, count);
        const TVerdict kept = Find(key);
        if (kept != TVerdict::Unknown)
            return kept == TVerdict::May;
        const bool may = ask();
        Keep(key, may ? TVerdict::May : TVerdict::Never);
        return may;
    }

    /// The number of verdicts kept; past MaxKept the expression is asked again each time.
    size_t Kept() const { return kept_; }
    static constexpr size_t MaxKept = size_t(1) << 18;

private:
    enum class TVerdict : uint8_t
    {
        Unknown,
        May,
        Never
    };

    static uint32_t Key(const uint8_t *units, size_t count);
    TVerdict Find(uint32_t key) const;
    void Keep(uint32_t key, TVerdict verdict);
    void Grow();

    /// Open addressing: a slot holds key << 2 | verdict, or 0 when empty.
    std::vector<uint32_t> slots_;
    size_t kept_ = 0;
};
