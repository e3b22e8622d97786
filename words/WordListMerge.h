#pragma once

#include <string>
#include <vector>

/// One word of a rebuild with its score, 0 to 100.
struct TScoredWord
{
    std::string Word;
    unsigned char Score = 0;

    bool operator==(const TScoredWord &) const = default;
};
using TScoredWords = std::vector<TScoredWord>;

/// How a rebuild treats an incoming word that matches a word already in the list.
struct TMergeOptions
{
    /// The word keeps its score.
    bool KeepExisting = false;
    /// The word takes the incoming word's form and score.
    bool UseNewScore = false;
    /// The word takes FixedScoreValue.
    bool FixedScore = false;
    /// Added to the resulting score (-100 to 100); the result is kept within 0 to 100.
    int ChangeBy = 0;
    int FixedScoreValue = 0;
    /// Words are matched by their normalised forms instead of exactly.
    bool EquivalentWords = false;
    /// With EquivalentWords: a matched word takes the incoming word's characters.
    bool UseNewForm = false;
};

/// Orders words as the blocks store them: bytes compared as unsigned values, a prefix first.
bool WordBytesLess(const std::string &a, const std::string &b);
/// Sorts words into block order and drops repeats, the first of equal words staying.
void SortUniqueWords(TScoredWords &words);
