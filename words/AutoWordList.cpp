/*
 * Answers pattern and filter queries over words of one fixed length. Construction settles the
 * words first and then indexes where the run of each first letter lies, so a query with a known
 * first letter scans that run alone. FetchMatches takes a text pattern and resumes through
 * positions kept in the caller's TCandidateRecord; FetchFiltered and CountLetterOptions test words
 * against one letter table per position. CreateMerged builds its list from a base list and theme
 * words, which are merged in with a score offset.
 */
#include "words/AutoWordList.h"

#include "common/Charsets.h"
#include "common/WordFormat.h"
#include "words/WordList.h"
#include "words/WordListLetters.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr unsigned char Blank = static_cast<unsigned char>(UnfilledLetterCode);
constexpr unsigned char StringWordScore = 50;

struct TSharedTables
{
    // A zero entry admits a letter and any other value bars it: `all` admits everything, single[c]
    // admits c alone.
    TLetterTable all{};
    std::array<TLetterTable, 256> single{};

    TSharedTables()
    {
        for (int c = 0; c < 256; ++c) {
            single[c].fill(255);
            single[c][c] = 0;
        }
    }
};

const TSharedTables &sharedTables()
{
    // Built on first use and kept until the program ends. The scans recognise a free position by
    // the address of the `all` table, so there must be one instance only.
    static const TSharedTables tables;
    return tables;
}

/// The run of the pattern's first letter, or the whole list for a blank.
std::pair<int, int> rangeOf(const TAutoWordList &list, unsigned char first)
{
    // The end is exclusive. A letter that starts no word gives an empty range.
    if (first == Blank)
        return {0, list.Count()};
    return {list.RunStart(first), list.RunEnd(first)};
}

/// A copy whose buffer holds the words in list order, scores capped at highest.
std::unique_ptr<TStrListLen> packedCopy(const TStrListLen &words, unsigned char highest)
{
    auto copy = std::make_unique<TStrListLen>(words.Count(), words.WordLength(), 100);
    for (int i = 0; i < words.Count(); ++i) {
        const auto *word = reinterpret_cast<const char *>(words.Word(i));
        // The score is the byte right after the letters.
        const auto score = std::min(static_cast<unsigned char>(word[words.WordLength()]), highest);
        const std::string *display = words.DisplayForm(i);
        std::optional<std::string_view> text;
        // The stored display form has one character after its text, cut off here as in
        // GetWordForm.
        if (display)
            text = std::string_view(*display).substr(0, display->size() - 1);
        copy->AddWord(std::string_view(word, words.WordLength()), text, score);
    }
    return copy;
}

// As a cap this leaves every score byte unchanged.
constexpr unsigned char HighestScore = 255;

} // namespace

const TLetterTable &AllLettersTable()
{
    return sharedTables().all;
}

const TLetterTable &SingleLetterTable(unsigned char c)
{
    return sharedTables().single[c];
}

TAutoWordList::TAutoWordList(std::unique_ptr<TStrListLen> words, bool random,
                             TRandomBelow randomBelow)
    : words_(std::move(words)), random_(random), randomBelow_(std::move(randomBelow))
{
    BuildLetterIndex();
}

TAutoWordList::TAutoWordList(int length, TWordList &list, int minScore, bool random,
                             TRandomBelow randomBelow)
    : random_(random), randomBelow_(std::move(randomBelow))
{
    // Duplicates must go before the index is built, since it records word positions. The member
    // randomBelow_ is used because the parameter has been moved from.
    list.LoadLengthList(length, minScore, words_);
    words_->RemoveDuplicates(random, randomBelow_);
    BuildLetterIndex();
}

