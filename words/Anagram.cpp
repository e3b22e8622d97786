/*
 * Finds words and word combinations by comparing how often each letter occurs, without trying
 * letter orders. FindAnagrams must run first: it sets the target, its histogram and the candidate
 * store, which CombineWords and FindPartialWords then read from memory. FindContainingWords goes
 * the other way, from the same target to longer words, and sorts its lines into groups as it
 * writes them. Both searches run inside RunAbortable; a stop request waits in two file-wide
 * atomics until Yield picks it up and throws EAnagAbort through the search.
 */
#include "words/Anagram.h"

#include "common/WordFormat.h"
#include "words/WordListLetters.h"

#include <algorithm>
#include <atomic>

namespace {

// The pending abort of the running search, set from the dialog's controls.
std::atomic<bool> abortPending{false};
std::atomic<const void *> abortSender{nullptr};

// Longest key either search asks the list for. A longer target still gets shorter candidates, but
// no single-word anagrams and no containing words.
constexpr int MaxLetters = 50;
// At 255 letters even a target of one repeated letter keeps its count within a uint8_t cell of
// THistogram.
constexpr size_t MaxTargetLength = 255;
// The candidate store stops taking words once it holds more than this many.
constexpr size_t CandidateStop = 32761;

/// Whether `part` can be read, in order, within `whole`.
bool InOrderWithin(const std::string &part, const std::string &whole)
{
    // Taking the earliest place for each letter is enough, since a later one only leaves less of
    // whole for the rest. "CAT" is found in "CHART"; an empty part is found in anything.
    size_t next = 0;
    for (const char c : whole)
        if (next < part.size() && part[next] == c)
            ++next;
    return next == part.size();
}

/// Whether `whole` is `a` and `b` interleaved, each keeping its own order.
bool IsInterleaving(const std::string &a, const std::string &b, const std::string &whole)
{
    // Also keeps whole[i + j - 1] below within range.
    if (a.size() + b.size() != whole.size())
        return false;
    // reachable[j]: the first i + j characters of whole are the first i of a and j of b.
    std::vector<bool> reachable(b.size() + 1, false);
    for (size_t i = 0; i <= a.size(); ++i) {
        for (size_t j = 0; j <= b.size(); ++j) {
            if (i == 0 && j == 0) {
                reachable[0] = true;
                continue;
            }
            const char c = whole[i + j - 1];
            // One row serves all values of i: reachable[j] still holds the result for i - 1, while
            // reachable[j - 1] is already that of i, so j must run upwards. "CAT" and "RON" make
            // "CARTON" as CA, R, T, ON; "CAT" and "NOR" fail at the R, because N would have to
            // come first.
            const bool fromA = i > 0 && reachable[j] && a[i - 1] == c;
            const bool fromB = j > 0 && reachable[j - 1] && b[j - 1] == c;
            reachable[j] = fromA || fromB;
        }
    }
    return reachable[b.size()];
}

[[noreturn]] void RefuseUnreadableList()
{
    throw ECaptionedError("Could not open word files", "Error");
}

} // namespace

void RequestAnagramAbort(const void *sender)
{
    // Stored before the flag, so that a search which sees the flag reads the sender that goes with
    // it.
    abortSender = sender;
    abortPending = true;
}

/// What "Contained in" keeps for one letter count: the long words that hold the target, and
/// their extra letters sorted, each pointing at its long word.
struct TAnagFinder::TContaining
{
    // longDisplay and longMapped run in parallel, and the int in extras indexes both. These three
    // are refilled for each letter count; the other fields last for the whole search.
    std::vector<std::string> longDisplay;
    std::vector<std::string> longMapped;
    std::vector<std::pair<std::string, int>> extras;
    std::string mappedTarget;
    // Insert positions that split Output into interleaved lines, then in-order lines, then the
    // rest; interleaveEnd never passes inOrderEnd. frontEnd splits the separate results vector in
    // the same way.
    size_t interleaveEnd = 0;
    size_t inOrderEnd = 0;
    size_t frontEnd = 0;
};

TAnagFinder::TAnagFinder(TWordSource &list, int minScore, int maxWords)
    : list_(list), minScore_(minScore), maxWords_(maxWords)
{
}

