#include "words/BeginningVerdicts.h"

namespace {

/// The table starts at this many slots, enough for the beginnings of most searches.
constexpr size_t FirstSlots = 4096;

size_t SlotOf(uint32_t key, size_t slots)
{
    // Fibonacci hashing spreads the neighbouring keys of one beginning's letters.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & (slots - 1);
}

} // namespace

uint32_t TBeginningVerdicts::Key(const uint8_t *units, size_t count)
{
    // Three units and a flag that tells a pair from a triple: 25 bits.
    const uint32_t pair = uint32_t(units[0]) << 8 | units[1];
    return count < 3 ? pair : (uint32_t(1) << 24 | pair << 8 | units[2]);
}

TBeginningVerdicts::TVerdict TBeginningVerdicts::Find(uint32_t key) const
{
    if (slots_.empty())
        return TVerdict::Unknown;
    for (size_t slot = SlotOf(key, slots_.size());; slot = (slot + 1) & (slots_.size() - 1)) {
        const uint32_t held = slots_[slot];
        if (held == 0)
            return TVerdict::Unknown;
        if (held >> 2 == key)
            return static_cast<TVerdict>(held & 3);
    }
}

void TBeginningVerdicts::Keep(uint32_t key, TVerdict verdict)
{
    if (kept_ >= MaxKept)
        return;
    // At most half full, so that a look-up ends soon at an empty slot.
    if (2 * (kept_ + 1) > slots_.size())
        Grow();
    size_t slot = SlotOf(key, slots_.size());
    while (slots_[slot] != 0)
        slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = key << 2 | static_cast<uint32_t>(verdict);
    ++kept_;
}

void TBeginningVerdicts::Grow()
{
    std::vector<uint32_t> old(slots_.empty() ? FirstSlots : 2 * slots_.size(), 0);
    old.swap(slots_);
    for (const uint32_t held : old) {
        if (held == 0)
            continue;
        size_t slot = SlotOf(held >> 2, slots_.size());
        while (slots_[slot] != 0)
            slot = (slot + 1) & (slots_.size() - 1);
        slots_[slot] = held;
    }
}