// Keeps the lines whose matching form has exactly `length` characters, counted after ignored
// characters are stripped. With clues, "cat,pet" gives the display form "cat" and the matching
// form "CAT", which is kept for length 3; a line without a comma is taken whole.
std::unique_ptr<TAutoWordList>
TAutoWordList::CreateFromStrings(int charset, int length, const std::vector<std::string> &lines,
                                 bool hasClues, bool allowDuplicates)
{
    auto words = std::make_unique<TStrListLen>(0, length, 100);
    for (const std::string &line : lines) {
        std::string display = line.substr(0, 255);
        if (hasClues)
            display = display.substr(0, display.find(','));
        else
            display = CleanWordEntry(display);
        const std::string matching =
            MapStringForCharset(StripIgnored(display), charset, LCMAP_UPPERCASE);
        if (static_cast<int>(matching.size()) == length)
            words->AddWord(matching, display, StringWordScore);
    }
    // The letter index needs words with the same first letter side by side. Where duplicates stay,
    // packedCopy brings the buffer into the sorted order as well.
    words->Sort();
    if (!allowDuplicates)
        words->RemoveDuplicates(false);
    else
        words = packedCopy(*words, HighestScore);
    return std::unique_ptr<TAutoWordList>(new TAutoWordList(std::move(words), false, {}));
}

void TAutoWordList::BuildLetterIndex()
{
    length_ = words_->WordLength();
    count_ = words_->Count();
    store_ = words_->Buffer();
    runStart_.fill(0);
    runEnd_.fill(0);
    // ANT, ARM, BEE give A the run 0 to 2 and B the run 2 to 3, ends exclusive. The words must be
    // grouped by first letter: a second run of the same letter would overwrite the first. Letters
    // without words keep 0 to 0.
    for (int i = 0; i < count_;) {
        const unsigned char c = Word(i)[0];
        int end = i + 1;
        while (end < count_ && Word(end)[0] == c)
            ++end;
        runStart_[c] = i;
        runEnd_[c] = end;
        i = end;
    }
}

int TAutoWordList::RandomOffset(int size) const
{
    // A range of one word has only one place to start.
    if (size <= 1 || !randomBelow_)
        return 0;
    return static_cast<int>(randomBelow_(static_cast<uint32_t>(size)));
}

bool TAutoWordList::Matches(int index, const std::string &pattern) const
{
    const unsigned char *word = Word(index);
    // A word whose last letter byte is zero is passed over whatever the pattern, even one of
    // blanks only; FetchFiltered applies the same test.
    if (word[length_ - 1] == 0)
        return false;
    for (int p = 0; p < length_; ++p) {
        const auto c = static_cast<unsigned char>(pattern[p]);
        if (c != Blank && c != word[p])
            return false;
    }
    return true;
}

// Compares bytes exactly, so letters must already be in the list's matching form. Gives the first
// of several equal words, and -1 for a wrong length or no match.
int TAutoWordList::Find(std::string_view letters) const
{
    if (static_cast<int>(letters.size()) != length_ || length_ == 0)
        return -1;
    const auto first = static_cast<unsigned char>(letters[0]);
    for (int i = RunStart(first); i < RunEnd(first); ++i)
        if (std::memcmp(Word(i), letters.data(), length_) == 0)
            return i;
    return -1;
}

std::string TAutoWordList::GetWordForm(const unsigned char *word) const
{
    const int index = IndexOf(word);
    // An empty result stands both for a pointer that is not in the list and for a word without a
    // display form.
    if (index < 0 || index >= count_)
        return {};
    const std::string *display = words_->DisplayForm(index);
    if (!display)
        return {};
    return display->substr(0, display->size() - 1);
}

