#pragma once

#include "app/Settings.h"

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class TAutoWordList;
class TWordList;

/// One word of a clue's 8-bit plain text: its first byte's offset and its characters.
struct TSpellWord
{
    size_t Start = 0;
    std::string Text;

    size_t End() const { return Start + Text.size(); }
};

/// Whether the byte belongs to the words that the spelling check reads: the letters, the hyphen
/// and the accented and special letters of the upper half (137..144, 154..159, 170..175 and
/// 192..255). Every other byte separates words.
bool IsSpellWordChar(unsigned char c);

/// The words of a clue's plain text, in order: runs of word characters, each without a
/// leading and a trailing hyphen. A run with fewer than two characters after its leading
/// hyphen is left out.
std::vector<TSpellWord> SpellingWords(std::string_view text);

/// The spelling check of clue texts against one word list, with the limits of "Spell data".
/// It keeps the words the user ignored and added for the rest of the check. The look-up list of
/// each word length is read from the list when first needed.
class TSpellChecker
{
public:
    /// Words whose matching form has this many characters or more are never in a list.
    static constexpr int LongWord = 50;

    /// The list must stay open for as long as the checker lives.
    TSpellChecker(TWordList &list, const TSpellData &limits);
    ~TSpellChecker();
    TSpellChecker(const TSpellChecker &) = delete;
    TSpellChecker &operator=(const TSpellChecker &) = delete;

    /// The first word of the text that starts at or after byte from and is reported: a word
    /// the limits let through that the list does not know, that the user neither ignored nor
    /// added, and that no apostrophe or hyphen rule accepts. None when there is no such word.
    std::optional<TSpellWord> NextUnknown(std::string_view text, size_t from);

    /// "Ignore A&ll": the word as written is not reported again.
    void IgnoreAll(const std::string &word);
    /// Whether "&Add to list" may take the word: its matching form is shorter than LongWord.
    bool CanAdd(const std::string &word) const;
    /// "&Add to list": words of the same matching form are not reported again, and the word
    /// as written is one of AddedWords.
    void Add(const std::string &word);
    /// The words added, as written, in the order they were added.
    const std::vector<std::string> &AddedWords() const { return addedAsWritten_; }

private:
    bool isChecked(const std::string &word) const;
    bool isKnownForm(const std::string &matching);
    bool isKnownWord(std::string_view word) { return isKnownForm(matchingForm(word)); }
    bool isAccepted(std::string_view text, const TSpellWord &word);
    std::string matchingForm(std::string_view word) const;
    TAutoWordList *lengthList(int length);

    TWordList &list_;
    const TSpellData limits_;
    std::set<std::string> ignored_;
    std::set<std::string> added_;
    std::vector<std::string> addedAsWritten_;
    // One list for each length below LongWord; index 0 is never used.
    std::array<std::unique_ptr<TAutoWordList>, LongWord> lengthLists_;
};
