/*
 * Decides in which order the words of a slot's domain are tried. orderCandidates runs once per
 * visit: it fills visit.Order, rotates it to a random start where the list asks for one, sorts it
 * by value for an optimised list, and prepares the tables the later steps read. rankWindow then
 * reorders one batch of CandidateBatchSize words at a time, by scoreCandidate when scoring_ is on,
 * otherwise by candidateValue with crossingRoom breaking ties. The sorts are stable, so words that
 * compare equal keep the order an earlier step gave them.
 */
#include "common/WordFormat.h"
#include "fill/GridFillSearch.h"
#include "fill/GridFillVisit.h"
#include "fill/MulDiv.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

constexpr char Blank = UnfilledLetterCode;
constexpr int LargestRankValue = 255;
constexpr int ThemeThreshold = HighestListScore + 1;

} // namespace

// Each distinct letter counts once: with weights A 3 and B 5, ABBA earns 8, not 16. The weights in
// force are zero for letters that were on the grid when updatePangramWeights last ran.
int TGridFillSearch::bonus(const TAutoWordList &list, int word) const
{
    if (!options_.Pangram)
        return 0;
    const unsigned char *letters = list.Word(word);
    TLetterSet seen;
    int sum = 0;
    for (int p = 0; p < list.Length(); ++p)
        if (!seen.test(letters[p])) {
            seen.set(letters[p]);
            sum += weightsInForce_[letters[p]];
        }
    return sum;
}

int TGridFillSearch::wordScore(const TAutoWordList &list, int word) const
{
    // A pangram fill in mode None ranks by the letters a word adds alone.
    const int score = options_.Mode == foNone ? 0 : list.Score(word);
    return score + bonus(list, word);
}

void TGridFillSearch::buildPickTables(const TWordSlot &slot, TVisit &visit) const
{
    // A table is made only for an open square whose crossing has no other open crossed square and
    // still has several words. The letter chosen here settles that crossing, so the best score it
    // can then reach is credited to the candidate.
    visit.PickTables.assign(slot.Length, {});
    for (int p = 0; p < slot.Length; ++p) {
        const int id = slot.Positions[p].Crossing;
        if (id < 0 || letters_[slot.Cells[p]] != Blank)
            continue;
        const TWordSlot &crossing = *slots_[id];
        if (openCrossings(crossing) != 1 || crossing.Domain.Count() <= 1)
            continue;
        std::vector<int> &table = visit.PickTables[p];
        // Indexed by the letter byte; a letter that no crossing word has keeps 0.
        table.assign(256, 0);
        const int q = slot.Positions[p].CrossingPos;
        crossing.Domain.ForEach([&](int word) {
            int &best = table[crossing.List->Word(word)[q]];
            best = std::max(best, wordScore(*crossing.List, word));
        });
    }
}

int TGridFillSearch::candidateValue(const TVisit &visit, const TWordSlot &slot, int word) const
{
    // A word worth 40 by itself, whose letters allow 30 and 20 in two such crossings, is valued at
    // 90.
    int value = wordScore(*slot.List, word);
    const unsigned char *letters = slot.List->Word(word);
    for (int p = 0; p < slot.Length; ++p)
        if (!visit.PickTables[p].empty())
            value += visit.PickTables[p][letters[p]];
    return value;
}

// Tallies, for each open crossed square and letter, how many crossing words have that letter and a
// total of their scores. In foMaximum the total is of squares, so scores 3 and 4 under one letter
// give Words 2 and Total 25; in other modes only scores from ThemeThreshold up are added.
void TGridFillSearch::countLetterOptions(const TWordSlot &slot, TVisit &visit) const
{
    visit.Options.assign(slot.Length, {});
    for (int p = 0; p < slot.Length; ++p) {
        const int id = slot.Positions[p].Crossing;
        if (id < 0 || letters_[slot.Cells[p]] != Blank)
            continue;
        const TWordSlot &crossing = *slots_[id];
        const int q = slot.Positions[p].CrossingPos;
        auto &options = visit.Options[p];
        crossing.Domain.ForEach([&](int word) {
            auto &option = options[crossing.List->Word(word)[q]];
            ++option.Words;
            const int64_t score = wordScore(*crossing.List, word);
            if (options_.Mode == foMaximum)
                option.Total += score * score;
            else if (score >= ThemeThreshold)
                option.Total += score;
        });
    }
}

