/*
 * Finds the words that can fill a slot. The plain searches turn the slot's pattern into a search
 * pattern and leave the matching to the finder. The fillable search works with one letter table
 * per square: it first counts what the crossing words still allow, narrows the tables with that,
 * and then fetches, rates and sorts the words.
 */
#include "model/AutoFindSearch.h"

#include "common/WordFormat.h"
#include "model/AutoFindSlot.h"
#include "words/AutoWordList.h"
#include "words/Finder.h"
#include "words/WordList.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <strings.h>

namespace {

constexpr char Blank = UnfilledLetterCode;
constexpr int LongestWord = 50;

// One table per square: a blank lets every letter through, another character just itself. The
// tables are shared ones, so the pointers are not to be freed.
std::vector<const TLetterTable *> patternTables(const std::string &pattern)
{
    std::vector<const TLetterTable *> tables;
    for (const char c : pattern)
        tables.push_back(c == Blank ? &AllLettersTable()
                                    : &SingleLetterTable(static_cast<unsigned char>(c)));
    return tables;
}

/// How many completions of the crossing word each letter leaves at the slot's square; none
/// when the square does not restrict the slot.
std::optional<TOptWordList::TLetterOptions> crossingOptions(const TSlotCrossing &crossing,
                                                            TWordList &defaultList, int minScore)
{
    // Position counts from 1. A crossing restricts the slot when there is a crossing word and its
    // letter at this very square is still open; otherwise the slot's own pattern decides.
    if (crossing.Letters.empty() || !HasUnknownLetters(crossing.Letters) ||
        crossing.Letters[crossing.Position - 1] != Blank)
        return std::nullopt;
    const TOptWordList store(static_cast<int>(crossing.Letters.size()), defaultList, minScore,
                             false, {});
    TOptWordList::TLetterOptions counts{};
    store.CountLetterOptions(crossing.Position, patternTables(crossing.Letters), counts, 0,
                             static_cast<unsigned char>(crossing.Letters[0]));
    return counts;
}

} // namespace

// The words keep the finder's order and Best stays -1, so no word is preferred.
TAutoFindMatches FindSlotWords(const TWordList &list, const std::string &pattern,
                               const std::string &vowels, int cap)
{
    TWordFinder finder;
    finder.SetPattern(list, SlotSearchPattern(pattern, list.LetterMap()), vowels);
    TFoundWords found;
    finder.FindWords(list, found, false, cap, 1, LongestWord);
    TAutoFindMatches matches;
    for (const TFoundWord &word : found)
        matches.Words.emplace_back(word.Word);
    return matches;
}

// Builds the pattern just as FindSlotWords does, so the two agree on what fits, but collects no
// words.
bool AnySlotWord(const TWordList &list, const std::string &pattern, const std::string &vowels)
{
    TWordFinder finder;
    finder.SetPattern(list, SlotSearchPattern(pattern, list.LetterMap()), vowels);
    return finder.AnyMatch(list, 1, LongestWord);
}

TAutoFindMatches FindFillableSlotWords(TWordList &list, TWordList &defaultList,
                                       const TAutoFindSlot &slot, int minScore, int cap)
{
    const size_t length = slot.Pattern.size();
    std::vector<std::optional<TOptWordList::TLetterOptions>> options;
    // Sized once and never grown, because tables takes the addresses of its elements.
    std::vector<TLetterTable> allowed(length);
    std::vector<const TLetterTable *> tables = patternTables(slot.Pattern);
    for (size_t p = 0; p < length && p < slot.Crossings.size(); ++p) {
        options.push_back(crossingOptions(slot.Crossings[p], defaultList, minScore));
        if (!options.back())
            continue;
        // In these tables 0 admits a letter and 1 bars it. A letter that leaves the crossing
        // without a completion is barred here, so a word using it is not fetched at all.
        for (int c = 0; c < 256; ++c)
            allowed[p][c] = (*options.back())[c].Words > 0 ? 0 : 1;
        tables[p] = &allowed[p];
    }
    // Squares beyond the listed crossings get an empty option, so the rating loop can index every
    // square of the slot.
    options.resize(length);

    TOptWordList store(static_cast<int>(length), list, minScore, false, {});
    TCandidateRecord record;
    record.Pattern = slot.Pattern;
    store.FetchFiltered(record, tables, 1);
    const std::vector<const unsigned char *> &found = store.WorkArray();
    // A negative cap counts as 0. The cap applies before rating, so the best word is the best
    // among those looked at.
    const size_t used = std::min(found.size(), static_cast<size_t>(std::max(cap, 0)));

    std::vector<std::pair<std::string, int64_t>> rated;
    for (size_t i = 0; i < used; ++i) {
        // The rating is a sum over the open crossings: letters that leave 12 and 3 completions
        // rate the word 15. Squares without a restriction add nothing.
        int64_t rating = 0;
        for (size_t p = 0; p < length; ++p)
            if (options[p])
                rating += (*options[p])[found[i][p]].Words;
        rated.emplace_back(store.GetWordForm(found[i]), rating);
    }
    // Of equal ratings the first found wins.
    const auto best =
        std::max_element(rated.begin(), rated.end(),
                         [](const auto &a, const auto &b) { return a.second < b.second; });
    TAutoFindMatches matches;
    const std::string bestWord = best == rated.end() ? std::string() : best->first;
    for (const auto &entry : rated)
        matches.Words.push_back(entry.first);
    std::sort(matches.Words.begin(), matches.Words.end(),
              [](const auto &a, const auto &b) { return ::strcasecmp(a.c_str(), b.c_str()) < 0; });
    // Sorting has moved the words, so the best is looked up again by its text. TEA 9, ATE 5 and
    // EAT 9 choose TEA, which sorts behind ATE and EAT, and Best becomes 2. Without words it stays
    // -1.
    if (best != rated.end())
        matches.Best =
            static_cast<int>(std::find(matches.Words.begin(), matches.Words.end(), bestWord) -
                             matches.Words.begin());
    return matches;
}
