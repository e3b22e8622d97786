#include "words/Finder.h"

#include "common/Exceptions.h"
#include "common/LocaleCompare.h"
#include "common/TextUtils.h"
#include "words/CandidateForm.h"
#include "words/DecodedWords.h"
#include "words/PatternMatcher.h"
#include "words/RegexSearch.h"
#include "words/RegexSearchBatch.h"
#include "words/WordListBlock.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

uint8_t MinFindScore = 5;

namespace {

constexpr int MaxLetterCount = 50;
/// A required byte counts as rare in a run when it is found about once in this many bytes or
/// less (an entry takes about seven): then following where words hold it costs less than
/// looking for it in every word.
constexpr size_t RareByteSpacing = 128;
/// A search for words beginning with at most this many characters reads only their runs of the
/// list, which costs less than scanning every decoded word.
constexpr size_t FewFirstCharacters = 16;
/// Decoded candidates are looked through in pieces of about this many bytes: an expression's
/// limits apply to each piece, as they apply to a batch, and a rare byte is sought in each. The
/// places of a piece's lines take four bytes a line, of fresh memory: small pieces keep them
/// to a page or two, and a call into the engine for each costs little.
constexpr size_t DecodedPieceBytes = 8 * 1024;

/// A code unit of an expression as a candidate may hold it: an ASCII letter in either case.
std::vector<uint8_t> UnitAndItsCase(uint8_t unit)
{
    const bool letter = (unit | 0x20) >= 'a' && (unit | 0x20) <= 'z';
    return letter ? std::vector<uint8_t>{unit, static_cast<uint8_t>(unit ^ 0x20)}
                  : std::vector<uint8_t>{unit};
}

/// The number of scores of at least min.
uint64_t CountScoresFrom(const uint8_t *scores, uint32_t count, uint8_t min)
{
    uint64_t found = 0;
    for (uint32_t i = 0; i < count; ++i)
        found += scores[i] >= min ? 1 : 0;
    return found;
}
bool IsSeparator(uint8_t c)
{
    return c == ' ' || c == '-' || c == '\'';
}

/// Characters that steer a wildcard pattern and are therefore never letter-mapped.
bool IsWildcardSyntax(char c)
{
    return c == '?' || c == '.' || c == '*' || c == '[' || c == ']' || c == '^' || c == '@' ||
           c == '#';
}

/// A set of characters as a wildcard token. A set can list every character but "]", which
/// ends it; a set that must hold "]" is written as the negation of all the others.
std::string SetToken(const std::string &members, bool negated)
{
    if (members.find(']') == std::string::npos)
        return (negated ? "^[" : "[") + members + "]";
    std::string others = negated ? "[" : "^[";
    for (int c = 0; c < 256; ++c)
        if (c != ']' && members.find(static_cast<char>(c)) == std::string::npos)
            others += static_cast<char>(c);
    return others + "]";
}

/// Maps a wildcard pattern's letters (not its syntax) through the letter map. A letter that the
/// map turns into syntax still stands for itself: it goes into a set.
std::string MapWildcardLetters(const std::string &pattern, const TWordSource::TCharTable &map)
{
    const auto mappedChar = [&](char c) { return static_cast<char>(map[static_cast<uint8_t>(c)]); };
    std::string mapped;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const bool negatedSet = c == '^' && i + 1 < pattern.size() && pattern[i + 1] == '[';
        if (c == '[' || negatedSet) {
            const size_t open = i + (negatedSet ? 1 : 0);
            const size_t close = pattern.find(']', open);
            std::string members = pattern.substr(open + 1, close - open - 1);
            std::transform(members.begin(), members.end(), members.begin(), mappedChar);
            // An unclosed set stays unclosed.
            mapped += close == std::string::npos ? (negatedSet ? "^[" : "[") + members
                                                 : SetToken(members, negatedSet);
            i = close == std::string::npos ? pattern.size() : close + 1;
            continue;
        }
        const char letter = mappedChar(c);
        if (IsWildcardSyntax(c))
            mapped += c;
        else if (IsWildcardSyntax(letter) || letter == TPatternMatcher::AnyCharacter)
            mapped += SetToken(std::string(1, letter), false);
        else
            mapped += letter;
        ++i;
    }
    return mapped;
}