// The class declares ownSource_ before list_, so it is initialised first and list_ can bind to the
// object it owns. That member order must stay.
TAnagFinder::TAnagFinder(const TWordList &list, int minScore, int maxWords)
    : ownSource_(std::make_unique<TWordListSource>(list)), list_(*ownSource_), minScore_(minScore),
      maxWords_(maxWords)
{
}

TAnagFinder::~TAnagFinder() = default;

template <typename Search> void TAnagFinder::RunAbortable(Search search)
{
    // A request to stop lasts only as long as the search it was made for.
    struct TForgetRequest
    {
        // Runs on normal return and on exceptions, and after the handler call below, so a request
        // made by the handler is dropped too.
        ~TForgetRequest() { abortPending = false; }
    } forget;
    try {
        search();
    } catch (const EAnagAbort &abort) {
        // Taken out and cleared before the call, so one handler runs at most once and may install
        // another. A moved-from std::function has an unspecified value, hence the explicit
        // nullptr.
        const auto handler = std::move(AbortHandler);
        AbortHandler = nullptr;
        if (handler)
            handler(abort.Sender);
        throw;
    }
}

void TAnagFinder::Yield()
{
    if (ProcessMessages)
        ProcessMessages();
    // Tested after ProcessMessages, since that call may be what brings the request in. The
    // exchange clears the flag as it reads it, so one request throws once.
    if (abortPending.exchange(false))
        throw EAnagAbort(abortSender.load());
}

void TAnagFinder::YieldPoint()
{
    if (++yieldCounter_ < yieldInterval_)
        return;
    yieldCounter_ = 0;
    Yield();
}

std::string TAnagFinder::Key(const uint8_t *word, size_t length) const
{
    // The target goes through the same table, which lets keys and target be compared byte by byte.
    const TWordSource::TCharTable &upper = list_.UpperCase();
    std::string key;
    key.reserve(length);
    for (size_t i = 0; i < length; ++i)
        if (!IsIgnoredChar(word[i]))
            key += static_cast<char>(upper[word[i]]);
    return key;
}

bool TAnagFinder::Fits(const TCandidate &candidate, const THistogram &histogram) const
{
    for (const auto &[c, count] : candidate.letters)
        if (histogram[c] < count)
            return false;
    return true;
}

void TAnagFinder::FindAnagrams(const std::string &text)
{
    RunAbortable([&] {
        candidates_.clear();
        target_ = StripWordPunctuation(text);
        if (target_.size() > MaxTargetLength)
            target_.resize(MaxTargetLength);
        for (char &c : target_)
            c = static_cast<char>(list_.UpperCase()[static_cast<uint8_t>(c)]);
        const size_t n = target_.size();
        yieldInterval_ = n > 15 ? 3 : n > 10 ? 10 : 40;
        // One short of the interval, so the first YieldPoint yields at once: with 12 letters the
        // interval is 10 and the counter starts at 9.
        yieldCounter_ = yieldInterval_ - 1;
        targetHistogram_.fill(0);
        for (const char c : target_)
            ++targetHistogram_[static_cast<uint8_t>(c)];
        try {
            CollectCandidates();
        } catch (const EStreamError &) {
            RefuseUnreadableList();
        } catch (const EFileError &) {
            RefuseUnreadableList();
        }
        if (maxWords_ > 1 && Output) {
            std::vector<int> all(candidates_.size());
            for (size_t i = 0; i < all.size(); ++i)
                all[i] = static_cast<int>(i);
            std::vector<int> chosen;
            // The depth counts the words allowed beyond a pair: a maximum of 2 gives 0 and pairs
            // only, 3 gives one level of recursion.
            CombineWords(chosen, targetHistogram_, static_cast<int>(n), maxWords_ - 2, all);
        }
    });
}

void TAnagFinder::CollectCandidates()
{
    const TWordSourceReading reading(list_);
    const int longest = std::min<int>(static_cast<int>(target_.size()), MaxLetters);
    // True lets the enumeration carry on, also for words passed over for their score; false comes
    // only from a full candidate store.
    const auto visit = [this](int letters) {
        return [this, letters](const uint8_t *word, size_t length, uint8_t score) {
            return score < minScore_ || AddCandidateWord(word, length, letters);
        };
    };
    if (longest == 0)
        return;
    // The longest words go first, so any single-word anagrams are in Output before messages run.
    // ProcessMessages is called directly, not through Yield, so a stop request made there stays
    // pending until CombineWords reaches a yield point.
    list_.EnumWords(longest, 0, visit(longest));
    if (ProcessMessages)
        ProcessMessages();
    // Descending lengths give longer words the lower indices, and CombineWords keeps that order
    // within its lines.
    for (int letters = longest - 1; letters >= 1; --letters)
        list_.EnumWords(letters, 0, visit(letters));
    candidates_.shrink_to_fit();
}

