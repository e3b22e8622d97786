#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Compares two scored words (the word's bytes followed by one score byte) by their words
/// alone: the first differing byte decides as an unsigned value; when one word begins the
/// other, the shorter comes first (the result is the difference of the lengths). An empty
/// string counts as an empty word.
int CompareScoredWords(const std::string &a, const std::string &b);

/// A string list for word lists of tens of thousands of entries. Unsorted it appends without
/// comparing; in sorted mode `Add` inserts in order. Each class has one order, used alike by
/// `Sort`, `Find`, `Add` and `MergeSorted`, so bisection finds what sorting placed: this class
/// compares bytes (a shorter prefix first).
class TWordStringList
{
public:
    /// Sorted mode: `Add` inserts in order and `IndexOf` uses `Find`.
    bool Sorted = false;
    /// In sorted mode, `Add` inserts a string that is already present beside the equal one.
    bool AcceptDuplicates = false;

    TWordStringList() = default;
    virtual ~TWordStringList() = default;
    TWordStringList(const TWordStringList &) = delete;
    TWordStringList &operator=(const TWordStringList &) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    int GetCount() const { return Count(); }
    int Capacity() const { return capacity_; }

    /// The string at index; throws std::out_of_range outside 0 to Count - 1.
    const std::string &Get(int index) const;
    /// Replaces the string at index; throws std::out_of_range outside 0 to Count - 1.
    void Put(int index, std::string text);

    /// Appends when unsorted or empty; in sorted mode inserts in order, or returns the index
    /// of an equal string without adding when duplicates are refused.
    int Add(std::string text);
    /// Raises the capacity by the other list's count, then adds its strings in order.
    void AddStrings(const TWordStringList &other);
    /// Releases all strings and the array (capacity 0).
    void Clear();
    /// Removes the string at index; a negative index does nothing.
    void Delete(int index);
    /// Sorted: `Find`'s index when found. Unsorted: the first string equal to text under the
    /// locale's case-insensitive comparison. Otherwise -1.
    int IndexOf(const std::string &text) const;
    /// Resizes the array to n slots, releasing the strings from n on.
    void SetCapacity(int capacity);
    /// Stores text at index (0 to Count), moving the strings behind it up by one; the array
    /// grows by 500 slots when full.
    void InsertAt(int index, std::string text);
    /// The sum of the strings' lengths plus one per string.
    int64_t TextLength() const;
    /// Sorts a list that is not in sorted mode.
    void Sort();
    /// Sorts the strings from first to last (inclusive) in this list's order.
    void SortRange(int first, int last);
    /// Merges the strings of other, which must be in this list's order, into this list, which
    /// must be in order too; on a tie the other list's string comes first. An empty list takes
    /// the other's strings as they stand and switches sorted mode on. Either way the strings
    /// move here and the other list is left empty.
    void MergeSorted(TWordStringList &other);

    /// Looks text up by bisection; on success index is the place of an equal string, else the
    /// place where text belongs.
    virtual bool Find(const std::string &text, int &index) const;

protected:
    /// This list's order: negative when a comes before b, 0 when they are equal.
    virtual int Compare(const std::string &a, const std::string &b) const;
    /// `Find`, optionally first testing the last string, which answers at once when sorted
    /// strings are added in order.
    bool FindInOrder(const std::string &text, int &index, bool testLastFirst) const;

private:
    void CheckIndex(int index) const;

    std::vector<std::string> items_;
    int capacity_ = 0;
};

/// A word string list ordered by the locale's case-insensitive comparison, ties broken by the
/// byte comparison, so strings that differ only in case stay apart and in a fixed order.
class TSortWordStringList : public TWordStringList
{
protected:
    int Compare(const std::string &a, const std::string &b) const override;
};

/// A list of scored words ordered by `CompareScoredWords`: the score byte is ignored, so the
/// list holds one entry per word when duplicates are refused.
class TScoredWordStringList : public TWordStringList
{
public:
    bool Find(const std::string &text, int &index) const override;

protected:
    int Compare(const std::string &a, const std::string &b) const override;
};