/// The vowel set as it goes into a wildcard pattern: its letters between brackets. A "]"
/// among the letters would end the set early, so it is left out.
std::string WildcardVowelSet(const std::string &vowelSet)
{
    std::string letters = vowelSet;
    if (!letters.empty() && letters.front() == '[')
        letters.erase(0, 1);
    if (!letters.empty() && letters.back() == ']')
        letters.pop_back();
    std::erase(letters, ']');
    return "[" + letters + "]";
}

[[noreturn]] void RejectPattern(const std::string &message)
{
    throw ECaptionedError(message, "Find Words");
}

/// The rules a wildcard pattern must keep; returns whether it does and counts its separators.
bool ScanWildcardPattern(const std::string &pattern, int &separators)
{
    bool inSet = false;
    separators = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        switch (c) {
        case ' ':
        case '\'':
        case '-':
            ++separators;
            if (inSet || IsSeparator(static_cast<uint8_t>(next)))
                return false;
            break;
        case '#':
        case '*':
        case '.':
        case '?':
        case '@':
            if (inSet)
                return false;
            break;
        case '[':
            if (inSet)
                return false;
            inSet = true;
            break;
        case ']':
            if (!inSet)
                return false;
            inSet = false;
            break;
        case '^':
            if (inSet || next == '*' || next == '.' || next == '?')
                return false;
            break;
        default:
            break;
        }
    }
    return !inSet && (pattern.empty() || pattern.back() != '^');
}

} // namespace

TFinder::TFinder(std::string pattern, const std::string &vowelSet, bool literal, bool separatorMode,
                 bool exact, const TWordSource &list)
    : separatorMode_(separatorMode), literal_(literal), exact_(exact)
{
    const bool regexMode = IsRegexPattern(pattern);
    variable_ = regexMode;
    pattern = std::string(TrimBlanksAndControls(pattern));
    if (!regexMode && separatorMode_)
        separatorCount_ = CheckPattern(pattern, true);
    if (regexMode) {
        if (!pattern.empty() && pattern.front() == '\\')
            pattern.erase(0, 1);
        internalPattern_ = literal_ ? pattern : MapExpressionLetters(pattern, list.LetterMap());
        regex_ = MakePatternRegex(
            internalPattern_, vowelSet, true, list.LetterMap(),
            [&list]() -> const std::array<bool, 256> & { return list.AlphaNumeric(); });
        batch_ = std::make_unique<TRegexBatch>(*regex_);
    } else {
        CompileWildcards(literal_ ? pattern : MapWildcardLetters(pattern, list.LetterMap()),
                         vowelSet);
    }
}

TFinder::~TFinder() = default;

void TFinder::CompileWildcards(const std::string &pattern, const std::string &vowelSet)
{
    const std::string vowels = WildcardVowelSet(vowelSet);
    bool inSet = false;
    for (const char c : pattern) {
        if (inSet) {
            // The members of a set are plain characters, whatever they mean elsewhere.
            internalPattern_ += c;
            inSet = c != ']';
            continue;
        }
        inSet = c == '[';
        switch (c) {
        case '?':
        case '.':
            internalPattern_ += TPatternMatcher::AnyCharacter;
            break;
        case '@':
            internalPattern_ += vowels;
            break;
        case '#':
            internalPattern_ += "^" + vowels;
            break;
        default:
            internalPattern_ += c;
        }
        if (c == '*' || c == '[' || c == '^' || c == '@' || c == '#')
            variable_ = true;
    }
    matcher_ = std::make_unique<TPatternMatcher>(internalPattern_);
    letterCount_ = matcher_->FixedCount() - (separatorMode_ ? separatorCount_ : 0);
    if (letterCount_ <= 0)
        letterCount_ = 1;
}

void TFinder::Search(TWordSource &list, TFoundWords &output, int minLength, bool byLength,
                     int maxLength)
{
    Run(list, &output, minLength, byLength, maxLength);
}

int TFinder::Count(TWordSource &list, int minLength, int maxLength)
{
    Run(list, nullptr, minLength, false, maxLength);
    return matchCount_;
}