bool TAnagFinder::AddCandidateWord(const uint8_t *word, size_t length, int letters)
{
    std::string key = Key(word, length);
    // The key length decides below whether a word is a full anagram, so it has to be the one asked
    // for. At no more than 50 letters the uint8_t counts cannot wrap.
    if (static_cast<int>(key.size()) != letters)
        return true;
    THistogram counts{};
    for (const char c : key)
        if (++counts[static_cast<uint8_t>(c)] > targetHistogram_[static_cast<uint8_t>(c)])
            return true;
    std::string display(reinterpret_cast<const char *>(word), length);
    // A fitting key of the target's length uses every letter. It is written at once and never
    // stored, so each candidate is shorter than the target and leaves letters for a second word.
    if (key.size() == target_.size()) {
        if (key != target_ && Output)
            Output->push_back(std::move(display));
        return true;
    }
    // Tested before the insert, so the store ends with at most 32762 words.
    if (candidates_.size() > CandidateStop)
        return false;
    TCandidate candidate{std::move(key), std::move(display), {}};
    for (int c = 0; c < 256; ++c)
        if (counts[c])
            candidate.letters.emplace_back(static_cast<uint8_t>(c), counts[c]);
    candidates_.push_back(std::move(candidate));
    return true;
}

// Takes each candidate in turn and seeks partners from the same place onwards. Starting at `at`
// lists each set of words once and still lets a word repeat: for the target NOON, the candidates
// NO and ON give NO NO, NO ON and ON ON. Every candidate passed in must fit remaining, or the
// subtraction would wrap; the Fits test ensures this for the next level.
void TAnagFinder::CombineWords(std::vector<int> &chosen, const THistogram &remaining, int total,
                               int depth, const std::vector<int> &candidates)
{
    for (size_t at = 0; at < candidates.size(); ++at) {
        const int i = candidates[at];
        std::vector<int> next;
        next.reserve(279);
        THistogram remainder = remaining;
        for (const auto &[c, count] : candidates_[i].letters)
            remainder[c] = static_cast<uint8_t>(remainder[c] - count);
        const int left = total - static_cast<int>(candidates_[i].key.size());
        for (size_t from = at; from < candidates.size(); ++from) {
            const int j = candidates[from];
            if (!Fits(candidates_[j], remainder))
                continue;
            // A fitting key as long as what is left uses it up, so the line is complete. A shorter
            // one can only serve in a combination of more words.
            if (static_cast<int>(candidates_[j].key.size()) == left)
                Output->push_back(CombinationLine(chosen, i, j));
            else
                next.push_back(j);
        }
        YieldPoint();
        if (!next.empty() && depth > 0) {
            chosen.push_back(i);
            CombineWords(chosen, remainder, left, depth - 1, next);
            chosen.pop_back();
        }
    }
}

std::string TAnagFinder::CombinationLine(const std::vector<int> &chosen, int i, int j) const
{
    std::string line;
    for (const int k : chosen)
        line += candidates_[k].display + " ";
    return line + candidates_[i].display + " " + candidates_[j].display;
}

void TAnagFinder::FindPartialWords(std::vector<std::string> &strings) const
{
    const TWordSource::TCharTable &lower = list_.LowerCase();
    for (const TCandidate &candidate : candidates_) {
        // Candidates were checked against this same histogram, so the subtraction stays at zero or
        // above. For the target CARTON, the word NOR leaves A, C and T, listed in byte order.
        THistogram left = targetHistogram_;
        for (const auto &[c, count] : candidate.letters)
            left[c] = static_cast<uint8_t>(left[c] - count);
        std::string leftover;
        for (int c = 0; c < 256; ++c)
            leftover.append(left[c], static_cast<char>(lower[c]));
        strings.push_back(candidate.display + "  (" + leftover + ")");
    }
}

std::string TAnagFinder::Mapped(const std::string &key) const
{
    std::string mapped = key;
    for (char &c : mapped)
        c = static_cast<char>(list_.LetterMap()[static_cast<uint8_t>(c)]);
    return mapped;
}

