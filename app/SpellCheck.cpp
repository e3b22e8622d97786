/*
 * Splits text into words and finds those that neither the word list nor the user's earlier answers
 * cover. NextSpellingWord does the splitting for both SpellingWords and
 * TSpellChecker::NextUnknown. NextUnknown passes each word through isChecked, then the lookup,
 * then isAccepted, which tries apostrophe and hyphen forms. Lookups go to per-length lists that
 * are built on first use and kept by the checker.
 */
#include "app/SpellCheck.h"

#include "words/AutoWordList.h"
#include "words/WordList.h"

namespace {

bool IsApostrophe(unsigned char c)
{
    // The typewriter apostrophe, and the typographic one of the Western character set.
    return c == '\'' || c == 0x92;
}

// A position past the end gives false, so scanning loops need no bounds test of their own.
bool IsWordByte(std::string_view text, size_t at)
{
    return at < text.size() && IsSpellWordChar(static_cast<unsigned char>(text[at]));
}

// The next word whose run starts at or after from; none at the end of the text.
std::optional<TSpellWord> NextSpellingWord(std::string_view text, size_t from)
{
    size_t at = from;
    while (at < text.size()) {
        while (at < text.size() && !IsWordByte(text, at))
            ++at;
        size_t start = at;
        while (IsWordByte(text, at))
            ++at;
        size_t end = at;
        if (start == end)
            break;
        // Drops one leading hyphen and skips the run if fewer than 2 bytes remain: "-a" is passed
        // over, "-ab-" gives "ab". The word returned is therefore never empty, which isChecked
        // relies on when it reads the first letter.
        if (text[start] == '-' && end - ++start < 2)
            continue;
        if (text[end - 1] == '-')
            --end;
        return TSpellWord{start, std::string(text.substr(start, end - start))};
    }
    return std::nullopt;
}

} // namespace

bool IsSpellWordChar(unsigned char c)
{
    return c == '-' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 137 && c <= 144) ||
           (c >= 154 && c <= 159) || (c >= 170 && c <= 175) || c >= 192;
}

std::vector<TSpellWord> SpellingWords(std::string_view text)
{
    std::vector<TSpellWord> words;
    size_t at = 0;
    while (std::optional<TSpellWord> word = NextSpellingWord(text, at)) {
        // The size must be read before the text is moved away below. A trailing hyphen left behind
        // is skipped as a run of its own.
        at = word->Start + word->Text.size();
        words.push_back(std::move(*word));
    }
    return words;
}

TSpellChecker::TSpellChecker(TWordList &list, const TSpellData &limits)
    : list_(list), limits_(limits)
{
}

// Defined here, where TAutoWordList is a complete type, as the owning pointers in lengthLists_
// need for deletion.
TSpellChecker::~TSpellChecker() = default;

std::optional<TSpellWord> TSpellChecker::NextUnknown(std::string_view text, size_t from)
{
    while (std::optional<TSpellWord> word = NextSpellingWord(text, from)) {
        if (isChecked(word->Text) && !isKnownWord(word->Text) && !isAccepted(text, *word))
            return word;
        from = word->End();
    }
    return std::nullopt;
}

void TSpellChecker::IgnoreAll(const std::string &word)
{
    // Kept exactly as written, so another capitalisation is still reported; Add stores the
    // matching form instead.
    ignored_.insert(word);
}

bool TSpellChecker::CanAdd(const std::string &word) const
{
    return matchingForm(word).size() < static_cast<size_t>(LongWord);
}

void TSpellChecker::Add(const std::string &word)
{
    // Only the first spelling of each matching form is listed, in the order added.
    if (added_.insert(matchingForm(word)).second)
        addedAsWritten_.push_back(word);
}

// The limits, and the user's earlier answers, decide which words are looked up at all.
bool TSpellChecker::isChecked(const std::string &word) const
{
    if (static_cast<int>(word.size()) < limits_.MinLength)
        return false;
    // A first letter that mapping leaves unchanged is taken as a capital, a wholly unchanged word
    // as all capitals.
    const std::string mapped = list_.MapLetters(word, false);
    if (limits_.IgnoreCapitalised && mapped[0] == word[0])
        return false;
    if (limits_.IgnoreUpperCase && mapped == word)
        return false;
    return ignored_.count(word) == 0 && added_.count(matchingForm(word)) == 0;
}

bool TSpellChecker::isKnownForm(const std::string &matching)
{
    // Both limits are tested before lengthList is asked: too short a form counts as known, too
    // long a one as unknown.
    const int length = static_cast<int>(matching.size());
    if (length < limits_.MinLength)
        return true;
    if (length >= LongWord)
        return false;
    return HasMatchingWord(lengthList(length), matching);
}

// A word the list lacks may still be part of a word with an apostrophe ("don't" as "dont"), or
// be made of two known words joined by a hyphen.
bool TSpellChecker::isAccepted(std::string_view text, const TSpellWord &word)
{
    const size_t start = word.Start;
    if (start >= 2 && IsApostrophe(static_cast<unsigned char>(text[start - 1])) &&
        IsWordByte(text, start - 2)) {
        // For "t" in "don't", start is 4 and before runs back to 0, so "don" and "t" are looked up
        // as "dont". The block below does the same from "don" forwards.
        size_t before = start - 2;
        while (before > 0 && IsWordByte(text, before - 1))
            --before;
        if (isKnownWord(std::string(text.substr(before, start - 1 - before)) + word.Text))
            return true;
    }
    const size_t end = word.End();
    if (end < text.size() && IsApostrophe(static_cast<unsigned char>(text[end])) &&
        IsWordByte(text, end + 1)) {
        size_t after = end + 1;
        while (IsWordByte(text, after))
            ++after;
        if (isKnownWord(word.Text + std::string(text.substr(end + 1, after - end - 1))))
            return true;
    }
    // The position found in the mapped text is used in the original, so mapping must keep byte
    // positions. Only the first hyphen splits: "a-b-c" is tried as "a" and "b-c".
    const size_t hyphen = list_.MapLetters(word.Text, false).find('-');
    return hyphen != std::string::npos &&
           isKnownWord(std::string_view(word.Text).substr(0, hyphen)) &&
           isKnownWord(std::string_view(word.Text).substr(hyphen + 1));
}

std::string TSpellChecker::matchingForm(std::string_view word) const
{
    return list_.NormalizeWord(word);
}

TAutoWordList *TSpellChecker::lengthList(int length)
{
    // Each length's list is built once, with the MinScore of that moment. The pointer returned
    // stays owned by lengthLists_, and at() throws for a length outside the table.
    std::unique_ptr<TAutoWordList> &list = lengthLists_.at(static_cast<size_t>(length));
    if (!list)
        list =
            std::make_unique<TAutoWordList>(length, list_, limits_.MinScore, false, TRandomBelow());
    return list.get();
}
