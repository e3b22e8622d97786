#pragma once

#include <cstdint>

/// The program's 32-bit linear congruential generator. Stored seeds reproduce a puzzle's random
/// clue order and codes, so the constants and the way a draw is taken are fixed.
class TRandomGenerator
{
public:
    explicit TRandomGenerator(uint32_t seed = 0) : seed_(seed) {}

    /// A number below n (0 when n is 0).
    uint32_t Below(uint32_t n);
    uint32_t Seed() const { return seed_; }
    void SetSeed(uint32_t seed) { seed_ = seed; }

private:
    uint32_t seed_;
};
