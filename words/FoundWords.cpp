/*
 * Words go into one shared text, each followed by a newline, while an entry records its start,
 * length and score. Truncating relies on entries being in text order; reordering moves entries
 * alone.
 */
#include "words/FoundWords.h"

#include <limits>
#include <stdexcept>

void TFoundWords::clear()
{
    text_.clear();
    entries_.clear();
}

char *TFoundWords::TextRoom(size_t bytes)
{
    // Subtracting from the limit, which the text never exceeds, cannot wrap around as a sum could.
    if (bytes > TextLimit - text_.size())
        throw std::length_error("The words found take more than 4 GB");
    return text_.Extend(bytes);
}

void TFoundWords::Add(std::string_view word, uint8_t score)
{
    if (word.size() > std::numeric_limits<uint16_t>::max())
        throw std::length_error("A word found is too long");
    // Taken before the text grows: "cat" added at 10 has length 3, and the next word starts at 14.
    const auto start = static_cast<uint32_t>(text_.size());
    char *line = TextRoom(word.size() + 1);
    std::memcpy(line, word.data(), word.size());
    line[word.size()] = '\n';
    entries_.push_back({start, static_cast<uint16_t>(word.size()), score});
}

void TFoundWords::Truncate(size_t count)
{
    if (count >= size())
        return;
    text_.Shrink(text_.size() - entries_[count].start);
    entries_.Shrink(size() - count);
}

void TFoundWords::Append(TFoundWords &other)
{
    if (other.empty()) {
        other.clear();
        return;
    }
    // The other list's starts count from its own text: with 10 characters here, its start 4
    // becomes 14.
    const auto base = static_cast<uint32_t>(text_.size());
    std::memcpy(TextRoom(other.text_.size()), other.text_.data(), other.text_.size());
    TEntry *entries = entries_.Extend(other.size());
    for (size_t i = 0; i < other.size(); ++i) {
        entries[i] = other.entries_[i];
        entries[i].start += base;
    }
    other.clear();
}

void TFoundWords::Reorder(const TLargeBuffer<uint32_t> &order)
{
    if (order.size() != size())
        throw std::invalid_argument("Reorder needs every word once");
    // Reordering in place would overwrite entries still to be read.
    TLargeBuffer<TEntry> entries;
    TEntry *reordered = entries.Extend(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        reordered[k] = entries_[order[k]];
    entries_ = std::move(entries);
}
