#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// One line of the similar-words check: words that share a run of letters, joined by " / ",
/// the longest run they share, and the entries whose words make the line, as places in the
/// list that was checked. A run found in a clue text has the key "CL:" and the clue's text,
/// and its line begins with "Clue: " and the answer of the clue's entry.
struct TSimilarGroup
{
    std::string Text;
    std::string Key;
    std::vector<size_t> Entries;
};

/// The groups of words that share a run of letters: two whole words of 2 or 3 letters, or a
/// run of at least 3 letters of longer ones. Words holding "?" (incomplete ones) are left out;
/// the others are compared without blanks, hyphens and apostrophes, in capitals of the
/// character set. Each line comes once, with the longest run that makes it; lines with longer
/// runs come first, and lines of one run length in text order.
std::vector<TSimilarGroup> FindSimilarWords(const std::vector<std::string> &words, int charset);

/// An entry of a grid for the similar-words check.
struct TSimilarEntry
{
    std::string Answer;   // as clue lists show it; one holding "?" is left out
    std::string Letters;  // the grid's letters of the entry, compared as they stand
    std::string ClueText; // the plain text of its clue when it has one of its own, unlinked
};

/// The similar-words check of a grid's entries: their letters share runs as above, and a clue
/// text that is another entry's answer, or a part longer than 5 characters of an answer of
/// several words, makes a line too. Without clues only the letters are compared.
std::vector<TSimilarGroup> FindSimilarEntries(const std::vector<TSimilarEntry> &entries,
                                              bool withClues, int charset);
