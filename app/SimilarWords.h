#pragma once

#include <string>
#include <vector>

/// One line of the similar-words check: words that share a run of letters, joined by " / ",
/// and the longest run they share.
struct TSimilarGroup
{
    std::string Text;
    std::string Key;
};

/// The groups of words that share a run of letters: two whole words of 2 or 3 letters, or a
/// run of at least 3 letters of longer ones. Words holding "?" (incomplete ones) are left out;
/// the others are compared without blanks, hyphens and apostrophes, in capitals of the
/// character set. Each line comes once, with the longest run that makes it; lines with longer
/// runs come first, and lines of one run length in text order.
std::vector<TSimilarGroup> FindSimilarWords(const std::vector<std::string> &words, int charset);
