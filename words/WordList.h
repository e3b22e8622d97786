#pragma once

#include "words/WordListIndex.h"
#include "words/WordListMerge.h"
#include "words/WordListProgress.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class TStrListLen;
class TTwoWordStringList;
class TWordListHost;
class TWordListReader;
class TWordStringList;

/// Raised inside an enumeration callback to end the enumeration quietly.
class EStopAdding : public std::exception
{
public:
    const char *what() const noexcept override { return "Stop adding"; }
};

/// How TWordList::EnumWords hands each word to its callback.
enum class TWordForm
{
    Plain = 0,          ///< the word
    Scored = 1,         ///< the word followed by its score byte, a score of 0 given as 1
    TabScore = 2,       ///< the word, a tab and the score in decimal
    SemicolonScore = 3, ///< the word, ";" and the score in decimal
};

/// How UpdateWords matches and tells: Equivalent matches words by their normalised forms; Quiet
/// asks for only the hourglass on a list of fewer than 25,000 words, and in any case for no
/// summary.
struct TWordUpdateOptions
{
    bool Equivalent = false;
    bool Quiet = false;
};

/// One word-list file (".lst"). Only the index is kept in memory; words are read from the file
/// on demand, one letter count or one first-character run at a time.
///
/// Reading is safe from several threads at once: each thread reads through a handle of its own
/// (OpenForRead gives the calling thread one until it calls CloseFile; a read without one opens a
/// handle for that call alone), and a handle keeps the index of the file it opened. A rebuild
/// writes a new file beside the old one and swaps file and index in together when both are
/// complete.
class TWordList
{
public:
    /// Opens the list and reads its index. Throws EFileError when the file cannot be opened and
    /// EStreamError when it is a damaged word list; a file with another signature gives a list
    /// whose Loaded() is false.
    explicit TWordList(const std::string &fileName, TProgressFactory progress = {});
    ~TWordList();
    TWordList(const TWordList &) = delete;
    TWordList &operator=(const TWordList &) = delete;

    /// Reads the index from the file again, replacing the one in memory.
    void ReadIndex();

    bool Loaded() const;
    uint32_t Signature() const;
    /// Whether the file has the oldest layout, whose words have no separators.
    bool IsOldestLayout() const { return Signature() == WordListSignatureOldest; }
    uint32_t CharSet() const;
    int32_t WordCount() const;
    std::string Info() const;
    TLetterMap LetterMap() const;
    const std::string &FileName() const { return fileName_; }
    /// The file name without folder and extension.
    std::string ListName() const;
    /// The index the calling thread reads with: that of its open handle, or the current one.
    std::shared_ptr<const TWordListIndex> Index() const;

    /// Gives the calling thread a handle of its own on the file, or rewinds the one it has.
    void OpenForRead();
    /// Closes the calling thread's handle; safe when it has none.
    void CloseFile();
    /// A reader with a handle of its own, for a caller that keeps it (a search, a filler).
    std::unique_ptr<TWordListReader> OpenReader() const;

    bool HasLength(int letters) const;
    uint32_t RunStart(int letters, int c) const;
    uint32_t RunEnd(int letters, int c) const;
    uint32_t LetterRunSize(int letters, int c) const;
    /// Whether any letter count has words beginning with character c.
    bool HasWordsStartingWith(int c) const;
    std::string ReadBytes(uint32_t start, uint32_t end);
    /// The whole block of a letter count; empty when it has no words.
    std::string ReadLengthBlock(int letters);
    /// The run of words of a letter count beginning with c; empty when there are none.
    std::string ReadLetterRun(int letters, int c);

    using TWordCallback = std::function<void(std::string_view word)>;
    /// Calls the callback, in file order, for every word of the letter count (only those
    /// beginning with firstChar unless it is 0) whose score is at least minScore. A callback
    /// ends the enumeration quietly by throwing EStopAdding.
    void EnumWords(int letters, int firstChar, const TWordCallback &callback, TWordForm form,
                   int minScore);

    /// A new unsorted list of the words of letter counts first..last that score at least
    /// minScore, in the given form.
    std::unique_ptr<TWordStringList> CollectWords(TWordForm form, int minScore, int firstLetters,
                                                  int lastLetters);
    /// All words as lines sorted in the locale's order without regard to case, "word;score" with
    /// scores; written to the file when one is named. Returns the text (for the clipboard when
    /// no file is named).
    std::string ExportWordsText(const std::string &fileName, bool withScores);
    /// Merges the scored words beginning with c into a target ordered without regard to case
    /// (a TSortWordStringList): letter counts 1 to 5, then 50 down to 6.
    void AddWordsStartingWith(TWordStringList &target, unsigned char c);
    /// AddWordsStartingWith for every character equivalent to c, in increasing order.
    void CollectWordsStartingWith(TWordStringList &target, unsigned char c);

    /// Reads the words of a letter count into a new sorted candidate list (normalised form with
    /// the score, the word with its score as display form) and returns how many were kept: those
    /// scoring at least minScore, or for a negative minScore at most its absolute value. A letter
    /// count without words gives an empty list.
    int LoadLengthList(int letters, int minScore, std::unique_ptr<TStrListLen> &list);

