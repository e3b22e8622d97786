#pragma once

#include "words/PaddedWords.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

/// Words kept together, in the order added: the stored words (separators included, not mapped)
/// in one text, each followed by "\n", with their scores; the words whose candidates wait in an
/// expression's batch.
class TWordPiece
{
public:
    TWordPiece() { Clear(); }

    const uint8_t *Scores() const { return scores_.data(); }
    /// A word, itself padded: the room kept behind each word covers the padding.
    std::string_view Word(size_t i) const
    {
        return {text_.data() + starts_[i], starts_[i + 1] - starts_[i] - 1};
    }

    void Clear()
    {
        used_ = 0;
        count_ = 0;
    }
    /// Adds a padded word (see PaddedWords.h): a short one is copied in one move.
    void AddPadded(const uint8_t *word, size_t length, uint8_t score)
    {
        Reserve(length + 1 + WordPadding, 1);
        if (length <= WordPadding)
            std::memcpy(text_.data() + used_, word, WordPadding);
        else
            std::memcpy(text_.data() + used_, word, length);
        used_ += length;
        text_[used_++] = '\n';
        starts_[++count_] = static_cast<uint32_t>(used_);
        scores_[count_ - 1] = score;
    }

private:
    /// Room for textBytes more bytes of text and words more words.
    void Reserve(size_t textBytes, size_t words)
    {
        if (text_.size() - used_ < textBytes || scores_.size() - count_ < words)
            Grow(textBytes, words);
    }
    void Grow(size_t textBytes, size_t words);

    /// The arrays only grow; the counts say how much of them is used.
    std::vector<char> text_;
    size_t used_ = 0;
    std::vector<uint32_t> starts_ = std::vector<uint32_t>(1, 0);
    std::vector<uint8_t> scores_;
    size_t count_ = 0;
};