void TFinder::Run(TWordSource &list, TFoundWords *output, int minLength, bool byLength,
                  int maxLength)
{
    const TWordSourceReading reading(list);
    matchCount_ = 0;
    int first = std::max({minLength, letterCount_, 1});
    int last = std::min(maxLength, MaxLetterCount);
    if (matcher_ && !matcher_->HasStar()) {
        first = letterCount_ < minLength ? MaxLetterCount + 1 : letterCount_;
        last = letterCount_;
    } else if (regex_ && !separatorMode_) {
        // Without separators a candidate has exactly its letters, so shorter ones cannot match.
        first = std::max<int>(first, std::min<size_t>(regex_->MinLength(), MaxLetterCount + 1));
    }
    TSearchTables tables = MakeSearchTables(list);
    TFoundWords lengthMatches;
    for (int length = first; length <= last; ++length) {
        TFoundWords *target = byLength ? &lengthMatches : output;
        bool more = true;
        try {
            more = SearchLength(list, target, length, tables);
        } catch (const EStreamError &) {
        } catch (const EFileError &) {
        }
        if (byLength) {
            SortFoundWords(lengthMatches);
            output->Append(lengthMatches);
        } else if (!more) {
            break;
        }
    }
}

std::optional<std::string> TFinder::FirstCharacters(const TWordSource &list) const
{
    // The characters a candidate may begin with, when the pattern fixes them.
    std::array<bool, 256> allowed{};
    if (matcher_) {
        if (internalPattern_.empty())
            return std::nullopt;
        const uint8_t first = static_cast<uint8_t>(internalPattern_.front());
        if (first == TPatternMatcher::AnyCharacter || first == '*' || first == '[' || first == '^')
            return std::nullopt;
        allowed[first] = true;
    } else {
        const std::vector<uint8_t> units = regex_->FirstUnits();
        if (units.empty())
            return std::nullopt;
        for (const uint8_t unit : units)
            allowed[unit] = true;
    }
    std::string characters;
    for (int c = 32; c < 256; ++c) {
        const bool equivalent = allowed[literal_ ? c : list.LetterMap()[c]];
        // Without separators the first letter may follow a leading separator, as in 'TIS.
        if (equivalent || (!separatorMode_ && IsSeparator(static_cast<uint8_t>(c))))
            characters += static_cast<char>(c);
    }
    return characters;
}

TFinder::TSearchTables::TSearchTables(const TCandidateForm &candidateForm) : form(candidateForm)
{
}

TFinder::TSearchTables::~TSearchTables() = default;
TFinder::TSearchTables::TSearchTables(TSearchTables &&) noexcept = default;

TFinder::TSearchTables TFinder::MakeSearchTables(const TWordSource &list) const
{
    const TWordSource::TCharTable &map = list.LetterMap();
    TWordSource::TCharTable candidateMap;
    for (int c = 0; c < 256; ++c)
        candidateMap[c] = literal_ ? static_cast<uint8_t>(c) : map[c];
    TSearchTables tables(TCandidateForm(candidateMap, separatorMode_));
    tables.minScore = MinFindScore;
    tables.firstCharacters = FirstCharacters(list);
    tables.scansDecoded =
        !separatorMode_ && !literal_ &&
        (!tables.firstCharacters || tables.firstCharacters->size() > FewFirstCharacters) &&
        (matcher_ || regex_->ScansLines());
    if (matcher_) {
        tables.storedMatcher =
            std::make_unique<TPatternMatcher>(literal_ ? *matcher_ : matcher_->ThroughMap(map));
        tables.everyWord = matcher_->AcceptsAnyCharacters();
        using TTokens = TPatternMatcher::TTokens;
        const std::vector<uint8_t> inner =
            tables.storedMatcher->TokenCharacters(TTokens::BetweenStars, TByteSet::MaxBytes);
        if (!inner.empty())
            tables.requiredSets.emplace_back(inner);
        const std::vector<uint8_t> candidateInner =
            matcher_->TokenCharacters(TTokens::BetweenStars, TByteSet::MaxBytes);
        if (!candidateInner.empty())
            tables.candidateSets.emplace_back(candidateInner);
        tables.runBytes = tables.storedMatcher->TokenCharacters(TTokens::All, TByteSet::MaxBytes);
        tables.hasRequired = !tables.requiredSets.empty();
        if (!tables.everyWord && !tables.hasRequired)
            tables.reads = TWordBlockDecoder::TWordReads::ByBytes;
        return tables;
    }
    for (const uint8_t unit : regex_->RequiredUnits()) {
        const bool letter = (unit | 0x20) >= 'a' && (unit | 0x20) <= 'z';
        std::array<bool, 256> holds{};
        std::vector<uint8_t> bytes;
        for (int c = 0; c < 256; ++c) {
            const uint8_t seen = literal_ ? static_cast<uint8_t>(c) : map[c];
            holds[c] = (separatorMode_ || !IsSeparator(static_cast<uint8_t>(c))) &&
                       (seen == unit || (letter && seen == (unit ^ 0x20)));
            if (holds[c])
                bytes.push_back(static_cast<uint8_t>(c));
        }
        if (!bytes.empty() && bytes.size() <= TByteSet::MaxBytes) {
            tables.requiredSets.emplace_back(bytes);
            if (tables.runBytes.empty() || bytes.size() < tables.runBytes.size())
                tables.runBytes = bytes;
        } else {
            tables.required.push_back(holds);
        }
    }
    tables.hasRequired = !tables.requiredSets.empty() || !tables.required.empty();
    for (const uint8_t unit : regex_->RequiredUnits())
        tables.candidateSets.emplace_back(UnitAndItsCase(unit));
    if (regex_->PrunesByPrefix()) {
        tables.byBeginning = true;
        tables.candidateMap = candidateMap;
    }
    if (const std::optional<uint8_t> last = regex_->LastUnit()) {
        const bool letter = (*last | 0x20) >= 'a' && (*last | 0x20) <= 'z';
        auto &allowed = tables.lastAllowed.emplace();
        for (int c = 0; c < 256; ++c) {
            const uint8_t seen = literal_ ? static_cast<uint8_t>(c) : map[c];
            // $ matches before a final line end as well.
            allowed[c] = seen == *last || (letter && seen == (*last ^ 0x20)) || seen == '\n';
        }
        auto &candidateAllowed = tables.candidateLastAllowed.emplace();
        candidateAllowed.fill(false);
        for (const uint8_t unit : UnitAndItsCase(*last))
            candidateAllowed[unit] = true;
    }
    return tables;
}