    /// Every character replaced by its letter-map entry; with keepEscaped, a character right
    /// after a backslash stays as written.
    std::string MapLetters(std::string_view text, bool keepEscaped) const;
    /// The same in place, without escapes.
    void MapLettersInPlace(std::string &text) const;
    /// The word's letters (ignored characters dropped) through the letter map.
    std::string NormalizeWord(std::string_view word) const;
    /// NormalizeWord of all but the last character (the score).
    std::string NormalizeScoredWord(std::string_view scoredWord) const;
    /// All characters 32..255 whose letter-map entry equals that of c, in increasing order.
    std::string EquivalentChars(unsigned char c) const;
    /// Pairs of (normalised form, scored word) of scored words, sorted by the normalised form
    /// and left in sorted mode.
    TTwoWordStringList MakeNormalizedPairs(const std::vector<std::string> &scoredWords) const;

    /// Stores a new description (at most 255 characters are kept) in the file; a read-only file
    /// is made writable first (CheckWritable).
    void WriteInfo(const std::string &info);
    /// Stores a new letter map in the file, which is rewritten in the current layout; a
    /// read-only file is made writable first (CheckWritable).
    void RewriteIndex(const TLetterMap &letterMap);
    /// Stores a new character set in the file, in the same way.
    void RewriteCharSet(uint32_t charSet);

    /// Asks the host to make a read-only list file writable; a refusal, or no host, ends the
    /// command (EAbort) with the file as it was.
    void CheckWritable();
    /// Who answers the list's questions; none by default. Set on the user-interface thread,
    /// and it must outlive the list.
    void SetHost(TWordListHost *host) { host_ = host; }
    /// The progress display of later rebuilds; set on the user-interface thread between them.
    void SetProgressFactory(TProgressFactory factory) { progressFactory_ = std::move(factory); }
    /// Asks the running rebuild to stop; it ends with EAbort and leaves the list untouched.
    void Cancel() { cancelled_ = true; }

    /// Adds one set of scored words (each ending in its score byte) and removes another. A new
    /// score replaces the old one of a word already there. A word with no letters or more than 50
    /// makes it fail before the file is touched.
    void UpdateWords(const std::vector<std::string> &add, const std::vector<std::string> &remove,
                     const TWordUpdateOptions &options = {});
    /// Merges every word of other lists into this one; of a word in several of them, the first
    /// list's form and score count.
    void MergeLists(const std::vector<TWordList *> &lists, const TMergeOptions &options,
                    bool adjustOnly);
    /// Gives plain words one score, adding those that are missing unless adjustOnly is set.
    void SetWordScores(const std::vector<std::string> &words, const TMergeOptions &options,
                       int score, bool adjustOnly, const std::string &caption, bool hideDuplicates,
                       bool showSummary);
    /// Rescores the words for an English variety (0 American, 1 British, 2 Canadian,
    /// 3 Australasian) from the variety flags in the last digit of each score (VarietyScores).
    /// A list whose scores stay as they are is not rewritten. A read-only file is left alone
    /// with EFileError.
    void ApplySpellingVariant(int variety);

    /// The merge of one letter count's incoming words into its existing words (both in block
    /// order), adding or removing; counts matched words in ChangedCount.
    void MergeSorted(TScoredWords &working, bool adding, const TScoredWords &incoming,
                     bool adjustOnly, const TMergeOptions &options);
    /// The same, matching words by their normalised forms.
    void MergeSortedNormalized(TScoredWords &working, bool adding, const TScoredWords &incoming,
                               bool adjustOnly, const TMergeOptions &options);

    /// Counters of the last rebuild.
    int AddedCount() const { return added_; }
    int RemovedCount() const { return removed_; }
    int ChangedCount() const { return changed_; }

private:
    struct TRebuild;
    /// Gives the incoming words of one letter count: additions and removals, in block order.
    using TGather = std::function<void(int letters, TScoredWords &add, TScoredWords &remove)>;

    void rebuild(const TProgressSetup &setup, const TGather &gather, bool adjustOnly,
                 const TMergeOptions &options, bool clearCaption);
    void writeLengthBlock(TRebuild &rebuild, int letters, TScoredWords *add, TScoredWords *remove,
                          bool adjustOnly, const TMergeOptions &options);
    void copyLengthBlock(TRebuild &rebuild, int letters);
    void letPendingMessagesRun();
    bool isWritable() const;
    static void enumWords(TWordListReader &reader, int letters, int firstChar,
                          const TWordCallback &callback, TWordForm form, int minScore);
    TWordListReader *threadReader() const;
    template <typename Read> auto withReader(Read read);
    /// Writes the file again with a changed index: a copy of the words under the new index,
    /// written beside the file and renamed over it.
    void replaceIndex(const std::function<void(TWordListIndex &)> &change);
    void installIndex(std::shared_ptr<const TWordListIndex> index);

    std::string fileName_;
    mutable std::mutex mutex_;
    std::shared_ptr<const TWordListIndex> index_;
    std::map<std::thread::id, std::unique_ptr<TWordListReader>> readers_;
    std::atomic<bool> cancelled_{false};
    TProgressFactory progressFactory_;
    TWordListProgress *progress_ = nullptr;
    TWordListHost *host_ = nullptr;
    int added_ = 0;
    int removed_ = 0;
    int changed_ = 0;
};

/// Writes a new word list holding no words.
void CreateEmptyWordList(const std::string &fileName, uint32_t charSet, const TLetterMap &letterMap,
                         const std::string &info);

/// The equivalent-letter lines of a letter map: for each target character 33..255 that other
/// characters 33..255 map to, those characters, "=", and the target.
std::string LetterMapToLines(const TLetterMap &letterMap);
/// Reads equivalent-letter lines into a map that starts as the identity. A line without "=", or
/// whose right side is not one character, makes the whole text invalid: ECaptionedError says so.
TLetterMap LetterMapFromLines(const std::string &lines);