bool TAutoWordList::FetchMatches(TCandidateRecord &record, const std::string &pattern,
                                 bool continueScan)
{
    if (static_cast<int>(pattern.size()) != length_ || count_ == 0)
        return false;
    const auto [first, last] = rangeOf(*this, static_cast<unsigned char>(pattern[0]));
    const int size = last - first;
    // A negative ScanEnd means nothing has been scanned yet. Without continueScan a changed
    // pattern also starts over, while the same pattern leaves the record as it stands.
    const bool fresh = record.ScanEnd < 0 || (!continueScan && pattern != record.Pattern);
    int at = record.ScanEnd;
    int scanned = 0;
    if (fresh) {
        record.RangeSize = size;
        if (size == 0)
            return false;
        record.ScanStart = first + (random_ ? RandomOffset(size) : 0);
        at = record.ScanStart;
    } else if (!continueScan) {
        return true;
    } else if (record.ScanEnd == record.ScanStart) {
        // After a scan, equal ends mean the range has been gone round once, so nothing is left to
        // continue with.
        return false;
    }
    record.Candidates.clear();
    // Walks from the start to the end of the range, then from its first word back to the start.
    do {
        if (Matches(at, pattern))
            record.Candidates.push_back(Word(at));
        ++scanned;
        if (++at == last)
            at = first;
    } while (at != record.ScanStart &&
             static_cast<int>(record.Candidates.size()) < CandidateBatchSize);
    record.Count = static_cast<int>(record.Candidates.size());
    record.ScanEnd = at;
    record.Pattern = pattern;
    if (record.Count == 0) {
        record.More = false;
        return false;
    }
    // More says that words are left to look at, not that another of them matches.
    record.More = record.Count == CandidateBatchSize && at != record.ScanStart;
    // Scales the hit rate of this call to the whole range: a batch filled after 250 of 1000 words
    // gives an estimate of four batches. The product is formed in 64 bits, and scanned is at least
    // 1 because the loop body runs before its test.
    record.Estimate =
        record.More ? static_cast<int>(static_cast<int64_t>(size) * CandidateBatchSize / scanned)
                    : record.Count;
    return true;
}

TOptWordList::TOptWordList(int length, TWordList &list, int minScore, bool random,
                           TRandomBelow randomBelow)
    : TAutoWordList(length, list, minScore, random, std::move(randomBelow))
{
    // Room for the whole list, so that FetchFiltered can collect every match without reallocating.
    work_.reserve(Count());
}

TOptWordList::TOptWordList(std::unique_ptr<TStrListLen> words, bool random,
                           TRandomBelow randomBelow)
    : TAutoWordList(std::move(words), random, std::move(randomBelow))
{
    work_.reserve(Count());
}

// Positions before `from` are not tested, so the caller must know that they admit the word.
bool TOptWordList::passes(int index, const std::vector<const TLetterTable *> &tables,
                          int from) const
{
    const unsigned char *word = Word(index);
    for (int p = from; p < Length(); ++p)
        if ((*tables[p])[word[p]] != 0)
            return false;
    return true;
}

// Collects all matches on every call and then cuts out the batch asked for, counting batches from
// 1. The return value is the number of all matches, not the size of the batch.
int TOptWordList::FetchFiltered(TCandidateRecord &record,
                                const std::vector<const TLetterTable *> &tables, int batch)
{
    const auto firstLetter =
        static_cast<unsigned char>(record.Pattern.empty() ? UnfilledLetterCode : record.Pattern[0]);
    const auto [first, last] = rangeOf(*this, firstLetter);
    const int size = last - first;
    record.RangeSize = size;
    work_.clear();
    if (size <= 0) {
        record.Count = 0;
        record.More = false;
        return 0;
    }
    // Only the first batch picks a starting place. Later ones must come with the same record, or
    // the order would change and batches could overlap or miss words.
    if (batch <= 1)
        record.ScanStart = first + (IsRandom() ? RandomOffset(size) : 0);
    // With a known first letter the range already settles position 0, and tables[0] is not
    // consulted.
    int from = firstLetter == Blank ? 0 : 1;
    while (from < Length() && tables[from] == &AllLettersTable())
        ++from;
    for (int k = 0; k < size; ++k) {
        // Goes round the range once from ScanStart: with first 100, size 5 and ScanStart 103 the
        // order is 103, 104, 100, 101, 102.
        const int index = first + (record.ScanStart - first + k) % size;
        if (Word(index)[Length() - 1] != 0 && passes(index, tables, from))
            work_.push_back(Word(index));
    }
    const int matches = static_cast<int>(work_.size());
    // If CandidateBatchSize were 10, batch 3 of 23 matches would skip 20, take 3 and leave More
    // false. A batch past the end gets a count of 0, and the min calls below keep both iterators
    // within work_.
    const int skip = CandidateBatchSize * (std::max(batch, 1) - 1);
    record.More = matches > CandidateBatchSize * std::max(batch, 1);
    record.Count = std::clamp(matches - skip, 0, CandidateBatchSize);
    record.Candidates.assign(work_.begin() + std::min(skip, matches),
                             work_.begin() + std::min(skip, matches) + record.Count);
    record.Estimate = matches;
    // Equal ends read as a finished round in FetchMatches, which then refuses to continue this
    // record.
    record.ScanEnd = record.ScanStart;
    return matches;
}

