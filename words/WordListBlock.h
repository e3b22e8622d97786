#pragma once

#include "words/WordListIndex.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Decodes the front-coded entries of one letter count's block, or of one first-character run
/// of it, in file order. Every prefix position, length and character count is checked against
/// the bytes that remain, so a damaged block ends in EStreamError, never in a read out of bounds.
class TWordBlockDecoder
{
public:
    /// entries: the bytes of a block or run; letters: its letter count (1..50).
    TWordBlockDecoder(std::string_view entries, int letters);
    /// The decoder only views its bytes: they must outlive it.
    TWordBlockDecoder(std::string &&entries, int letters) = delete;

    /// Decodes the next entry; false when fewer than two bytes remain.
    bool Next();
    /// The word just decoded, separators included (valid until the next call).
    std::string_view Word() const { return {word_, static_cast<size_t>(length_)}; }
    /// Its score, 0 to 100.
    unsigned char Score() const { return score_; }
    /// Where its entry begins, counted from the start of the bytes given.
    size_t EntryOffset() const { return entryOffset_; }

private:
    std::string_view data_;
    size_t pos_ = 0;
    size_t entryOffset_ = 0;
    int length_;
    int decoded_ = 0;
    unsigned char score_ = 0;
    /// Room beyond the longest word, so that short suffixes are copied in one fixed-size move.
    static constexpr size_t CopySlack = 16;
    char word_[MaxWordChars + CopySlack];
};

/// Front-codes the words of one letter count, given in strictly increasing byte order, and
/// builds the block's first-character table as it goes. The bytes are taken out in pieces, so a
/// large block never has to be held whole.
class TWordBlockEncoder
{
public:
    /// blockStart: the file offset the block's first byte will have.
    TWordBlockEncoder(int letters, uint32_t blockStart);

    /// Appends one word; throws EQvError when it breaks the order or does not fit the block.
    void Add(std::string_view word, unsigned char score);
    /// The bytes encoded since the last call.
    std::string TakeBytes();
    /// Bytes encoded but not yet taken.
    size_t PendingSize() const { return bytes_.size(); }
    int Count() const { return count_; }
    /// The block's table, its remaining entries set to the block end; call after the last word.
    TFirstCharTable FinishTable();

private:
    int letters_;
    uint64_t blockStart_;
    uint64_t taken_ = 0;
    int count_ = 0;
    int nextUnsetEntry_ = 0;
    std::string previous_;
    std::string bytes_;
    TFirstCharTable table_{};
};
