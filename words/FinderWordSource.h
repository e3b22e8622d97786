#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TDecodedWords;
class TDecodedWordsFile;
class TWordList;
class TWordListReader;

/// A word list as the pattern search and the anagram finder read it: the stored words of each
/// letter count with their scores, and the list's character tables. The searches depend on
/// nothing else, so they run on a list file as well as on words held in memory.
class TWordSource
{
public:
    using TCharTable = std::array<uint8_t, 256>;
    /// Receives one stored word (separators included, not mapped) and its score; returns false
    /// to stop the enumeration.
    using TVisitor = std::function<bool(const uint8_t *word, size_t length, uint8_t score)>;

    virtual ~TWordSource() = default;

    /// For each byte value, the character it is treated as when words are matched.
    virtual const TCharTable &LetterMap() const = 0;
    /// The upper-case and lower-case mappings of the list's character set.
    virtual const TCharTable &UpperCase() const = 0;
    virtual const TCharTable &LowerCase() const = 0;
    /// For each byte, whether it is a letter or a digit of the list's character set.
    virtual const std::array<bool, 256> &AlphaNumeric() const = 0;

    /// Prepares a series of reads; throws EFileError or EStreamError when the list cannot be read.
    virtual void Open() = 0;
    /// Ends the reads; safe when nothing is open.
    virtual void Close() = 0;
    /// Visits the words of letterCount letters (1 to 50) in list order: all of them when first
    /// is 0, else those whose stored first character is first. Throws EStreamError when the
    /// stored words are damaged.
    virtual void EnumWords(int letterCount, uint8_t first, const TVisitor &visit) = 0;

    /// Receives the stored entries of some of the words (the front-coded form of a list file);
    /// returns false to stop the enumeration.
    using TEntriesVisitor = std::function<bool(std::string_view entries)>;
    /// The same words as EnumWords, as the entries they are stored in, one first-character run
    /// at a time, so that each decodes on its own; the entries are valid during the call only.
    /// A search decodes them in a loop of its own, which costs less than a call for every word,
    /// and passes over a run that lacks a character every match needs. False when the source
    /// holds no entries; then nothing is visited.
    virtual bool EnumEntries(int letterCount, uint8_t first, const TEntriesVisitor &visit);

    /// The same words decoded as text once (see TDecodedWords), their candidates mapped through
    /// LetterMap; made when first asked for in a series of reads, valid until Close. Null when
    /// the source keeps no such copy or it cannot be made.
    virtual TDecodedWords *DecodedWords();
};

/// Opens a word source for the life of a search and closes it whatever happens.
class TWordSourceReading
{
public:
    explicit TWordSourceReading(TWordSource &source) : source_(source) { source_.Open(); }
    ~TWordSourceReading() { source_.Close(); }
    TWordSourceReading(const TWordSourceReading &) = delete;
    TWordSourceReading &operator=(const TWordSourceReading &) = delete;

private:
    TWordSource &source_;
};

/// A word-list file as a word source. Each search reads through a file handle of its own, with
/// the index of the file it opened, so a search never disturbs a filler reading the same list.
class TWordListSource : public TWordSource
{
public:
    explicit TWordListSource(const TWordList &list);
    ~TWordListSource() override;

    const TCharTable &LetterMap() const override { return letterMap_; }
    const TCharTable &UpperCase() const override;
    const TCharTable &LowerCase() const override;
    const std::array<bool, 256> &AlphaNumeric() const override;
    void Open() override;
    void Close() override;
    void EnumWords(int letterCount, uint8_t first, const TVisitor &visit) override;
    bool EnumEntries(int letterCount, uint8_t first, const TEntriesVisitor &visit) override;
    TDecodedWords *DecodedWords() override;

private:
    void SetTables(const TCharTable &letterMap, uint32_t charSet);
    /// Calls visit with the entries of the words asked for, a run at a time, read in pieces.
    void ForEachPiece(int letterCount, uint8_t first, const TEntriesVisitor &visit);

    const TWordList &list_;
    std::unique_ptr<TWordListReader> reader_;
    TCharTable letterMap_;
    uint32_t charSet_ = 0;
    /// The case tables, made when first asked for: the pattern search needs none of them.
    mutable std::optional<TCharTable> upperCase_;
    mutable std::optional<TCharTable> lowerCase_;
    mutable std::optional<std::array<bool, 256>> alphaNumeric_;
    std::string entries_;
    std::unique_ptr<TDecodedWordsFile> decoded_;
    bool decodedAsked_ = false;
};
