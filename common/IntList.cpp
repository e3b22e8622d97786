/*
 * Holds counted texts behind pointers, so growing or sorting the list moves the pointers and never
 * the items.
 */
#include "common/IntList.h"

#include <algorithm>
#include <stdexcept>

int TIntList::Add(int32_t count, std::string text, int32_t tag)
{
    items_.push_back(std::make_unique<TIntItem>(TIntItem{count, std::move(text), tag}));
    return Count() - 1;
}

TIntItem &TIntList::GetItem(int index)
{
    // The const overload does the bounds check; casting const away is allowed because this list
    // itself is not const.
    return const_cast<TIntItem &>(static_cast<const TIntList &>(*this).GetItem(index));
}

const TIntItem &TIntList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return *items_[index];
}

int TIntList::IndexOfText(const std::string &text) const
{
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [&](const auto &item) { return item->Text == text; });
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void TIntList::SortByCount()
{
    // Sorting changes the indexes that Add returned, but references to items stay valid.
    std::sort(items_.begin(), items_.end(),
              [](const auto &a, const auto &b) { return a->Count < b->Count; });
    Sorted = true;
}