bool TFinder::NewBeginningMayMatch(const uint8_t *word, size_t length, TSearchTables &tables)
{
    // The candidate's first code units; most words share them with many others, so the
    // expression is asked once for each pair, and for each third unit after a pair it did not
    // turn away.
    uint8_t first[3];
    size_t count = 0;
    for (size_t i = 0; i < length && count < 3; ++i)
        if (separatorMode_ || !IsSeparator(word[i]))
            first[count++] = tables.candidateMap[word[i]];
    return count < 2 || BeginningVerdict(first, count, tables);
}

bool TFinder::BeginningVerdict(const uint8_t *first, size_t count, TSearchTables &tables)
{
    // A pair it turns away turns away every third unit after it.
    const auto ask = [&](size_t units) {
        return tables.beginnings.MayMatch(first, units,
                                          [&] { return regex_->PrefixMayMatch(first, units); });
    };
    return ask(2) && (count < 3 || ask(3));
}

bool TFinder::HoldsRequiredUnits(const uint8_t *word, size_t length,
                                 const TSearchTables &tables) const
{
    for (const std::array<bool, 256> &holds : tables.required) {
        size_t i = 0;
        while (i < length && !holds[word[i]])
            ++i;
        if (i == length)
            return false;
    }
    return true;
}

/// What a search of one letter count adds to: the output, until it holds the result cap.
class TFinder::TCollector
{
public:
    /// Without an output, the words are only counted.
    TCollector(TFoundWords *output, uint32_t cap, int &matchCount)
        : output_(output), cap_(cap), matchCount_(matchCount),
          count_(output ? output->size() : static_cast<uint64_t>(matchCount))
    {
    }

    /// Adds a padded word (see PaddedWords.h).
    bool Add(const uint8_t *word, size_t length, uint8_t score)
    {
        if (output_)
            output_->AddPadded(word, length, score);
        return AddCount(1);
    }
    /// Counts words; on its own only when it keeps none.
    bool AddCount(uint64_t count)
    {
        count = std::min(count, cap_ - count_);
        count_ += count;
        matchCount_ += static_cast<int>(count);
        capReached_ = count_ >= cap_;
        return !capReached_;
    }

    /// Adds word i of a letter count's decoded words.
    bool Add(const TDecodedLetterCount &words, uint32_t i)
    {
        if (!output_)
            return AddCount(1);
        const std::string_view word = words.Word(i);
        return Add(reinterpret_cast<const uint8_t *>(word.data()), word.size(), words.scores[i]);
    }

    bool KeepsWords() const { return output_ != nullptr; }
    bool CapReached() const { return capReached_; }