// Sums over the open crossed squares a logarithmic measure of the words each crossing would keep.
// visit.Room holds the measure by square and letter for the whole visit, which works because a
// candidate's narrowing is popped from the trail before the next window is ranked.
int TGridFillSearch::crossingRoom(const TWordSlot &slot, TVisit &visit, int word) const
{
    if (visit.Room.empty())
        visit.Room.assign(slot.Length, {});
    const unsigned char *letters = slot.List->Word(word);
    int room = 0;
    for (int p = 0; p < slot.Length; ++p) {
        const int id = slot.Positions[p].Crossing;
        if (id < 0 || letters_[slot.Cells[p]] != Blank)
            continue;
        uint8_t &width = visit.Room[p][letters[p]];
        if (width == 0) {
            const TWordSlot &crossing = *slots_[id];
            const int count = crossing.Domain.CountWithLetter(
                *crossing.Index, slot.Positions[p].CrossingPos, letters[p], RoomCountLimit);
            // Zero marks a letter not yet counted, so a count of 0 is stored as 1. A count of 1
            // gives 2, a count of 5 gives 4, and each doubling adds one.
            width = static_cast<uint8_t>(1 + std::bit_width(static_cast<unsigned>(count)));
        }
        room += width;
    }
    return room;
}

void TGridFillSearch::rankByRoom(const TWordSlot &slot, TVisit &visit, TRankedRun first,
                                 TRankedRun last) const
{
    // Of words of equal value, the one that leaves its crossings more words goes first: a word
    // that narrows a crossing to a handful is where most dead ends of an even list begin. Room
    // is counted only here, where it decides something.
    for (auto it = first; it != last; ++it)
        it->first = crossingRoom(slot, visit, it->second);
    std::stable_sort(first, last, [](const auto &a, const auto &b) { return a.first > b.first; });
}

// A result of 0 for a letter that some crossing cannot take makes searchSlot skip the word. m1 and
// m2 end as the smallest and second smallest word counts: counts 7, 3 and 5 leave m1 at 3 and m2
// at 5. With a single open square m2 stays at 10000.
int32_t TGridFillSearch::scoreCandidate(const TWordSlot &slot, const TVisit &visit, int word)
{
    const unsigned char *letters = slot.List->Word(word);
    int64_t m1 = 10000;
    int64_t m2 = 10000;
    int64_t sumWords = 0;
    int64_t sumTotals = 0;
    int64_t withTotal = 0;
    int64_t leastTotal = std::numeric_limits<int32_t>::max();
    for (int p = 0; p < slot.Length; ++p) {
        if (slot.Positions[p].Crossing < 0 || letters_[slot.Cells[p]] != Blank)
            continue;
        const auto &option = visit.Options[p][letters[p]];
        if (option.Words == 0)
            return 0;
        if (option.Words < m1) {
            m2 = m1;
            m1 = option.Words;
        } else if (option.Words < m2) {
            m2 = option.Words;
        }
        sumWords += option.Words;
        sumTotals += option.Total;
        if (option.Total != 0)
            ++withTotal;
        leastTotal = std::min(leastTotal, option.Total);
    }
    // Varies the result by a few percent, so that nearly equal words can change places. Without a
    // generator the factor is a constant 105 percent.
    const int64_t r = randomBelow_ ? randomBelow_(10) : 0;
    switch (options_.Mode) {
    case foFillReliability:
        // Counts 7, 3 and 5 with r at 5 give 300 x 5 + 15 + 3 = 1518, so the second tightest
        // crossing dominates.
        return sumWords != 0 ? MulDiv(300 * m2 + sumWords + m1, 105 - r, 100) : 1;
    // A least total of 1000, a sum of 4000 and r at 5 give 100000 x 4000 / 1000000 = 400. A result
    // of 0 becomes 1, since 0 would make the search drop the word.
    case foMaximum: {
        // 64-bit products: real lists make (105 - r) x the least total far larger than 32 bits.
        const int32_t score =
            sumTotals != 0 ? MulDiv((105 - r) * leastTotal, sumTotals, 1000000) : 0;
        return score == 0 ? 1 : score;
    }
    default:
        // Each square whose letter still allows a theme score adds a million before the scaling,
        // on top of ten times the totals.
        return MulDiv(10 * sumTotals + sumWords + 1000000 * withTotal + 1, 105 - r, 100);
    }
}

