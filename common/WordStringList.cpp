/*
 * Keeps strings in one array and, in sorted mode, finds them by bisection. Add asks the virtual
 * Find for a place and InsertAt stores the string there; Sort, MergeSorted and Find take their
 * order from the virtual Compare, which subclasses override. Bisection relies on the array already
 * being in that order, so a list filled unsorted has to go through Sort before Sorted is set:
 * afterwards Sort does nothing.
 */
#include "common/WordStringList.h"

#include "common/LocaleCompare.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace {

// Lists grow by a fixed step rather than by doubling: word lists are large and their users
// reserve the final size when they know it.
constexpr int CapacityStep = 500;

int CompareBytes(const std::string &a, const std::string &b)
{
    const int result = a.compare(b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace

int CompareScoredWords(const std::string &a, const std::string &b)
{
    // The last byte is the score and is left out; the test for empty keeps size - 1 from wrapping
    // round. CAT5 against CATS9 compares lengths 3 and 4 and gives -1.
    const size_t lengthA = a.empty() ? 0 : a.size() - 1;
    const size_t lengthB = b.empty() ? 0 : b.size() - 1;
    const size_t common = std::min(lengthA, lengthB);
    for (size_t i = 0; i < common; ++i) {
        const auto byteA = static_cast<unsigned char>(a[i]);
        const auto byteB = static_cast<unsigned char>(b[i]);
        if (byteA != byteB)
            return byteA - byteB;
    }
    return static_cast<int>(lengthA) - static_cast<int>(lengthB);
}

const std::string &TWordStringList::Get(int index) const
{
    CheckIndex(index);
    return items_[index];
}

// The new text stays at this index, so in sorted mode the caller must keep the order.
void TWordStringList::Put(int index, std::string text)
{
    CheckIndex(index);
    items_[index] = std::move(text);
}

int TWordStringList::Add(std::string text)
{
    int index = Count();
    // Find must run before AcceptDuplicates is tested, since it also sets index to the place for
    // the insertion; in unsorted mode index stays at Count and the text is appended.
    if (Sorted && Count() > 0 && Find(text, index) && !AcceptDuplicates)
        return index;
    InsertAt(index, std::move(text));
    return index;
}

void TWordStringList::AddStrings(const TWordStringList &other)
{
    // A copy first, so that a list can add its own strings.
    const std::vector<std::string> strings = other.items_;
    SetCapacity(capacity_ + static_cast<int>(strings.size()));
    for (const std::string &text : strings)
        Add(text);
}

void TWordStringList::Clear()
{
    items_ = {};
    capacity_ = 0;
}

void TWordStringList::Delete(int index)
{
    if (index < 0)
        return;
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}

int TWordStringList::IndexOf(const std::string &text) const
{
    // Sorted mode matches by the list's own order, so in byte order cat does not find CAT, while
    // the unsorted search below does.
    if (Sorted) {
        int index = 0;
        return Find(text, index) ? index : -1;
    }
    const auto found = std::find_if(items_.begin(), items_.end(), [&](const std::string &item) {
        return LocaleSameText(item, text);
    });
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void TWordStringList::SetCapacity(int capacity)
{
    capacity = std::max(capacity, 0);
    if (capacity < Count()) {
        items_.resize(capacity);
        items_.shrink_to_fit();
    }
    items_.reserve(capacity);
    capacity_ = capacity;
}

void TWordStringList::InsertAt(int index, std::string text)
{
    if (index < 0 || index > Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    // capacity_ counts the slots asked for, not the vector's own capacity, so growth follows the
    // fixed step.
    if (Count() == capacity_)
        SetCapacity(capacity_ + CapacityStep);
    items_.insert(items_.begin() + index, std::move(text));
}

int64_t TWordStringList::TextLength() const
{
    int64_t length = 0;
    for (const std::string &text : items_)
        length += static_cast<int64_t>(text.size()) + 1;
    return length;
}

void TWordStringList::Sort()
{
    if (!Sorted && Count() > 1)
        SortRange(0, Count() - 1);
}

// Works in either mode, but both ends must be valid indexes, so an empty list throws; Sort checks
// the count first. Equal strings, such as one word with two scores, end up in no particular order.
void TWordStringList::SortRange(int first, int last)
{
    CheckIndex(first);
    CheckIndex(last);
    if (first >= last)
        return;
    std::sort(items_.begin() + first, items_.begin() + last + 1,
              [this](const std::string &a, const std::string &b) { return Compare(a, b) < 0; });
}

void TWordStringList::MergeSorted(TWordStringList &other)
{
    if (&other == this)
        throw std::invalid_argument("A list cannot be merged into itself");
    if (Count() == 0) {
        items_ = std::move(other.items_);
        capacity_ = Count();
        Sorted = true;
        other.Clear();
        return;
    }
    std::vector<std::string> merged;
    merged.reserve(items_.size() + other.items_.size());
    auto mine = items_.begin();
    auto theirs = other.items_.begin();
    while (mine != items_.end() && theirs != other.items_.end()) {
        // On a tie both strings are kept, whatever AcceptDuplicates says.
        if (Compare(*mine, *theirs) < 0)
            merged.push_back(std::move(*mine++));
        else
            merged.push_back(std::move(*theirs++));
    }
    std::move(mine, items_.end(), std::back_inserter(merged));
    std::move(theirs, other.items_.end(), std::back_inserter(merged));
    items_ = std::move(merged);
    capacity_ = Count();
    other.Clear();
}

bool TWordStringList::Find(const std::string &text, int &index) const
{
    return FindInOrder(text, index, true);
}

int TWordStringList::Compare(const std::string &a, const std::string &b) const
{
    return CompareBytes(a, b);
}

// index is set on failure too, because Add inserts there; among several equal strings it may be
// that of any one.
bool TWordStringList::FindInOrder(const std::string &text, int &index, bool testLastFirst) const
{
    index = 0;
    if (items_.empty())
        return false;
    if (testLastFirst) {
        const int last = Compare(items_.back(), text);
        if (last < 0) {
            index = Count();
            return false;
        }
        if (last == 0) {
            index = Count() - 1;
            return true;
        }
    }
    // Strings before low sort before text and those after high sort after it. Searching A, C, E
    // for D tests C, then E, and ends with low at 2, where D belongs.
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int result = Compare(items_[middle], text);
        if (result < 0) {
            low = middle + 1;
        } else if (result > 0) {
            high = middle - 1;
        } else {
            index = middle;
            return true;
        }
    }
    index = low;
    return false;
}

void TWordStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

int TSortWordStringList::Compare(const std::string &a, const std::string &b) const
{
    // Only identical bytes give 0, so refusing duplicates still keeps Cat beside CAT.
    const int byLocale = LocaleCompareText(a, b);
    return byLocale != 0 ? byLocale : CompareBytes(a, b);
}

// Bisects at once, without testing the last string first.
bool TScoredWordStringList::Find(const std::string &text, int &index) const
{
    return FindInOrder(text, index, false);
}

int TScoredWordStringList::Compare(const std::string &a, const std::string &b) const
{
    return CompareScoredWords(a, b);
}
