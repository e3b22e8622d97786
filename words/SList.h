#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Draws a number below n; the fillers pass the program's random generator.
using TRandomBelow = std::function<uint32_t(uint32_t n)>;

/// The fillers' candidate store: words of one letter count L packed as fixed records of L letter
/// bytes (the normalised form) and one score byte, each with an optional display form (the word
/// as shown, followed by its score byte).
///
/// After RemoveDuplicates or MergeFrom the buffer holds exactly Count() records in list order, so
/// a reader may walk it in steps of L + 1 bytes. After Sort alone only the entry order is sorted.
/// Entries refer to their records by position in the buffer, so growing never loses track of a
/// record, sorted or not.
class TStrListLen
{
public:
    /// initialCapacity words of room (none when 0); the room grows by growBy words at a time.
    TStrListLen(int initialCapacity, int wordLength, int growBy);

    int Count() const { return static_cast<int>(entries_.size()); }
    int Capacity() const { return capacity_; }
    int WordLength() const { return wordLength_; }
    int RecordSize() const { return wordLength_ + 1; }
    /// The packed records; see the class comment for when they are in list order.
    const unsigned char *Buffer() const { return buffer_.data(); }
    unsigned char *Buffer() { return buffer_.data(); }
    /// The record of entry index: its word reference.
    const unsigned char *Word(int index) const;
    unsigned char *Word(int index);
    /// The display form of entry index, score byte included, or null when it has none.
    const std::string *DisplayForm(int index) const;

    /// Appends a word whose score is the last byte of its display form.
    void Add(std::string_view normalized, std::string_view displayForm);
    /// Appends a word with a score; a display text, when given, is kept with the score appended
    /// (at most 255 characters in all).
    void AddWord(std::string_view normalized, std::optional<std::string_view> displayText,
                 unsigned char score);
    /// Sorts the entries (not the buffer) by their letters as unsigned bytes; equal words keep
    /// their order.
    void Sort();
    /// On a sorted list: keeps the first of the highest-scored among equal words and, with
    /// shuffle, shuffles the words within each first letter; then packs the buffer.
    void RemoveDuplicates(bool shuffle, const TRandomBelow &random = {});
    /// Merges another sorted list of the same letter count, adding scoreOffset (modulo 256) to its
    /// words' scores; an equal word of this list gives way. The other list's display forms move
    /// here. Does nothing for a missing or empty list.
    void MergeFrom(TStrListLen *other, int scoreOffset);
    /// The display form of the word with this reference, without its score byte; empty when the
    /// reference is not one of this list's words or the word has no display form.
    std::string GetWordForm(const unsigned char *word) const;

private:
    struct Entry
    {
        int record;
        std::optional<std::string> display;
    };

    void append(std::string_view normalized, unsigned char score,
                std::optional<std::string> display);
    int compareRecords(int a, int b) const;
    void shuffleGroup(int start, int count, const TRandomBelow &random);
    void repack();

    int wordLength_;
    int growBy_;
    int capacity_;
    std::vector<unsigned char> buffer_;
    std::vector<Entry> entries_;
};

/// A growable array of (key, data) pairs of strings that it does not own; the anagram finder
/// keeps its candidates and word combinations in it.
class TSList
{
public:
    TSList(int initialCapacity, int growBy);
    virtual ~TSList() = default;
    TSList(const TSList &) = delete;
    TSList &operator=(const TSList &) = delete;

    /// Appends the pair; data may be null.
    virtual void Add(const std::string *key, const std::string *data);
    /// Makes room for one more pair (growing by growBy when full) and counts it.
    virtual void Grow();
    /// Shrinks the room to the count and returns it.
    virtual int Trim();

    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(items_.size()); }
    const std::string *Key(int index) const { return items_[index].key; }
    const std::string *Data(int index) const { return items_[index].data; }

protected:
    struct Pair
    {
        const std::string *key = nullptr;
        const std::string *data = nullptr;
    };

    int growBy_;
    int count_ = 0;
    std::vector<Pair> items_;
};

/// A TSList that stores copies of its strings and frees them with itself.
class TStrList : public TSList
{
public:
    using TSList::TSList;

    /// Appends copies of key and data (no copy when data is null).
    void Add(const std::string *key, const std::string *data) override;

private:
    std::deque<std::string> copies_;
};