void TGridFillSearch::orderCandidates(const TWordSlot &slot, const std::string &entered,
                                      TVisit &visit)
{
    std::vector<int> members = slot.Domain.Members();
    const TAutoWordList &list = *slot.List;
    const auto first = static_cast<unsigned char>(entered[0]);
    // A known first letter limits the random start to that letter's run of the list.
    const int rangeFirst = first == static_cast<unsigned char>(Blank) ? 0 : list.RunStart(first);
    const int rangeEnd =
        first == static_cast<unsigned char>(Blank) ? list.Count() : list.RunEnd(first);
    const int size = rangeEnd - rangeFirst;
    int start = rangeFirst;
    if (list.IsRandom() && size > 1 && randomBelow_)
        start += static_cast<int>(randomBelow_(static_cast<uint32_t>(size)));
    // From a random place of the range to its end, then from its start.
    const auto at = std::lower_bound(members.begin(), members.end(), start);
    // With members 4, 9, 15, 20 and a start of 10 the order becomes 15, 20, 4, 9. A start past the
    // last member changes nothing. The lookup needs the members in ascending order.
    std::rotate(members.begin(), at, members.end());
    visit.Order = std::move(members);
    buildPickTables(slot, visit);
    const bool optimised = dynamic_cast<const TOptWordList *>(&list) != nullptr;
    if (optimised && visit.Order.size() > 1) {
        std::vector<std::pair<int, int>> ranked;
        ranked.reserve(visit.Order.size());
        int largest = 0;
        for (const int word : visit.Order) {
            ranked.emplace_back(candidateValue(visit, slot, word), word);
            largest = std::max(largest, ranked.back().first);
        }
        // Integer scaling merges close values: with a largest of 510, both 300 and 301 become 150,
        // and the two then keep their rotated order.
        if (largest > LargestRankValue)
            for (auto &entry : ranked)
                entry.first = static_cast<int>(static_cast<int64_t>(entry.first) *
                                               LargestRankValue / largest);
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        for (size_t k = 0; k < ranked.size(); ++k)
            visit.Order[k] = ranked[k].second;
    }
    if (scoring_) {
        // Sized like Order, because rankWindow writes and searchSlot reads both by the same index.
        visit.Scores.assign(visit.Order.size(), 0);
        countLetterOptions(slot, visit);
    }
}

void TGridFillSearch::rankWindow(const TWordSlot &slot, TVisit &visit, size_t window)
{
    // Words move only inside their window. searchSlot calls this on reaching the window's first
    // word, so none of its words has been tried yet, and windows that are not reached cost
    // nothing.
    const size_t from = window * CandidateBatchSize;
    const size_t to = std::min(visit.Order.size(), from + CandidateBatchSize);
    if (from >= to)
        return;
    const auto begin = visit.Order.begin() + static_cast<std::ptrdiff_t>(from);
    const auto end = visit.Order.begin() + static_cast<std::ptrdiff_t>(to);
    if (scoring_) {
        std::vector<std::pair<int, int32_t>> scored;
        // The only word of a window gets 1 without scoring: there is nothing to order it against,
        // and 1 keeps the search from skipping it.
        for (auto it = begin; it != end; ++it)
            scored.emplace_back(*it, to - from == 1 ? 1 : scoreCandidate(slot, visit, *it));
        // Each run of words sharing a score byte is ordered by its scores.
        for (size_t i = 0; i < scored.size();) {
            size_t j = i + 1;
            const unsigned char byte = slot.List->Score(scored[i].first);
            while (j < scored.size() && slot.List->Score(scored[j].first) == byte)
                ++j;
            std::stable_sort(scored.begin() + static_cast<std::ptrdiff_t>(i),
                             scored.begin() + static_cast<std::ptrdiff_t>(j),
                             [](const auto &a, const auto &b) { return a.second > b.second; });
            i = j;
        }
        for (size_t k = 0; k < scored.size(); ++k) {
            visit.Order[from + k] = scored[k].first;
            visit.Scores[from + k] = scored[k].second;
        }
        return;
    }
    if (options_.Mode == foNone)
        return;
    std::vector<std::pair<int, int>> ranked;
    for (auto it = begin; it != end; ++it)
        ranked.emplace_back(candidateValue(visit, slot, *it), *it);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    // rankByRoom overwrites the values of the run it sorts. That is harmless here because the scan
    // for the next run starts behind it.
    for (size_t i = 0; i < ranked.size();) {
        size_t j = i + 1;
        while (j < ranked.size() && ranked[j].first == ranked[i].first)
            ++j;
        if (j - i > 1)
            rankByRoom(slot, visit, ranked.begin() + static_cast<std::ptrdiff_t>(i),
                       ranked.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
    }
    for (size_t k = 0; k < ranked.size(); ++k)
        *(begin + static_cast<std::ptrdiff_t>(k)) = ranked[k].second;
}
