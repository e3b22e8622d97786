/*
 * Keeps unsaved word edits in two sorted lists, additions and removals. Recording an edit first
 * looks in the opposite list for an exact match and takes one copy out; only when there is none
 * does the edit enter its own list.
 */
#include "words/PendingWordEdits.h"

#include "common/WordStringList.h"

#include <algorithm>

namespace {

bool scoredLess(const std::string &a, const std::string &b)
{
    return CompareScoredWords(a, b) < 0;
}

/// Takes an entry exactly equal (score included) out of the list; false when there is none.
bool takeOut(std::vector<std::string> &list, const std::string &scoredWord)
{
    // The binary search needs the order that insertSorted keeps. It narrows the range, and
    // comparing whole strings then decides.
    auto [first, last] = std::equal_range(list.begin(), list.end(), scoredWord, scoredLess);
    const auto found = std::find(first, last, scoredWord);
    if (found == last)
        return false;
    list.erase(found);
    return true;
}

void insertSorted(std::vector<std::string> &list, const std::string &scoredWord)
{
    // Goes in after its equals, so a repeated word is kept twice.
    list.insert(std::upper_bound(list.begin(), list.end(), scoredWord, scoredLess), scoredWord);
}

} // namespace

void TPendingWordEdits::RecordAddition(const std::string &scoredWord)
{
    if (!takeOut(removals_, scoredWord))
        insertSorted(additions_, scoredWord);
}

void TPendingWordEdits::RecordRemoval(const std::string &scoredWord)
{
    if (!takeOut(additions_, scoredWord))
        insertSorted(removals_, scoredWord);
}

void TPendingWordEdits::Clear()
{
    additions_.clear();
    removals_.clear();
}