// crossingPosition counts from 1. Results are added to counters without clearing them, so calls
// accumulate unless the caller resets them.
void TOptWordList::CountLetterOptions(int crossingPosition,
                                      const std::vector<const TLetterTable *> &tables,
                                      TLetterOptions &counters, int threshold,
                                      unsigned char firstLetter) const
{
    const bool whole = firstLetter == Blank || tables[0] == &AllLettersTable();
    const auto [first, last] = rangeOf(*this, whole ? Blank : firstLetter);
    int from = 0;
    while (from < Length() && tables[from] == &AllLettersTable())
        ++from;
    for (int i = first; i < last; ++i) {
        if (!passes(i, tables, from))
            continue;
        const unsigned char *word = Word(i);
        TLetterOption &option = counters[word[crossingPosition - 1]];
        ++option.Words;
        const int score = word[Length()];
        // Words counts every passing word; the threshold affects Total alone. Scores of 50 and 20
        // add 2500 + 400 = 2900 at threshold 0, but just 50 at threshold 30.
        if (threshold == 0)
            option.Total += static_cast<int64_t>(score) * score;
        else if (score >= threshold)
            option.Total += score;
    }
}

std::unique_ptr<TThemeWOrdList>
TThemeWOrdList::CreateMerged(int length, TWordList &baseList, TWordList *themeList,
                             const std::vector<std::string> *themeStrings, int minScore,
                             TRandomBelow randomBelow)
{
    std::unique_ptr<TStrListLen> words;
    baseList.LoadLengthList(length, minScore, words);
    std::unique_ptr<TStrListLen> theme;
    // Strings take precedence when both theme sources are given. minScore applies to the theme
    // list but not to the strings, which all carry StringWordScore.
    if (themeStrings) {
        auto fromStrings = TAutoWordList::CreateFromStrings(0, length, *themeStrings, false, false);
        theme = packedCopy(fromStrings->Words(), HighestListScore);
    } else if (themeList) {
        themeList->LoadLengthList(length, minScore, theme);
        theme->RemoveDuplicates(false);
        // A theme score stays below the complete-word mark however the list scores its words.
        theme = packedCopy(*theme, HighestListScore);
    }
    words->RemoveDuplicates(false);
    words->MergeFrom(theme.get(), ThemeScoreOffset);
    // Merging can break the grouping by first letter and bring in words the base list already has,
    // so sorting and a second removal of duplicates follow. randomBelow is still needed for that
    // and is moved from only afterwards.
    words->Sort();
    words->RemoveDuplicates(true, randomBelow);
    return std::unique_ptr<TThemeWOrdList>(
        new TThemeWOrdList(std::move(words), true, std::move(randomBelow)));
}

bool HasMatchingWord(TAutoWordList *list, const std::string &pattern)
{
    if (!list || list->Count() == 0)
        return false;
    // A record of its own keeps this check from disturbing a scan the caller has under way.
    TCandidateRecord record;
    return list->FetchMatches(record, pattern, false);
}
