/*
 * Stores words of one length as fixed-size records in a single byte buffer, with a vector of
 * entries that point to the records by position. Sort reorders the entries alone, while
 * RemoveDuplicates and MergeFrom end with a buffer in entry order again. Both of these compare
 * neighbours, so the lists they work on must be sorted by letters first, and a shuffled list no
 * longer is. TSList is a separate growable array of string pointer pairs, and TStrList adds
 * ownership by copying the strings before it hands their addresses on.
 */
#include "words/SList.h"

#include "common/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The limit includes the score byte, which is why AddWord cuts its text at 254 before appending
// the score.
constexpr size_t MaxDisplayChars = 255;

} // namespace

// A growBy below 1 is raised to 1, so a full list gains room whenever append needs it. A negative
// capacity counts as 0.
TStrListLen::TStrListLen(int initialCapacity, int wordLength, int growBy)
    : wordLength_(wordLength), growBy_(std::max(growBy, 1)), capacity_(std::max(initialCapacity, 0))
{
    buffer_.resize(static_cast<size_t>(capacity_) * RecordSize());
    entries_.reserve(capacity_);
}

// The index is a place in the entry order, not in the buffer. The pointer holds until the buffer
// is replaced, which a growing append, RemoveDuplicates and MergeFrom can each do.
const unsigned char *TStrListLen::Word(int index) const
{
    return buffer_.data() + static_cast<size_t>(entries_[index].record) * RecordSize();
}

unsigned char *TStrListLen::Word(int index)
{
    return buffer_.data() + static_cast<size_t>(entries_[index].record) * RecordSize();
}

const std::string *TStrListLen::DisplayForm(int index) const
{
    const auto &display = entries_[index].display;
    return display ? &*display : nullptr;
}

void TStrListLen::Add(std::string_view normalized, std::string_view displayForm)
{
    // back() on an empty view is undefined, so this check has to come first.
    if (displayForm.empty())
        throw EQvError("A word needs its display form.");
    append(normalized, static_cast<unsigned char>(displayForm.back()),
           std::string(displayForm.substr(0, MaxDisplayChars)));
}

void TStrListLen::AddWord(std::string_view normalized, std::optional<std::string_view> displayText,
                          unsigned char score)
{
    std::optional<std::string> display;
    if (displayText) {
        display = std::string(displayText->substr(0, MaxDisplayChars - 1));
        *display += static_cast<char>(score);
    }
    append(normalized, score, std::move(display));
}

void TStrListLen::append(std::string_view normalized, unsigned char score,
                         std::optional<std::string> display)
{
    // The copy below takes normalized.size() bytes, so a longer word would run into the score byte
    // and the next record.
    if (static_cast<int>(normalized.size()) != wordLength_)
        throw EQvError("A word of " + std::to_string(normalized.size()) +
                       " letters does not belong in a list of " + std::to_string(wordLength_) +
                       "-letter words.");
    // RemoveDuplicates and MergeFrom leave the capacity equal to the count, so the first append
    // after them takes this branch.
    if (Count() == capacity_) {
        capacity_ += growBy_;
        buffer_.resize(static_cast<size_t>(capacity_) * RecordSize());
    }
    // The records in use are always those at positions 0 to Count() - 1.
    const int record = Count();
    unsigned char *target = buffer_.data() + static_cast<size_t>(record) * RecordSize();
    std::memcpy(target, normalized.data(), normalized.size());
    target[wordLength_] = score;
    entries_.push_back({record, std::move(display)});
}

// Takes record positions, not entry indexes. The score byte is left out, so one word with two
// scores compares equal.
int TStrListLen::compareRecords(int a, int b) const
{
    const unsigned char *x = buffer_.data() + static_cast<size_t>(a) * RecordSize();
    const unsigned char *y = buffer_.data() + static_cast<size_t>(b) * RecordSize();
    for (int i = 0; i < wordLength_; ++i)
        if (x[i] != y[i])
            return x[i] - y[i];
    return 0;
}

void TStrListLen::Sort()
{
    if (Count() < 2)
        return;
    // Stability matters to RemoveDuplicates, which keeps the earliest of equal words that share
    // the top score.
    std::stable_sort(entries_.begin(), entries_.end(), [this](const Entry &a, const Entry &b) {
        return compareRecords(a.record, b.record) < 0;
    });
}

void TStrListLen::RemoveDuplicates(bool shuffle, const TRandomBelow &random)
{
    const size_t scoreAt = wordLength_;
    int kept = 0;
    int groupStart = 0;
    int groupLetter = -1;
    for (int i = 0; i < Count(); ++i) {
        Entry &entry = entries_[i];
        // With scores 40, 70, 70 for one word, the first 70 replaces the 40 and the second is
        // dropped because it is not higher. The last kept entry is still unshuffled here, since
        // its group is shuffled only once a new first letter turns up.
        if (kept > 0 && compareRecords(entry.record, entries_[kept - 1].record) == 0) {
            if (Word(i)[scoreAt] > Word(kept - 1)[scoreAt])
                entries_[kept - 1] = std::move(entry);
            continue;
        }
        // With no letters, byte 0 would be the score, so a constant stands in for the letter.
        const int letter = wordLength_ > 0 ? Word(i)[0] : 0;
        if (letter != groupLetter) {
            if (shuffle)
                shuffleGroup(groupStart, kept - groupStart, random);
            groupStart = kept;
            groupLetter = letter;
        }
        // Skips moving an entry onto itself, which could lose its display string.
        if (kept != i)
            entries_[kept] = std::move(entry);
        ++kept;
    }
    entries_.resize(kept);
    // No change of letter follows the last group, so it is shuffled here.
    if (shuffle)
        shuffleGroup(groupStart, kept - groupStart, random);
    repack();
}

