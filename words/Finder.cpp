#include "words/Finder.h"

#include "common/Exceptions.h"
#include "common/LocaleCompare.h"
#include "common/OSProcs.h"
#include "common/TextUtils.h"
#include "platform/MessageBox.h"
#include "words/PatternMatcher.h"
#include "words/RegexSearch.h"
#include "words/RegexSearchBatch.h"

#include <algorithm>
#include <stdexcept>

uint8_t MinFindScore = 5;

namespace {

constexpr int MaxLetterCount = 50;
constexpr size_t MaxWordLength = 255;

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

[[noreturn]] void RejectPattern(void *owner, const std::string &message)
{
    ShowMessageBoxFor(owner, message, "Find Words", MB_OK | MB_ICONERROR);
    throw EAbort();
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
        separatorCount_ = CheckPattern(pattern, nullptr, true);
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
    const TSearchTables tables = MakeSearchTables(list.LetterMap());
    TFoundWords lengthMatches;
    for (int length = first; length <= last; ++length) {
        TFoundWords &target = byLength ? lengthMatches : output;
        bool more = true;
        try {
            more = SearchLength(list, target, length, tables);
        } catch (const EStreamError &) {
        } catch (const EFileError &) {
        }
        if (byLength) {
            SortFoundWords(lengthMatches);
            output.insert(output.end(), std::make_move_iterator(lengthMatches.begin()),
                          std::make_move_iterator(lengthMatches.end()));
            lengthMatches.clear();
        } else if (!more) {
            break;
        }
    }
}

std::optional<std::string> TFinder::FirstCharacters(const TWordSource &list) const
{
    if (!matcher_ || internalPattern_.empty())
        return std::nullopt;
    const uint8_t first = static_cast<uint8_t>(internalPattern_.front());
    if (first == TPatternMatcher::AnyCharacter || first == '*' || first == '[' || first == '^')
        return std::nullopt;
    std::string characters;
    for (int c = 32; c < 256; ++c) {
        const bool equivalent = literal_ ? c == first : list.LetterMap()[c] == first;
        // Without separators the first letter may follow a leading separator, as in 'TIS.
        if (equivalent || (!separatorMode_ && IsSeparator(static_cast<uint8_t>(c))))
            characters += static_cast<char>(c);
    }
    return characters;
}

bool TFinder::FitsSeparators(size_t length, int letterCount) const
{
    const size_t needed = static_cast<size_t>(letterCount_ + separatorCount_);
    return needed <= length &&
           (!exact_ || letterCount + separatorCount_ == static_cast<int>(length)) &&
           (variable_ || needed == length);
}

size_t TFinder::MakeCandidate(const uint8_t *word, size_t length,
                              const TWordSource::TCharTable &map, uint8_t *candidate) const
{
    // Mapped, and without separators unless they count, in one pass.
    size_t candidateLength = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = word[i];
        candidate[candidateLength] = literal_ ? c : map[c];
        candidateLength += separatorMode_ || !IsSeparator(c) ? 1 : 0;
    }
    return candidateLength;
}

TFinder::TSearchTables TFinder::MakeSearchTables(const TWordSource::TCharTable &map) const
{
    TSearchTables tables;
    if (matcher_) {
        tables.storedMatcher =
            std::make_unique<TPatternMatcher>(literal_ ? *matcher_ : matcher_->ThroughMap(map));
        return tables;
    }
    for (const uint8_t unit : regex_->RequiredUnits()) {
        const bool letter = (unit | 0x20) >= 'a' && (unit | 0x20) <= 'z';
        std::array<bool, 256> &holds = tables.required.emplace_back();
        for (int c = 0; c < 256; ++c) {
            const uint8_t seen = literal_ ? static_cast<uint8_t>(c) : map[c];
            holds[c] = (separatorMode_ || !IsSeparator(static_cast<uint8_t>(c))) &&
                       (seen == unit || (letter && seen == (unit ^ 0x20)));
        }
    }
    return tables;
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

bool TFinder::SearchLength(TWordSource &list, TFoundWords &output, int letterCount,
                           const TSearchTables &tables)
{
    const TWordSource::TCharTable &map = list.LetterMap();
    bool capReached = false;
    const auto add = [&](std::string_view word, uint8_t score) {
        // Made in place: a search that finds every word spends its time here.
        TFoundWord &found = output.emplace_back();
        found.Word.assign(word);
        found.Score = score;
        ++matchCount_;
        capReached = output.size() >= ResultCap;
        return !capReached;
    };
    uint8_t candidate[MaxWordLength + 1];
    const TWordSource::TVisitor visit = [&](const uint8_t *word, size_t length, uint8_t score) {
        if (score < MinFindScore || length > MaxWordLength ||
            (separatorMode_ && !FitsSeparators(length, letterCount)))
            return true;
        if (batch_) {
            // Most words lack a code unit that every match needs: they cost no more than this.
            if (!HoldsRequiredUnits(word, length, tables))
                return true;
            batch_->Add(candidate, MakeCandidate(word, length, map, candidate), word, length,
                        score);
            return !batch_->Full() || batch_->Flush(add);
        }
        // A word whose candidate is itself mapped (no separators to drop) is matched as stored.
        const bool matches =
            separatorMode_ || length == static_cast<size_t>(letterCount)
                ? tables.storedMatcher->Matches(word, length)
                : matcher_->Matches(candidate, MakeCandidate(word, length, map, candidate));
        return !matches ||
               add(std::string_view(reinterpret_cast<const char *>(word), length), score);
    };
    try {
        EnumerateLength(list, letterCount, visit, capReached);
    } catch (...) {
        // The words read before the failure are still tested.
        if (batch_ && !capReached)
            batch_->Flush(add);
        throw;
    }
    if (batch_ && !capReached)
        batch_->Flush(add);
    return !capReached;
}

void TFinder::EnumerateLength(TWordSource &list, int letterCount,
                              const TWordSource::TVisitor &visit, const bool &capReached)
{
    const std::optional<std::string> firstCharacters = FirstCharacters(list);
    if (!firstCharacters) {
        list.EnumWords(letterCount, 0, visit);
        return;
    }
    for (const char c : *firstCharacters) {
        list.EnumWords(letterCount, static_cast<uint8_t>(c), visit);
        if (capReached)
            return;
    }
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
    TFoundWords found;
    try {
        finder_->Search(list, found, minLength, false, maxLength);
    } catch (...) {
        finder_->ResultCap = cap;
        throw;
    }
    finder_->ResultCap = cap;
    return !found.empty();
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
    std::stable_sort(words.begin(), words.end(), [](const TFoundWord &a, const TFoundWord &b) {
        return LocaleCompareText(a.Word, b.Word) < 0;
    });
}

int CheckPattern(const std::string &pattern, void *owner, bool tooVagueCheck)
{
    std::string text = pattern;
    while (text.size() >= 2 && (text.front() == ':' || text.front() == ';'))
        text.erase(0, 1);
    if (text.empty())
        RejectPattern(owner, "Search pattern is invalid");
    if (tooVagueCheck && text == "*")
        RejectPattern(owner, "Search is too vague");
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
        RejectPattern(owner, "Search pattern is invalid");
    return separators;
}
