#pragma once

#include "words/WordListIndex.h"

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

class TWordListReader;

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
    explicit TWordList(const std::string &fileName);
    ~TWordList();
    TWordList(const TWordList &) = delete;
    TWordList &operator=(const TWordList &) = delete;

    /// Reads the index from the file again, replacing the one in memory.
    void ReadIndex();

    bool Loaded() const;
    uint32_t Signature() const;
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

    /// Stores a new description (at most 255 characters are kept) in the file.
    void WriteInfo(const std::string &info);
    /// Stores a new letter map in the file, which is rewritten in the current layout.
    void RewriteIndex(const TLetterMap &letterMap);

private:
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
};

/// The equivalent-letter lines of a letter map: for each target character 33..255 that other
/// characters 33..255 map to, those characters, "=", and the target.
std::string LetterMapToLines(const TLetterMap &letterMap);
/// Reads equivalent-letter lines into a map that starts as the identity. A line without "=", or
/// whose right side is not one character, makes the whole text invalid: the user is told and
/// false returned with the map untouched.
bool LetterMapFromLines(const std::string &lines, TLetterMap &letterMap);
