/*
 * Merges incoming words into the words of one block, either adding and rescoring or removing. Both
 * inputs must be in WordBytesLess order without repeats, which SortUniqueWords provides, and the
 * result is left in the same state. MergeSorted walks the two lists side by side; with
 * EquivalentWords it hands over to MergeSortedNormalized, which does the same walk over normalised
 * forms. Both use matchedWord for the score of a match.
 */
#include "words/WordListMerge.h"

#include "words/WordList.h"

#include <algorithm>

namespace {

int clampScore(int score)
{
    return std::clamp(score, 0, 100);
}

/// The score an existing word ends with when an incoming word matches it exactly.
TScoredWord matchedWord(const TScoredWord &existing, const TScoredWord &incoming, bool adjustOnly,
                        const TMergeOptions &options)
{
    TScoredWord result = existing;
    // KeepExisting wins over the other options: the score moves only in an adjust-only run without
    // FixedScore, and then by ChangeBy.
    if (options.KeepExisting) {
        if (adjustOnly && !options.FixedScore)
            result.Score =
                static_cast<unsigned char>(clampScore(existing.Score + options.ChangeBy));
    } else if (options.FixedScore) {
        result.Score = static_cast<unsigned char>(clampScore(options.FixedScoreValue));
    } else {
        // UseNewScore copies the incoming characters too, and ChangeBy is added afterwards: an
        // incoming 90 with ChangeBy 20 gives 110, stored as 100.
        if (options.UseNewScore)
            result = incoming;
        result.Score = static_cast<unsigned char>(clampScore(result.Score + options.ChangeBy));
    }
    return result;
}

struct NormalizedPair
{
    std::string Normal;
    // Points into the vector the pairs were made from, which must stay unchanged while they are in
    // use.
    const TScoredWord *Word;
};

std::vector<NormalizedPair> makeNormalizedPairs(const TWordList &list, const TScoredWords &words)
{
    std::vector<NormalizedPair> pairs;
    pairs.reserve(words.size());
    for (const auto &word : words)
        pairs.push_back({list.NormalizeWord(word.Word), &word});
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) {
        return WordBytesLess(a.Normal, b.Normal);
    });
    return pairs;
}

} // namespace

bool WordBytesLess(const std::string &a, const std::string &b)
{
    // Compared as plain char, bytes from 128 up could be negative and sort before the ASCII
    // letters.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

void SortUniqueWords(TScoredWords &words)
{
    // The stable sort keeps equal words in arrival order, so unique retains the first one with its
    // score.
    std::stable_sort(words.begin(), words.end(),
                     [](const auto &a, const auto &b) { return WordBytesLess(a.Word, b.Word); });
    const auto last = std::unique(words.begin(), words.end(),
                                  [](const auto &a, const auto &b) { return a.Word == b.Word; });
    words.erase(last, words.end());
}

void TWordList::MergeSorted(TScoredWords &working, bool adding, const TScoredWords &incoming,
                            bool adjustOnly, const TMergeOptions &options)
{
    if (options.EquivalentWords) {
        MergeSortedNormalized(working, adding, incoming, adjustOnly, options);
        return;
    }
    if (incoming.empty())
        return;
    const bool insert = adding && !adjustOnly;
    // New words go in with their incoming scores; ChangeBy and FixedScore affect matches only.
    if (working.empty()) {
        if (insert)
            working = incoming;
        return;
    }

    TScoredWords result;
    result.reserve(working.size() + (insert ? incoming.size() : 0));
    size_t in = 0;
    size_t ex = 0;
    // Adding COW 40 and DOG 80 to CAT 50 and DOG 60 with UseNewScore gives CAT 50, COW 40, DOG 80
    // and counts one change.
    while (in < incoming.size() && ex < working.size()) {
        if (WordBytesLess(incoming[in].Word, working[ex].Word)) {
            if (insert)
                result.push_back(incoming[in]);
            ++in;
        } else if (WordBytesLess(working[ex].Word, incoming[in].Word)) {
            result.push_back(std::move(working[ex++]));
        } else {
            // When removing, a match is dropped simply by not copying it to the result.
            if (adding) {
                result.push_back(matchedWord(working[ex], incoming[in], adjustOnly, options));
                ++changed_;
            }
            ++in;
            ++ex;
        }
    }
    if (insert)
        result.insert(result.end(), incoming.begin() + static_cast<std::ptrdiff_t>(in),
                      incoming.end());
    for (; ex < working.size(); ++ex)
        result.push_back(std::move(working[ex]));
    working = std::move(result);
    if (progress_ && adding)
        progress_->ShowChanged(changed_);
}

void TWordList::MergeSortedNormalized(TScoredWords &working, bool adding,
                                      const TScoredWords &incoming, bool adjustOnly,
                                      const TMergeOptions &options)
{
    if (incoming.empty())
        return;
    const bool insert = adding && !adjustOnly;
    if (working.empty()) {
        if (insert)
            working = incoming;
        return;
    }

    const auto incomingPairs = makeNormalizedPairs(*this, incoming);
    const auto existingPairs = makeNormalizedPairs(*this, working);
    TScoredWords result;
    size_t in = 0;
    size_t ex = 0;
    // Existing words are copied, not moved, because the pairs still point into working.
    while (in < incomingPairs.size() && ex < existingPairs.size()) {
        const auto &incomingPair = incomingPairs[in];
        const auto &existingPair = existingPairs[ex];
        if (WordBytesLess(incomingPair.Normal, existingPair.Normal)) {
            if (insert)
                result.push_back(*incomingPair.Word);
            ++in;
        } else if (WordBytesLess(existingPair.Normal, incomingPair.Normal)) {
            result.push_back(*existingPair.Word);
            ++ex;
        } else if (!adding) {
            // One incoming word removes every existing word equivalent to it.
            ++ex;
        } else {
            // When adding, a match uses up one word on each side, unlike a removal.
            TScoredWord word =
                matchedWord(*existingPair.Word, *incomingPair.Word, adjustOnly, options);
            if (options.UseNewForm)
                word.Word = incomingPair.Word->Word;
            result.push_back(std::move(word));
            ++changed_;
            ++in;
            ++ex;
        }
    }
    for (; insert && in < incomingPairs.size(); ++in)
        result.push_back(*incomingPairs[in].Word);
    for (; ex < existingPairs.size(); ++ex)
        result.push_back(*existingPairs[ex].Word);
    // The result keeps one entry per word, the first that came.
    SortUniqueWords(result);
    // The pairs into working are not read after this point.
    working = std::move(result);
    if (progress_ && adding)
        progress_->ShowChanged(changed_);
}