void TAnagFinder::FindContainingWords()
{
    RunAbortable([&] {
        if (!Output)
            return;
        TContaining state;
        state.mappedTarget = Mapped(target_);
        // Starting at the current end keeps lines already in Output, such as the anagrams, in
        // front.
        state.interleaveEnd = state.inOrderEnd = Output->size();
        // Held back until all lengths are done, so that lines naming a partner word come before
        // those with bare letters.
        std::vector<std::string> results;
        const TWordSourceReading reading(list_);
        const int n = static_cast<int>(target_.size());
        for (int letters = n + 1; n <= MaxLetters - 1 && letters <= MaxLetters; ++letters) {
            state.longDisplay.clear();
            state.longMapped.clear();
            state.extras.clear();
            CollectLongWords(state, letters);
            PairLongWords(state, letters);
            ListExtraLetters(state, results);
        }
        Output->insert(Output->end(), results.begin(), results.end());
    });
}

void TAnagFinder::CollectLongWords(TContaining &state, int letters)
{
    list_.EnumWords(letters, 0, [&](const uint8_t *word, size_t length, uint8_t score) {
        if (score < minScore_)
            return true;
        const std::string key = Key(word, length);
        THistogram counts{};
        for (const char c : key)
            ++counts[static_cast<uint8_t>(c)];
        // Built in ascending byte order and therefore already sorted, as the lookup in
        // PairLongWords needs: CARTON for the target CAT gives NOR.
        std::string extra;
        for (int c = 0; c < 256; ++c) {
            if (counts[c] < targetHistogram_[c])
                return true;
            extra.append(counts[c] - targetHistogram_[c], static_cast<char>(c));
        }
        state.extras.emplace_back(std::move(extra), static_cast<int>(state.longDisplay.size()));
        state.longDisplay.emplace_back(reinterpret_cast<const char *>(word), length);
        state.longMapped.push_back(Mapped(key));
        return true;
    });
    // The equal_range in PairLongWords needs this order; the stable sort keeps words with equal
    // extras in the order they were read.
    std::stable_sort(state.extras.begin(), state.extras.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
}

void TAnagFinder::PairLongWords(TContaining &state, int letters)
{
    if (state.extras.empty())
        return;
    const int partnerLetters = letters - static_cast<int>(target_.size());
    list_.EnumWords(partnerLetters, 0, [&](const uint8_t *word, size_t length, uint8_t score) {
        if (score < minScore_)
            return true;
        std::string key = Key(word, length);
        const std::string mappedPartner = Mapped(key);
        // Compared as unsigned bytes to agree with the order of the extras; a signed char would
        // put bytes above 127 first.
        std::sort(key.begin(), key.end(),
                  [](char a, char b) { return static_cast<uint8_t>(a) < static_cast<uint8_t>(b); });
        const auto [first, last] =
            std::equal_range(state.extras.begin(), state.extras.end(), std::make_pair(key, 0),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
        const std::string partner(reinterpret_cast<const char *>(word), length);
        for (auto entry = first; entry != last; ++entry) {
            const int k = entry->second;
            std::string line = state.longDisplay[k] + " (" + partner + ")";
            if (IsInterleaving(state.mappedTarget, mappedPartner, state.longMapped[k])) {
                // A line added to the first group moves the second one back by one, so both ends
                // advance.
                Output->insert(Output->begin() + state.interleaveEnd++, std::move(line));
                ++state.inOrderEnd;
            } else if (InOrderWithin(state.mappedTarget, state.longMapped[k])) {
                Output->insert(Output->begin() + state.inOrderEnd++, std::move(line));
            } else {
                Output->push_back(std::move(line));
            }
            // Yields for each line, bypassing the counter. An abort here leaves the lines inserted
            // so far in Output, while results is lost.
            Yield();
        }
        return true;
    });
}

void TAnagFinder::ListExtraLetters(TContaining &state, std::vector<std::string> &results)
{
    for (const auto &[extra, k] : state.extras) {
        std::string line = state.longDisplay[k] + " (" + extra + ")";
        // frontEnd is not reset between letter counts, so in-order words of all lengths come
        // before the others.
        if (InOrderWithin(state.mappedTarget, state.longMapped[k]))
            results.insert(results.begin() + state.frontEnd++, std::move(line));
        else
            results.push_back(std::move(line));
    }
}
