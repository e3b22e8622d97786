/*
 * Each draw steps the seed modulo 2^32, even for n = 0, then scales it.
 */
#include "model/RandomGenerator.h"

uint32_t TRandomGenerator::Below(uint32_t n)
{
    seed_ = seed_ * 134775813u + 1u;
    // A stepped seed of 0x80000000 with n = 10 gives 5.
    return static_cast<uint32_t>((static_cast<uint64_t>(seed_) * n) >> 32);
}
