#pragma once

#include <string>
#include <vector>

/// The words of Debian's SCOWL lists (/usr/share/dict/scowl), each followed by its score byte,
/// for the default word list.
///
/// Only the English lists are read: english-words.<size>, american-words.<size> and
/// british-words.<size>, sizes 10 to 95. Possessive forms ("cat's") are left out: they are not
/// entries a crossword uses, and their letters are those of the plural anyway.
///
/// Scores. A word's SCOWL size is the smallest size of any list that holds it; common words have
/// small sizes. The size gives a base score on the file's 0 to 100 scale:
///
///     size   10   20   35   40   50   55   60   70   80   95
///     base  100   90   70   60   50   40   30   20   10    0
///
/// A base is always a multiple of 10 and never 80, because at the first start the program rescores
/// the default list for the user's English variety (TWordList::ApplySpellingVariant): a score whose
/// last digit is 0 is valid for every variety, any other last digit d carries the variety flags
/// 10 - d (1 American, 2 British and Australasian, 4 Canadian), and a score of exactly 80 is
/// reserved. Words of english-words.* get the base itself. A word found only in the variant lists
/// gets flags 1 when it is in american-words.*, 2 when in british-words.*, and 4 in either case,
/// since Canadian spelling takes words of both; its score is then max(base, 10) - flags.
/// After the rescoring, sizes up to 55 score 50, sizes 60 and 70 score 25 and the rest 10; a
/// word of the other spelling scores 3 (or 2).
std::vector<std::string> ReadScowlWords(const std::string &scowlFolder);

/// Writes a new word list of the SCOWL words, through the list engine's own rebuild.
void MakeScowlWordList(const std::string &scowlFolder, const std::string &listPath);
