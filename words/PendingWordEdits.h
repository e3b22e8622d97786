#pragma once

#include <string>
#include <vector>

/// The word edits of one list not yet saved: scored words (the word followed by its score byte)
/// added and removed. Recording an addition takes back an equal pending removal instead, and the
/// other way round, so a word edited and edited back leaves nothing pending. Both sets are kept
/// in the order of CompareScoredWords and may hold a word twice.
class TPendingWordEdits
{
public:
    void RecordAddition(const std::string &scoredWord);
    void RecordRemoval(const std::string &scoredWord);
    void Clear();
    bool Empty() const { return additions_.empty() && removals_.empty(); }
    const std::vector<std::string> &Additions() const { return additions_; }
    const std::vector<std::string> &Removals() const { return removals_; }

private:
    std::vector<std::string> additions_;
    std::vector<std::string> removals_;
};
