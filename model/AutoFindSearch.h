#pragma once

#include <string>
#include <vector>

class TWordList;
struct TAutoFindSlot;

/// What one AutoFind search lists: display forms in the order shown, and the word to select
/// first (-1: the first).
struct TAutoFindMatches
{
    std::vector<std::string> Words;
    int Best = -1;
};

/// The words of a list that fit the slot's pattern (empty squares any letter), sorted without
/// regard to case, at most cap of them. A list that cannot be read throws.
TAutoFindMatches FindSlotWords(const TWordList &list, const std::string &pattern,
                               const std::string &vowels, int cap);

/// Whether any word of the list fits the slot's pattern.
bool AnySlotWord(const TWordList &list, const std::string &pattern, const std::string &vowels);

/// The words of a list that fit the slot and leave every crossing fillable: a slot letter at a
/// still open square of an incomplete crossing word must be one for which the crossing word has
/// a completion in the default list. Words scored below minScore count in neither list. Each
/// word is rated by how many completions its letters leave the crossings; the list is sorted
/// and its best-rated word is to be selected. At most cap words are looked at.
TAutoFindMatches FindFillableSlotWords(TWordList &list, TWordList &defaultList,
                                       const TAutoFindSlot &slot, int minScore, int cap);
