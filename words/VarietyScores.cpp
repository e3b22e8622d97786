#include "words/VarietyScores.h"

namespace VarietyScores {
namespace {

/// Scores from this one up are in use; a set-aside score stays under it.
constexpr int InUseFrom = 30;

int tierOf(int base)
{
    return base >= 70 ? 2 : base >= 40 ? 1 : 0;
}

/// The score a set-aside word of a tier is brought back at: the middle of the tier's bases.
int tierBase(int tier)
{
    return tier == 2 ? 80 : 50;
}

int setAside(int base, int lastDigit)
{
    return 10 * tierOf(base) + lastDigit;
}

int varietyFlag(int variety)
{
    return variety == 0 ? American : variety == 2 ? Canadian : British;
}

} // namespace

unsigned char VariantWordScore(int base, int flags)
{
    const int lastDigit = 10 - flags;
    return static_cast<unsigned char>(tierOf(base) == 0 ? setAside(base, lastDigit) : base - flags);
}

unsigned char RescoreForVariety(unsigned char score, int variety)
{
    const int lastDigit = score % 10;
    if (lastDigit == 0)
        return score;
    const int flags = 10 - lastDigit;
    const bool inUse = score >= InUseFrom;
    if ((flags & varietyFlag(variety)) == 0)
        return static_cast<unsigned char>(inUse ? setAside(score + flags, lastDigit) : score);
    const int tier = score / 10;
    if (inUse || tier == 0)
        return score;
    return static_cast<unsigned char>(tierBase(tier) - flags);
}

} // namespace VarietyScores
