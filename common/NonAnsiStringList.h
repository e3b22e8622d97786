#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

/// Whether a sorted string list adds a string that it already holds.
enum TDuplicates
{
    dupIgnore,
    dupAccept
};

/// A string list ordered by plain byte comparison whatever the locale, each item carrying a
/// value of type TSlot for its owner (an index, a second string). In sorted mode `Add` inserts
/// in order and `Find` and `IndexOf` bisect; switching sorted mode on sorts the items, their
/// values moving with them.
template <class TSlot> class TOrdinalStringList
{
public:
    /// In sorted mode, whether `Add` inserts a string that is already present.
    TDuplicates Duplicates = dupIgnore;

    int Count() const { return static_cast<int>(items_.size()); }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted)
    {
        if (sorted && !sorted_)
            Sort();
        sorted_ = sorted;
    }

    /// The string at index; throws std::out_of_range outside 0 to Count - 1.
    const std::string &Get(int index) const { return Item(index).String; }
    const std::string &operator[](int index) const { return Get(index); }
    /// Replaces the string at index of an unsorted list.
    void Put(int index, std::string text)
    {
        RequireUnsorted();
        Item(index).String = std::move(text);
    }
    const TSlot &Objects(int index) const { return Item(index).Slot; }
    void PutObject(int index, TSlot slot) { Item(index).Slot = std::move(slot); }

    /// Appends, or in sorted mode inserts in order after any equal strings; a string already
    /// present in a sorted list that ignores duplicates is not added again and its index is
    /// returned.
    int Add(std::string text) { return AddObject(std::move(text), TSlot{}); }
    int AddObject(std::string text, TSlot slot)
    {
        int index = Count();
        if (sorted_) {
            if (Find(text, index) && Duplicates == dupIgnore)
                return index;
            index = PlaceAfterEqual(text);
        }
        items_.insert(items_.begin() + index, TItem{std::move(text), std::move(slot)});
        return index;
    }
    /// Inserts at index (0 to Count) of an unsorted list.
    void Insert(int index, std::string text, TSlot slot = TSlot{})
    {
        RequireUnsorted();
        if (index != Count())
            Item(index);
        items_.insert(items_.begin() + index, TItem{std::move(text), std::move(slot)});
    }
    void Delete(int index)
    {
        Item(index);
        items_.erase(items_.begin() + index);
    }
    void Clear() { items_.clear(); }

    /// Bisects a sorted list: index is the first string equal to text when found, else the
    /// place where text belongs.
    bool Find(const std::string &text, int &index) const
    {
        const auto place = std::lower_bound(
            items_.begin(), items_.end(), text,
            [](const TItem &item, const std::string &value) { return item.String < value; });
        index = static_cast<int>(place - items_.begin());
        return place != items_.end() && place->String == text;
    }
    /// The index of a string equal to text byte for byte, or -1.
    int IndexOf(const std::string &text) const
    {
        if (sorted_) {
            int index = 0;
            return Find(text, index) ? index : -1;
        }
        const auto found = std::find_if(items_.begin(), items_.end(),
                                        [&](const TItem &item) { return item.String == text; });
        return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
    }
    /// Orders the items by their strings; equal strings keep their order.
    void Sort()
    {
        std::stable_sort(items_.begin(), items_.end(),
                         [](const TItem &a, const TItem &b) { return a.String < b.String; });
    }

private:
    struct TItem
    {
        std::string String;
        TSlot Slot;
    };

    TItem &Item(int index) { return const_cast<TItem &>(std::as_const(*this).Item(index)); }
    const TItem &Item(int index) const
    {
        if (index < 0 || index >= Count())
            throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
        return items_[index];
    }
    // Equal strings stay in the order they were added.
    int PlaceAfterEqual(const std::string &text) const
    {
        const auto place = std::upper_bound(
            items_.begin(), items_.end(), text,
            [](const std::string &value, const TItem &item) { return value < item.String; });
        return static_cast<int>(place - items_.begin());
    }
    void RequireUnsorted() const
    {
        if (sorted_)
            throw std::logic_error("Operation not allowed on sorted list");
    }

    std::vector<TItem> items_;
    bool sorted_ = false;
};

/// An ordinal string list whose items carry an integer of the owner's choosing, such as the
/// index of a related entry in another list.
class TNonAnsiStringList : public TOrdinalStringList<intptr_t>
{
};
