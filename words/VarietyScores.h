#pragma once

/// The scores of the default word list carry the English varieties a word is spelt for, so that
/// one list serves every variety and the first start picks the user's (TWordList::
/// ApplySpellingVariant).
///
/// A score whose last digit is 0 belongs to a word of every variety and never changes. Any other
/// last digit d carries the variety flags f = 10 - d: 1 American, 2 British and Australasian,
/// 4 Canadian. Such a score is either
///   - in use, 30 or more: base - f, for a word whose base score is 40 or more; or
///   - set aside, under 30: 10 * tier + d, where the tier keeps what the base was (0 for a base
///     up to 30, 1 for 40 to 60, 2 for 70 and more).
/// Rescoring for a variety sets aside the words in use that are not of that variety and brings
/// back those set aside that are, at a score within their tier; rare words (tier 0) stay under 30
/// either way. Rescoring twice for one variety changes nothing the second time.
namespace VarietyScores {

enum Flags
{
    American = 1,
    British = 2,
    Canadian = 4
};

/// The score of a word spelt only for the varieties in flags (1 to 7), in use, from its base
/// score (a multiple of 10, 0 to 100).
unsigned char VariantWordScore(int base, int flags);

/// The score for an English variety (0 American, 1 British, 2 Canadian, 3 Australasian).
unsigned char RescoreForVariety(unsigned char score, int variety);

} // namespace VarietyScores
