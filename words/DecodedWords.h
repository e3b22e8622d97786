#pragma once

#include "words/WordListIndex.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TMappingGuard;
class TWordListReader;

/// What tells that a list file is still the one a decoded copy was made from: the file itself
/// (device and inode) and its size and time of last change, as the system reports them for the
/// open file.
struct TListFileStamp
{
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t seconds = 0;
    int64_t nanoseconds = 0;

    bool operator==(const TListFileStamp &) const = default;
    /// The stamp of an open file; throws EFileError when the system cannot tell it.
    static TListFileStamp Of(int descriptor);
};

/// The words of one letter count in a decoded copy, in list order. Word i's candidate is the
/// line at candidates + i * (letters + 1): its letters mapped through the list's letter map,
/// without separators, then a line end. Every candidate and every stored word may be read in
/// whole blocks of sixteen (see PaddedWords.h).
struct TDecodedLetterCount
{
    int letters = 0;
    uint32_t count = 0;
    const uint8_t *candidates = nullptr;
    const uint8_t *scores = nullptr;
    /// Where each word begins in the text, and where the last one ends: count + 1 numbers of
    /// four bytes, least significant first.
    const uint8_t *starts = nullptr;
    const char *text = nullptr;

    uint32_t Start(uint32_t i) const
    {
        const uint8_t *at = starts + 4 * size_t(i);
        return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 |
               uint32_t(at[3]) << 24;
    }
    /// Word i as the list stores it, separators included.
    std::string_view Word(uint32_t i) const
    {
        // The places were checked, but a copy cut short under the search reads as zeros from
        // then on, so the end may come before the start.
        const uint32_t start = Start(i), end = Start(i + 1);
        return {text + start, end >= start ? end - start : 0};
    }
};

/// The words of a list file decoded once, so that a search scans many words at once as text
/// (a byte looked for across thousands of words, an expression run over thousands of lines)
/// where it would otherwise decode them entry after entry. For each letter count it holds the
/// candidates of its words as a search without separators compares them, all of one length,
/// one a line; their scores; and the words as stored. A letter count whose words do not fit
/// that form (damaged in the list, a candidate holding a line end) is left out, and searches
/// read it from the list.
///
/// The copy is checked for damage without trusting any of it: its layout when it is viewed,
/// and each part of a letter count against its checksum when a search first reads that part
/// (a search reads few of them). A copy is for one search on one thread.
class TDecodedWords
{
public:
    /// Decodes the list the reader reads; stamp: that file's.
    static std::string Make(TWordListReader &reader, const TListFileStamp &stamp);

    /// Views decoded bytes, which must outlive it, and checks their header and layout; throws
    /// EStreamError when they are damaged. Bytes mapped from a file come with the guard that
    /// tells when the file was cut short under them.
    explicit TDecodedWords(std::string_view bytes, const TMappingGuard *guard = nullptr);

    /// Whether the copy was made from the list file with this stamp, read with this index.
    bool IsOf(const TListFileStamp &stamp, const TWordListIndex &index) const;

    /// The parts of a letter count a search reads; the scores it always reads.
    struct TParts
    {
        bool candidates = true;
        bool words = true;
    };
    /// The words of a letter count (1 to 50), their parts checked; nullptr when the copy leaves
    /// the letter count out or a part asked for is damaged.
    const TDecodedLetterCount *Words(int letters, TParts parts);
    /// Whether a part read so far was found damaged.
    bool FoundDamage() const { return foundDamage_; }
    /// Whether the file of the bytes was cut short while they were read: every word read
    /// from them since may be wrong.
    bool Lost() const;

private:
    enum TPart
    {
        CandidatesPart,
        ScoresPart,
        WordsPart,
        PartCount
    };
    /// A letter count as the header describes it.
    struct TEntry
    {
        TDecodedLetterCount words;
        bool present = false;
        std::array<std::string_view, PartCount> parts;
        std::array<uint64_t, PartCount> checksums{};
        /// Per part: 0 unchecked, 1 whole, 2 damaged.
        std::array<uint8_t, PartCount> state{};
    };

    void ReadEntry(int letters, std::string_view header, size_t at);
    bool PartWhole(TEntry &entry, TPart part) const;
    bool WordsWhole(const TEntry &entry) const;

    std::string_view bytes_;
    const TMappingGuard *guard_;
    TListFileStamp stamp_;
    uint32_t signature_ = 0;
    uint32_t charSet_ = 0;
    uint32_t indexOffset_ = 0;
    int32_t wordCount_ = 0;
    TLetterMap letterMap_{};
    std::array<TEntry, MaxWordLetters> entries_;
    mutable bool foundDamage_ = false;
};
