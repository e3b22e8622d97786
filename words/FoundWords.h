#pragma once

#include "common/LargeBuffer.h"
#include "words/PaddedWords.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

/// One word found by a search: as stored in the list, with its score (0 to 100). The word is a
/// view into the TFoundWords that holds it, valid until that changes.
struct TFoundWord
{
    std::string_view Word;
    int Score = 0;

    bool operator==(const TFoundWord &) const = default;
};

/// The words a search found, in the order they were added or put in. Their characters are kept
/// in one text, so that adding a word copies only its characters and a whole-list search makes
/// no string for every word; sorting moves only where each word is.
class TFoundWords
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TFoundWord;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TFoundWord;

        const_iterator() = default;
        const_iterator(const TFoundWords *words, size_t i) : words_(words), i_(i) {}
        TFoundWord operator*() const { return (*words_)[i_]; }
        const_iterator &operator++()
        {
            ++i_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++i_;
            return before;
        }
        difference_type operator-(const const_iterator &other) const
        {
            return static_cast<difference_type>(i_) - static_cast<difference_type>(other.i_);
        }
        bool operator==(const const_iterator &other) const { return i_ == other.i_; }

    private:
        const TFoundWords *words_ = nullptr;
        size_t i_ = 0;
    };

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    /// Empties the list and keeps its memory for the next search.
    void clear();
    TFoundWord operator[](size_t i) const
    {
        const TEntry &entry = entries_[i];
        return {std::string_view(text_.data() + entry.start, entry.length), entry.score};
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void Add(std::string_view word, uint8_t score);
    /// The same for a padded word (see PaddedWords.h): a short one is copied in one move, which
    /// a whole-list search does for every word.
    void AddPadded(const uint8_t *word, size_t length, uint8_t score)
    {
        if (length >= WordPadding || text_.size() > TextLimit - WordPadding) {
            Add(std::string_view(reinterpret_cast<const char *>(word), length), score);
            return;
        }
        const auto start = static_cast<uint32_t>(text_.size());
        char *line = text_.Extend(WordPadding);
        std::memcpy(line, word, WordPadding);
        line[length] = '\n';
        text_.Shrink(WordPadding - length - 1);
        entries_.push_back({start, static_cast<uint16_t>(length), score});
    }
    /// Keeps the first count words and lets go of those added after them; only while no
    /// Reorder has come between.
    void Truncate(size_t count);
    /// Moves the words of another list to the end of this one and empties it.
    void Append(TFoundWords &other);
    /// Puts the words in the given order, which names each of them once: word k becomes the
    /// word that was order[k].
    void Reorder(const TLargeBuffer<uint32_t> &order);

private:
    /// Where a word is in the text, and its score.
    struct TEntry
    {
        uint32_t start;
        uint16_t length;
        uint8_t score;
    };

    /// The text of one search is kept below 4 GB, so that a word's place fits its entry.
    static constexpr size_t TextLimit = UINT32_MAX;
    /// Makes room for bytes more characters.
    char *TextRoom(size_t bytes);

    TLargeBuffer<char> text_;
    TLargeBuffer<TEntry> entries_;
};
