#pragma once

#include "common/Exceptions.h"
#include "words/FinderWordSource.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TWordList;

/// The abort of a running anagram search, asked for by a control of the anagram dialog; it
/// carries that control so that the dialog can do what was asked once the search has ended.
class EAnagAbort : public EAbort
{
public:
    explicit EAnagAbort(const void *sender) : Sender(sender) {}
    const void *Sender;
};

/// Asks the running anagram search to stop at its next yield point with EAnagAbort(sender).
/// The request lasts until that search ends.
void RequestAnagramAbort(const void *sender);

/// Anagrams, partial words and containing words of one target, from one word list.
///
/// The target is the typed text without blanks and punctuation, in capitals. A word's key is
/// its letters (separators dropped) in capitals; a key fits a set of letters when it uses each
/// letter no more often than the set holds it.
class TAnagFinder
{
public:
    /// The list's words scored below minScore are not read; anagrams have at most maxWords words.
    TAnagFinder(TWordSource &list, int minScore, int maxWords);
    TAnagFinder(const TWordList &list, int minScore, int maxWords);
    ~TAnagFinder();
    TAnagFinder(const TAnagFinder &) = delete;
    TAnagFinder &operator=(const TAnagFinder &) = delete;

    /// Receives the anagram and containing-word lines; none means candidates only.
    std::vector<std::string> *Output = nullptr;
    /// Runs pending window messages at the yield points of long searches.
    std::function<void()> ProcessMessages;
    /// Told the sender of an abort before EAnagAbort reaches the dialog; cleared by an abort.
    std::function<void(const void *sender)> AbortHandler;

    /// Sets the target and collects the words that fit it; writes the single-word anagrams,
    /// then the combinations of up to the maximum number of words. A list that cannot be read
    /// ends the search with ECaptionedError "Could not open word files".
    void FindAnagrams(const std::string &text);
    /// One line per candidate of the last FindAnagrams: the word, two blanks and the letters
    /// left over in brackets.
    void FindPartialWords(std::vector<std::string> &strings) const;
    /// The longer words that hold every letter of the target, alone or with a second word that
    /// makes up their other letters.
    void FindContainingWords();

    const std::string &Target() const { return target_; }

private:
    using THistogram = std::array<uint8_t, 256>;

    /// A word that fits the target: its key, display form and letter counts.
    struct TCandidate
    {
        std::string key;
        std::string display;
        std::vector<std::pair<uint8_t, uint8_t>> letters;
    };

    void CollectCandidates();
    bool AddCandidateWord(const uint8_t *word, size_t length, int letters);
    void CombineWords(std::vector<int> &chosen, const THistogram &remaining, int total, int depth,
                      const std::vector<int> &candidates);
    std::string CombinationLine(const std::vector<int> &chosen, int i, int j) const;
    std::string Key(const uint8_t *word, size_t length) const;
    bool Fits(const TCandidate &candidate, const THistogram &histogram) const;
    void YieldPoint();
    void Yield();
    template <typename Search> void RunAbortable(Search search);

    struct TContaining;
    void CollectLongWords(TContaining &state, int letters);
    void PairLongWords(TContaining &state, int letters);
    void ListExtraLetters(TContaining &state, std::vector<std::string> &results);
    std::string Mapped(const std::string &key) const;

    std::unique_ptr<TWordSource> ownSource_;
    TWordSource &list_;
    std::string target_;
    THistogram targetHistogram_{};
    int minScore_;
    int maxWords_;
    std::vector<TCandidate> candidates_;
    int yieldCounter_ = 0;
    int yieldInterval_ = 40;
};