    /// Where the collection stands, to go back to.
    struct TMark
    {
        size_t words;
        uint64_t count;
        int matchCount;
        bool capReached;
    };
    TMark Mark() const { return {output_ ? output_->size() : 0, count_, matchCount_, capReached_}; }
    /// Takes back what was added since the mark.
    void Restore(const TMark &mark)
    {
        if (output_)
            output_->Truncate(mark.words);
        count_ = mark.count;
        matchCount_ = mark.matchCount;
        capReached_ = mark.capReached;
    }

private:
    TFoundWords *output_;
    uint64_t cap_;
    int &matchCount_;
    /// The words in the output, or counted, so far.
    uint64_t count_;
    bool capReached_ = false;
};

bool TFinder::CandidateMatches(const uint8_t *word, size_t length,
                               const TSearchTables &tables) const
{
    // A letter at either end of the stored word stays there in the candidate: most words are
    // turned away by it before their candidate is made.
    const TPatternMatcher &stored = *tables.storedMatcher;
    if ((!IsSeparator(word[0]) && !stored.FirstAccepts(word[0])) ||
        (!IsSeparator(word[length - 1]) && !stored.LastAccepts(word[length - 1])))
        return false;
    uint8_t candidate[MaxFoundLength + 1 + WordPadding];
    return matcher_->Matches(candidate, tables.form.Make(word, length, candidate));
}

bool TFinder::AddExpressionCandidate(const uint8_t *word, size_t length, uint8_t score,
                                     TSearchTables &tables, TCollector &collect)
{
    // The batch tests candidates; the words they stand for wait beside it, in the same order.
    tables.batchWords.AddPadded(word, length, score);
    bool mayHoldLineEnd = true;
    const size_t candidateLength =
        tables.form.Make(word, length, batch_->Room(length), &mayHoldLineEnd);
    batch_->Commit(candidateLength, mayHoldLineEnd);
    return !batch_->Full() || FlushExpressionBatch(tables, collect);
}

bool TFinder::FlushExpressionBatch(TSearchTables &tables, TCollector &collect)
{
    const TWordPiece &words = tables.batchWords;
    const bool more = batch_->Flush([&](uint32_t number) {
        const std::string_view word = words.Word(number);
        return collect.Add(reinterpret_cast<const uint8_t *>(word.data()), word.size(),
                           words.Scores()[number]);
    });
    tables.batchWords.Clear();
    return more;
}

template <typename Test>
void TFinder::EnumerateLength(TWordSource &list, int letterCount, const TSearchTables &tables,
                              const TCollector &collect, Test test) const
{
    // A list file's entries are decoded here, with the test in the loop; words held otherwise
    // come one call at a time.
    // All the characters of a run's words are stored in the run: a run whose bytes lack the
    // characters of a token every match needs is passed over undecoded.
    const auto runMayMatch = [&](std::string_view entries) {
        if (tables.runBytes.empty())
            return true;
        for (const uint8_t c : tables.runBytes)
            if (std::memchr(entries.data(), c, entries.size()))
                return true;
        return false;
    };
    // Where a byte that every match needs is rare in a run, its places there are found at
    // once, and only the words holding one are tested.
    std::vector<uint32_t> places;
    const auto findRarePlaces = [&](std::string_view entries) {
        const auto *bytes = reinterpret_cast<const uint8_t *>(entries.data());
        for (const TByteSet &set : tables.requiredSets) {
            places.clear();
            if (set.FindRare(bytes, entries.size(), RareByteSpacing, places)) {
                places.push_back(TWordBlockDecoder::NoPlace);
                return true;
            }
        }
        return false;
    };
    const TWordSource::TEntriesVisitor decode = [&](std::string_view entries) {
        if (!runMayMatch(entries))
            return true;
        TWordBlockDecoder decoder(entries, letterCount);
        // A run without the byte holds no match.
        if (findRarePlaces(entries))
            return places.size() == 1 ||
                   decoder.ForEachWord(test, TWordBlockDecoder::TWordReads::ByBytes, places.data());
        return decoder.ForEachWord(test, tables.reads);
    };
    // Words held otherwise are copied where they have the room behind them that the tests on
    // a padded word read; longer ones than a list stores never match.
    const TWordSource::TVisitor visit = [&](const uint8_t *word, size_t length, uint8_t score) {
        uint8_t padded[MaxFoundLength + WordPadding];
        if (length > MaxFoundLength)
            return true;
        std::memcpy(padded, word, length);
        return test(padded, length, score);
    };
    const auto enumerate = [&](uint8_t first) {
        if (!list.EnumEntries(letterCount, first, decode))
            list.EnumWords(letterCount, first, visit);
    };
    if (!tables.firstCharacters) {
        enumerate(0);
        return;
    }
    for (const char c : *tables.firstCharacters) {
        enumerate(static_cast<uint8_t>(c));
        if (collect.CapReached())
            return;
    }
}

