#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TStream;

/// Signatures of the three layouts of a ".lst" word-list file; only the first is written.
constexpr uint32_t WordListSignature = 0x0DFC60B2;
constexpr uint32_t WordListSignatureOlder = 0x96F38C92;
constexpr uint32_t WordListSignatureOldest = 0x0E47CFFD;

/// Words of 1 to MaxWordLetters letters are stored; a stored word is at most MaxWordChars
/// characters, separators included.
constexpr int MaxWordLetters = 50;
constexpr int MaxWordChars = 255;
/// The words of a file begin after its 12-byte header.
constexpr uint32_t WordListHeaderSize = 12;
/// Entry k of a first-character table stands for character code 32 + k; entry 224 is the block end.
constexpr int FirstCharTableSize = 225;
constexpr int FirstTableChar = 32;

enum class TWordListLayout
{
    Current,
    Older,
    Oldest
};

/// Offsets of one letter count's block: the words beginning with character c lie from entry
/// c - 32 up to entry c - 31.
using TFirstCharTable = std::array<uint32_t, FirstCharTableSize>;
/// For each byte value, the character it is treated as when words are compared.
using TLetterMap = std::array<unsigned char, 256>;

/// Everything of a word-list file but its words: header, information text, counts, the
/// first-character tables and the letter map. Read once, then shared read-only between readers;
/// a rebuild makes a new one and swaps it in when the new file is complete.
class TWordListIndex
{
public:
    TWordListIndex();
    TWordListIndex(const TWordListIndex &other);
    TWordListIndex &operator=(const TWordListIndex &other);
    /// Moved, the tables change hands instead of being copied: every list opened moves the
    /// index it reads.
    TWordListIndex(TWordListIndex &&other) noexcept = default;
    TWordListIndex &operator=(TWordListIndex &&other) noexcept = default;

    /// Reads the header and the index area of a stream holding a whole word-list file and checks
    /// every offset, count and flag against the file. A signature of none of the three layouts
    /// gives an index with Loaded false; a damaged index throws EStreamError.
    static TWordListIndex Read(TStream &stream, const std::string &listName);
    /// Writes the index area at the stream's position, then the current header at offset 0.
    /// IndexOffset becomes the position the index area was written at.
    void Write(TStream &stream);

    bool HasLength(int letters) const;
    /// The table of a letter count 1..50, or null when it has no words.
    const TFirstCharTable *Table(int letters) const;
    TFirstCharTable &NewTable(int letters);
    void SetTable(int letters, const TFirstCharTable &table);
    void RemoveTable(int letters);
    /// Table entries c - 32 and c - 31 of a letter count, or 0 when it has no words.
    uint32_t RunStart(int letters, int c) const;
    uint32_t RunEnd(int letters, int c) const;

    uint32_t Signature = 0;
    TWordListLayout Layout = TWordListLayout::Current;
    bool Loaded = false;
    uint32_t CharSet = 0;
    uint32_t IndexOffset = 0;
    /// The description, at most 255 characters.
    std::string Info;
    int32_t WordCount = 0;
    TLetterMap LetterMap{};

private:
    std::array<std::unique_ptr<TFirstCharTable>, MaxWordLetters> tables_;
};

/// The letter map that a list of this character set has when its file stores none: the upper-case
/// mapping of the 256 byte values.
TLetterMap DefaultLetterMap(uint32_t charSet);
