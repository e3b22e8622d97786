#pragma once

#include "common/WordFormat.h"
#include "fill/FillGridImage.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

/// An independent brute-force filler for small grids: it finds the incomplete words connected to
/// the cursor's word through empty squares and tries every word of the right length in every
/// one of them, most constrained first. Only the rules are shared with the filler: every slot a
/// listed word passing the minimum score, no word twice, complete words of the grid not used
/// again.
class FillOracle
{
public:
    FillOracle(const TFillGridImage &image, const std::map<std::string, int> &words, int minScore)
        : image_(image)
    {
        for (const auto &[word, score] : words)
            if (score >= minScore)
                byLength_[static_cast<int>(word.size())].push_back(word);
        findSlots();
    }

    /// Whether the grid has an incomplete word at the cursor at all.
    bool HasStart() const { return !slots_.empty(); }
    /// The squares of each incomplete word connected to the cursor's word.
    const std::vector<std::vector<int>> &Slots() const { return slots_; }
    /// The complete words of the grid, which no slot may take.
    const std::set<std::string> &CompleteWords() const { return completeWords_; }
    /// The words passing the minimum score.
    std::vector<std::string> Words() const
    {
        std::vector<std::string> all;
        for (const auto &[length, words] : byLength_)
            all.insert(all.end(), words.begin(), words.end());
        return all;
    }

    /// Calls found(letters) for each fill (letters of every square) until it returns false or
    /// limit fills were found; returns how many.
    int Enumerate(int limit, const std::function<bool(const std::string &)> &found)
    {
        letters_.clear();
        for (const auto &cell : image_.Cells)
            letters_ += cell.Letter;
        count_ = 0;
        stopped_ = false;
        limit_ = limit;
        found_ = found;
        std::vector<bool> done(slots_.size(), false);
        search(done, 0);
        return count_;
    }

    /// Whether the letters fill every slot with a listed word, none twice, none a complete
    /// word of the grid.
    bool IsValidFill(const std::string &letters) const
    {
        std::set<std::string> used = completeWords_;
        for (const auto &slot : slots_) {
            std::string word;
            for (const int cell : slot)
                word += letters[cell];
            const auto &list = byLength_.count(static_cast<int>(word.size()))
                                   ? byLength_.at(static_cast<int>(word.size()))
                                   : empty_;
            if (std::find(list.begin(), list.end(), word) == list.end() ||
                !used.insert(word).second)
                return false;
        }
        for (size_t i = 0; i < letters.size(); ++i)
            if (image_.Cells[i].IsLetter && image_.Cells[i].Letter != UnfilledLetterCode &&
                letters[i] != image_.Cells[i].Letter)
                return false;
        return true;
    }

private:
    std::vector<int> cellsOf(int x, int y, TWordDirection d) const
    {
        return image_.WordCells({x, y}, d);
    }

    bool incomplete(const std::vector<int> &cells) const
    {
        return std::any_of(cells.begin(), cells.end(),
                           [&](int c) { return image_.Cells[c].Letter == UnfilledLetterCode; });
    }

    void findSlots()
    {
        std::vector<std::vector<int>> all;
        for (int y = 1; y <= image_.Height; ++y)
            for (int x = 1; x <= image_.Width; ++x)
                for (const TWordDirection d : {wdAcross, wdDown})
                    if (image_.Cell(x, y).IsLetter && image_.StartsWord(x, y, d)) {
                        auto cells = cellsOf(x, y, d);
                        if (incomplete(cells)) {
                            all.push_back(cells);
                        } else {
                            std::string word;
                            for (const int c : cells)
                                word += image_.Cells[c].Letter;
                            completeWords_.insert(word);
                        }
                    }
        // The component of the cursor's word, joined through empty squares.
        int start = -1;
        for (const TWordDirection d : {image_.Direction, OtherDirection(image_.Direction)}) {
            const auto cells = cellsOf(image_.FindWordStart(image_.Cursor, d).X,
                                       image_.FindWordStart(image_.Cursor, d).Y, d);
            for (size_t i = 0; i < all.size() && start < 0; ++i)
                if (all[i] == cells && cells.size() >= 2)
                    start = static_cast<int>(i);
            if (start >= 0)
                break;
        }
        if (start < 0)
            return;
        std::vector<bool> in(all.size(), false);
        std::vector<int> stack{start};
        in[start] = true;
        while (!stack.empty()) {
            const int s = stack.back();
            stack.pop_back();
            slots_.push_back(all[s]);
            for (size_t t = 0; t < all.size(); ++t) {
                if (in[t])
                    continue;
                for (const int c : all[s])
                    if (image_.Cells[c].Letter == UnfilledLetterCode &&
                        std::find(all[t].begin(), all[t].end(), c) != all[t].end()) {
                        in[t] = true;
                        stack.push_back(static_cast<int>(t));
                        break;
                    }
            }
        }
    }

    bool fits(const std::string &word, const std::vector<int> &slot) const
    {
        for (size_t p = 0; p < slot.size(); ++p) {
            const char c = letters_[slot[p]];
            if (c != UnfilledLetterCode && c != word[p])
                return false;
        }
        return true;
    }

    void search(std::vector<bool> &done, int placed)
    {
        if (count_ >= limit_ || stopped_)
            return;
        if (placed == static_cast<int>(slots_.size())) {
            ++count_;
            if (!found_(letters_))
                stopped_ = true;
            return;
        }
        // The open slot with the fewest fitting words. The words are pointed to, not copied: the
        // sanitized tests spend most of their time in this search.
        int best = -1;
        std::vector<const std::string *> bestWords;
        for (size_t s = 0; s < slots_.size(); ++s) {
            if (done[s])
                continue;
            std::vector<const std::string *> fitting;
            const auto it = byLength_.find(static_cast<int>(slots_[s].size()));
            if (it != byLength_.end())
                for (const auto &word : it->second)
                    if (fits(word, slots_[s]) && !used_.count(word) && !completeWords_.count(word))
                        fitting.push_back(&word);
            if (fitting.empty())
                return;
            if (best < 0 || fitting.size() < bestWords.size()) {
                best = static_cast<int>(s);
                bestWords = std::move(fitting);
            }
        }
        done[best] = true;
        const std::string saved = letters_;
        for (const std::string *word : bestWords) {
            for (size_t p = 0; p < word->size(); ++p)
                letters_[slots_[best][p]] = (*word)[p];
            used_.insert(*word);
            search(done, placed + 1);
            used_.erase(*word);
            letters_ = saved;
            if (count_ >= limit_ || stopped_)
                break;
        }
        done[best] = false;
    }

    const TFillGridImage &image_;
    std::map<int, std::vector<std::string>> byLength_;
    std::vector<std::string> empty_;
    std::vector<std::vector<int>> slots_;
    std::set<std::string> completeWords_;
    std::set<std::string> used_;
    std::string letters_;
    int count_ = 0;
    int limit_ = 0;
    bool stopped_ = false;
    std::function<bool(const std::string &)> found_;
};