// Swaps each position with a random one of the whole group. An empty random function leaves the
// order alone.
void TStrListLen::shuffleGroup(int start, int count, const TRandomBelow &random)
{
    if (count < 1 || !random)
        return;
    for (int k = start; k < start + count; ++k)
        std::swap(entries_[k], entries_[start + static_cast<int>(random(count))]);
}

// Copies into a second buffer because moving records in place could overwrite one that is still to
// be copied. Records no entry refers to are dropped.
void TStrListLen::repack()
{
    std::vector<unsigned char> packed(entries_.size() * RecordSize());
    for (size_t i = 0; i < entries_.size(); ++i) {
        std::memcpy(packed.data() + i * RecordSize(),
                    buffer_.data() + static_cast<size_t>(entries_[i].record) * RecordSize(),
                    RecordSize());
        entries_[i].record = static_cast<int>(i);
    }
    buffer_ = std::move(packed);
    entries_.shrink_to_fit();
    capacity_ = Count();
}

void TStrListLen::MergeFrom(TStrListLen *other, int scoreOffset)
{
    if (!other || other->Count() == 0)
        return;
    if (other->wordLength_ != wordLength_)
        throw EQvError("Only lists of words of one length can be merged.");

    // Records are gathered into a new buffer in merged order as the walk goes.
    std::vector<unsigned char> merged;
    std::vector<Entry> entries;
    merged.reserve(static_cast<size_t>(Count() + other->Count()) * RecordSize());
    entries.reserve(Count() + other->Count());
    const auto take = [&](const unsigned char *record, std::optional<std::string> display,
                          int offset) {
        const size_t at = merged.size();
        merged.insert(merged.end(), record, record + RecordSize());
        // The sum wraps at 256: a score of 250 with an offset of 10 becomes 4.
        merged[at + wordLength_] = static_cast<unsigned char>(merged[at + wordLength_] + offset);
        entries.push_back({static_cast<int>(entries.size()), std::move(display)});
    };

    int mine = 0;
    int theirs = 0;
    while (mine < Count() && theirs < other->Count()) {
        // memcmp compares unsigned bytes, the same order Sort uses, and stops before the score
        // byte.
        const int order = std::memcmp(Word(mine), other->Word(theirs), wordLength_);
        if (order < 0) {
            take(Word(mine), std::move(entries_[mine].display), 0);
            ++mine;
            continue;
        }
        take(other->Word(theirs), std::move(other->entries_[theirs].display), scoreOffset);
        // A moved-from optional still counts as holding a value; the reset makes DisplayForm
        // return null for it.
        other->entries_[theirs].display.reset();
        ++theirs;
        // Skips one equal word of this list. If the word stood here twice, the second copy would
        // stay, so duplicates should be removed beforehand.
        if (order == 0)
            ++mine;
    }
    for (; mine < Count(); ++mine)
        take(Word(mine), std::move(entries_[mine].display), 0);
    for (; theirs < other->Count(); ++theirs) {
        take(other->Word(theirs), std::move(other->entries_[theirs].display), scoreOffset);
        other->entries_[theirs].display.reset();
    }
    // take reads through pointers into the old buffer, so it is replaced only after the walk.
    buffer_ = std::move(merged);
    entries_ = std::move(entries);
    capacity_ = Count();
}

// Compares addresses, not letters, so a copy of a word's bytes finds nothing. The search is
// linear.
std::string TStrListLen::GetWordForm(const unsigned char *word) const
{
    for (int i = 0; i < Count(); ++i)
        if (Word(i) == word) {
            const auto &display = entries_[i].display;
            return display ? display->substr(0, display->size() - 1) : std::string();
        }
    return {};
}

TSList::TSList(int initialCapacity, int growBy)
    : growBy_(std::max(growBy, 1)), items_(std::max(initialCapacity, 0))
{
}

void TSList::Add(const std::string *key, const std::string *data)
{
    Grow();
    items_[count_ - 1] = {key, data};
}

// The room is the size of items_, and count_ says how much of it is used. Add relies on the new
// pair being at count_ - 1.
void TSList::Grow()
{
    if (count_ == Capacity())
        items_.resize(items_.size() + growBy_);
    ++count_;
}

int TSList::Trim()
{
    items_.resize(count_);
    items_.shrink_to_fit();
    return count_;
}

void TStrList::Add(const std::string *key, const std::string *data)
{
    // A deque does not move its elements when it grows at the end, so the addresses already stored
    // in the pairs stay valid. A vector would break them.
    const std::string *keyCopy = key ? &copies_.emplace_back(*key) : nullptr;
    const std::string *dataCopy = data ? &copies_.emplace_back(*data) : nullptr;
    TSList::Add(keyCopy, dataCopy);
}
