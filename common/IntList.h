#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// One counted text of the statistics: how often it occurs, the text, and a value of the
/// owner's choosing.
struct TIntItem
{
    int32_t Count = 0;
    std::string Text;
    int32_t Tag = 0;
};

/// A list that owns its counted items; references to items stay valid while items are added.
class TIntList
{
public:
    /// Set by `SortByCount`.
    bool Sorted = false;

    int Count() const { return static_cast<int>(items_.size()); }

    /// Appends a new item and returns its index.
    int Add(int32_t count, std::string text, int32_t tag);
    /// The item at index; throws std::out_of_range outside 0 to Count - 1.
    TIntItem &GetItem(int index);
    const TIntItem &GetItem(int index) const;
    const std::string &GetText(int index) const { return GetItem(index).Text; }
    /// The index of the first item whose text equals text byte for byte, or -1.
    int IndexOfText(const std::string &text) const;
    /// Orders the items by count, ascending (equal counts in no fixed order), and sets Sorted.
    void SortByCount();

private:
    std::vector<std::unique_ptr<TIntItem>> items_;
};