const TDecodedLetterCount *TFinder::DecodedLetterCount(TWordSource &list, int letterCount,
                                                       const TSearchTables &tables,
                                                       const TCollector &collect) const
{
    if (!tables.scansDecoded)
        return nullptr;
    TDecodedWords *decoded = list.DecodedWords();
    // A count of every word reads the scores alone.
    return decoded ? decoded->Words(letterCount, {.candidates = !(matcher_ && tables.everyWord),
                                                  .words = collect.KeepsWords()})
                   : nullptr;
}

bool TFinder::SearchDecodedWildcards(const TDecodedLetterCount &words, TSearchTables &tables,
                                     TCollector &collect) const
{
    const uint8_t minScore = tables.minScore;
    if (tables.everyWord) {
        if (!matcher_->LengthFits(static_cast<size_t>(words.letters)))
            return true;
        if (!collect.KeepsWords())
            return collect.AddCount(CountScoresFrom(words.scores, words.count, minScore));
        for (uint32_t i = 0; i < words.count; ++i)
            if (words.scores[i] >= minScore && !collect.Add(words, i))
                return false;
        return true;
    }
    const size_t width = static_cast<size_t>(words.letters) + 1;
    const auto test = [&](size_t i) {
        return !matcher_->Matches(words.candidates + i * width, width - 1) ||
               words.scores[i] < minScore || collect.Add(words, static_cast<uint32_t>(i));
    };
    // Only the lines holding a character that every match holds are tested: the next such
    // line is found sixteen characters at a time.
    if (tables.candidateSets.empty()) {
        for (size_t line = 0; line < words.count; ++line)
            if (!test(line))
                return false;
        return true;
    }
    const TByteSet &required = tables.candidateSets.front();
    const size_t bytes = words.count * width;
    for (size_t at = required.FindFrom(words.candidates, bytes, 0); at < bytes;) {
        const size_t line = at / width;
        if (!test(line))
            return false;
        at = required.FindFrom(words.candidates, bytes, (line + 1) * width);
    }
    return true;
}

bool TFinder::SearchDecodedExpression(const TDecodedLetterCount &words, TSearchTables &tables,
                                      TCollector &collect)
{
    // An expression that names its last unit or turns beginnings away is asked about few
    // candidates; one that does neither scans them all.
    if (tables.candidateLastAllowed || tables.byBeginning)
        return SearchDecodedCandidates(words, tables, collect);
    // The candidates are lines of one length already, which the expression scans a piece at a
    // time as it scans a batch.
    const size_t width = static_cast<size_t>(words.letters) + 1;
    // No more places than there are lines: the short letter counts have few words, and a
    // piece's worth of places for them would be fresh memory for nothing.
    const size_t pieceLines =
        std::min<size_t>(std::max<size_t>(1, DecodedPieceBytes / width), words.count);
    std::vector<uint32_t> &starts = tables.lineStarts;
    starts.resize(pieceLines + 1);
    for (size_t k = 0; k <= pieceLines; ++k)
        starts[k] = static_cast<uint32_t>(k * width);
    for (size_t first = 0; first < words.count; first += pieceLines) {
        const size_t lines = std::min<size_t>(pieceLines, words.count - first);
        const bool more = batch_->ScanText(
            words.candidates + first * width, starts.data(), lines, [&](uint32_t line) {
                const auto i = static_cast<uint32_t>(first + line);
                return words.scores[i] < tables.minScore || collect.Add(words, i);
            });
        if (!more)
            return false;
    }
    return true;
}

