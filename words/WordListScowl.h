#pragma once

#include <set>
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
/// Words of english-words.*, and words of both variant lists, get the base itself. A word found
/// only in american-words.* or only in british-words.* carries its spelling in its score
/// (VarietyScores): flags 1 or 2, and 4 in either case, since Canadian spelling takes words of
/// both.
/// Words that are offensive (compared without regard to the case of ASCII letters) score 0, so
/// that no fill with a minimum score takes them.
std::vector<std::string> ReadScowlWords(const std::string &scowlFolder,
                                        const std::set<std::string> &offensive = {});

/// The words of a blacklist file, one a line, in lower case. Throws EQvError when it cannot be
/// read.
std::set<std::string> ReadOffensiveWords(const std::string &blacklistFile);

/// The blacklist the program ships: the words of a maintained list of offensive words, less
/// those of innocentFile (everyday words, such as "kumquat" or "welfare", that such a list marks
/// for a slang sense), and every word of ourFile. Each file holds one word a line. Throws
/// EQvError when a file cannot be read.
std::set<std::string> ShippedBlacklist(const std::string &maintainedFile,
                                       const std::string &innocentFile, const std::string &ourFile);

/// Writes a new word list of the SCOWL words, through the list engine's own rebuild, scored for
/// American English: the variety the program starts with unless the installer records another,
/// so that a first start of that variety leaves the list as it was made.
void MakeScowlWordList(const std::string &scowlFolder, const std::string &listPath,
                       const std::set<std::string> &offensive = {});