bool TFinder::SearchDecodedCandidates(const TDecodedLetterCount &words, TSearchTables &tables,
                                      TCollector &collect)
{
    // The loop keeps what it reads in locals: the batch it calls could otherwise change any of
    // them, for all the compiler knows, and each would be read again for every line.
    const size_t length = static_cast<size_t>(words.letters);
    const uint8_t *const scores = words.scores;
    const uint8_t minScore = tables.minScore;
    const std::array<bool, 256> *const lastAllowed =
        tables.candidateLastAllowed ? &*tables.candidateLastAllowed : nullptr;
    const bool byBeginning = tables.byBeginning && length >= 2;
    // Most candidates begin as the one before did, and then cost one comparison.
    uint32_t lastBeginning = UINT32_MAX;
    bool lastBeginningMayMatch = true;
    tables.batchLines.clear();
    const uint8_t *candidate = words.candidates;
    // A line holds its candidate and a line end, so its first three bytes are one load; of a
    // candidate of two letters the third is the line end.
    for (uint32_t i = 0; i < words.count; ++i, candidate += length + 1) {
        if (lastAllowed && !(*lastAllowed)[candidate[length - 1]])
            continue;
        if (byBeginning) {
            uint32_t beginning;
            std::memcpy(&beginning, candidate, sizeof beginning);
            beginning &= 0xFFFFFF;
            if (beginning != lastBeginning) {
                lastBeginning = beginning;
                lastBeginningMayMatch =
                    BeginningVerdict(candidate, std::min<size_t>(length, 3), tables);
            }
            if (!lastBeginningMayMatch)
                continue;
        }
        if (scores[i] < minScore)
            continue;
        bool holds = true;
        for (size_t k = 0; holds && k < tables.candidateSets.size(); ++k)
            holds = tables.candidateSets[k].FoundIn(candidate, length);
        if (!holds)
            continue;
        tables.batchLines.push_back(i);
        batch_->Add(candidate, length);
        if (batch_->Full() && !FlushDecodedBatch(words, tables, collect))
            return false;
    }
    return FlushDecodedBatch(words, tables, collect);
}

bool TFinder::FlushDecodedBatch(const TDecodedLetterCount &words, TSearchTables &tables,
                                TCollector &collect)
{
    const bool more = batch_->Flush(
        [&](uint32_t number) { return collect.Add(words, tables.batchLines[number]); });
    tables.batchLines.clear();
    return more;
}

bool TFinder::SearchLength(TWordSource &list, TFoundWords *output, int letterCount,
                           TSearchTables &tables)
{
    TCollector collect(output, ResultCap, matchCount_);
    if (const TDecodedLetterCount *words = DecodedLetterCount(list, letterCount, tables, collect)) {
        const TCollector::TMark mark = collect.Mark();
        const bool more = matcher_ ? SearchDecodedWildcards(*words, tables, collect)
                                   : SearchDecodedExpression(*words, tables, collect);
        if (!list.DecodedWords()->Lost())
            return more;
        // The copy was cut short under the search: what it gave is taken back, and the words
        // are read from the list.
        collect.Restore(mark);
    }
    if (matcher_) {
        // A pattern that takes any characters needs only the length: without separators every
        // candidate has the letter count as its length.
        const TPatternMatcher &stored = *tables.storedMatcher;
        const auto matches = [&](const uint8_t *word, size_t length) {
            if (tables.everyWord)
                return matcher_->LengthFits(separatorMode_ ? length : letterCount);
            // Most words are turned away by a character that every match holds somewhere.
            for (const TByteSet &set : tables.requiredSets)
                if (!set.FoundIn(word, length))
                    return false;
            // A word whose candidate is itself mapped (no separators to drop) is matched as
            // stored.
            if (separatorMode_ || length == static_cast<size_t>(letterCount))
                return stored.Matches(word, length);
            return CandidateMatches(word, length, tables);
        };
        const auto test = [&](const uint8_t *word, size_t length, uint8_t score) {
            return !CountsAsWord(length, score, letterCount, tables) || !matches(word, length) ||
                   collect.Add(word, length, score);
        };
        EnumerateLength(list, letterCount, tables, collect, test);
        return !collect.CapReached();
    }
    const auto test = [&](const uint8_t *word, size_t length, uint8_t score) {
        // Most words lack a code unit that every match needs: they cost no more than this.
        if (!CountsAsWord(length, score, letterCount, tables) ||
            (tables.lastAllowed && !EndsAllowed(word, length, tables)) ||
            (tables.byBeginning && !BeginningMayMatch(word, length, tables)))
            return true;
        for (const TByteSet &set : tables.requiredSets)
            if (!set.FoundIn(word, length))
                return true;
        if (!tables.required.empty() && !HoldsRequiredUnits(word, length, tables))
            return true;
        return AddExpressionCandidate(word, length, score, tables, collect);
    };
    try {
        EnumerateLength(list, letterCount, tables, collect, test);
    } catch (...) {
        // The words read before the failure are still tested.
        if (!collect.CapReached())
            FlushExpressionBatch(tables, collect);
        throw;
    }
    if (!collect.CapReached())
        FlushExpressionBatch(tables, collect);
    return !collect.CapReached();
}

TWordFinder::TWordFinder() = default;
TWordFinder::~TWordFinder() = default;

void TWordFinder::SetPattern(const TWordSource &list, const std::string &pattern,
                             const std::string &vowelSet)
{
    std::string text = pattern;
    if (text.starts_with(":;"))
        text.replace(0, 2, ";:");
    const char first = text.empty() ? '\0' : text.front();
    bool literal = first == ':';
    if (first == ';') {
        text.erase(0, 1);
        literal = text.size() >= 2 && text.front() == ':';
    }
    if (literal)
        text.erase(0, 1);
    const bool separatorMode = first == ';' || text.find_first_of(" -'") != std::string::npos;
    finder_ = std::make_unique<TFinder>(text, vowelSet, literal, separatorMode, first == ';', list);
}

void TWordFinder::FindWords(TWordSource &list, TFoundWords &output, bool byLength, int cap,
                            int minLength, int maxLength)
{
    if (!finder_)
        throw std::logic_error("FindWords before SetPattern");
    if (cap != 0)
        finder_->ResultCap = static_cast<uint32_t>(cap);
    // The output's own storage takes the words, so that a caller that keeps its list between
    // searches reuses the memory. The words found so far are handed over even when the search
    // fails.
    output.clear();
    try {
        finder_->Search(list, output, minLength, byLength, maxLength);
    } catch (...) {
        if (!byLength)
            SortFoundWords(output);
        throw;
    }
    if (!byLength)
        SortFoundWords(output);
}

bool TWordFinder::AnyMatch(TWordSource &list, int minLength, int maxLength)
{
    if (!finder_)
        throw std::logic_error("AnyMatch before SetPattern");
    // One word answers the question; the caller's own cap stays for its next search.
    const uint32_t cap = finder_->ResultCap;
    finder_->ResultCap = 1;
    int found = 0;
    try {
        found = finder_->Count(list, minLength, maxLength);
    } catch (...) {
        finder_->ResultCap = cap;
        throw;
    }
    finder_->ResultCap = cap;
    return found > 0;
}

void TWordFinder::SetPattern(const TWordList &list, const std::string &pattern,
                             const std::string &vowelSet)
{
    SetPattern(TWordListSource(list), pattern, vowelSet);
}

void TWordFinder::FindWords(const TWordList &list, TFoundWords &output, bool byLength, int cap,
                            int minLength, int maxLength)
{
    TWordListSource source(list);
    FindWords(source, output, byLength, cap, minLength, maxLength);
}

bool TWordFinder::AnyMatch(const TWordList &list, int minLength, int maxLength)
{
    TWordListSource source(list);
    return AnyMatch(source, minLength, maxLength);
}

const TFinder &TWordFinder::Finder() const
{
    if (!finder_)
        throw std::logic_error("Finder before SetPattern");
    return *finder_;
}

TFinder &TWordFinder::Finder()
{
    if (!finder_)
        throw std::logic_error("Finder before SetPattern");
    return *finder_;
}

void SortFoundWords(TFoundWords &words)
{
    words.Reorder(LocaleSortOrder(words.size(), [&](size_t i) { return words[i].Word; }));
}

int CheckPattern(const std::string &pattern, bool tooVagueCheck)
{
    std::string text = pattern;
    while (text.size() >= 2 && (text.front() == ':' || text.front() == ';'))
        text.erase(0, 1);
    if (text.empty())
        RejectPattern("Search pattern is invalid");
    if (tooVagueCheck && text == "*")
        RejectPattern("Search is too vague");
    if (IsRegexPattern(text)) {
        if (text.size() > 1 && text.front() == '\\')
            text.erase(0, 1);
        std::replace(text.begin(), text.end(), '@', 'a');
        std::replace(text.begin(), text.end(), '#', 'a');
        TPatternRegex check(text, true);
        return 0;
    }
    int separators = 0;
    if (!ScanWildcardPattern(text, separators))
        RejectPattern("Search pattern is invalid");
    return separators;
}
