#pragma once

#include "words/WordListMerge.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class TWordList;

// The bulk edits of the word-list manager: making, renaming and filling lists, changing scores,
// case and punctuation, and filtered copies. Every change of words goes through the list's own
// rebuild, so a failure or a cancel leaves the list as it was.

/// A list name the user typed, without surrounding blanks. A name that is empty, "." or "..",
/// or holds a path separator, a control character or one of : * ? " < > | is refused with
/// ECaptionedError "Invalid list name: %s" (caption "Word Lists"): names become file names in
/// the list folders and nothing else.
std::string CheckListName(const std::string &typed);

/// The file of a main list in the word-list folder.
std::string WordListFile(const std::string &folder, const std::string &name);
/// The file of a theme list in the theme-lists folder.
std::string ThemeListFile(const std::string &folder, const std::string &name);
/// A theme list, or a text file of words for one, is read whole only up to this size: far
/// beyond any list of theme words.
constexpr int64_t MaxThemeListBytes = 16 * 1024 * 1024;
/// Whether the folder holds a file of that name in any letter case.
bool FileExistsInAnyCase(const std::string &folder, const std::string &fileName);

/// Writes a new list holding no words in the word-list folder: its letter map upper-cases
/// letters in the character set, its description is empty. Refused with ECaptionedError "A word
/// list named %s already exists." when a list of that name exists in any letter case.
void CreateNamedWordList(const std::string &folder, const std::string &name, int charset);
/// Renames a main list's file, refused in the same way when the new name is taken.
void RenameWordListFile(const std::string &folder, const std::string &oldName,
                        const std::string &newName);

/// How a text file of words is encoded.
enum class TTextEncoding
{
    Windows, ///< 8-bit text in the list's character set
    Utf8
};

/// How a text file of words the user gave without saying reads best: as UTF-8 when it is
/// well-formed UTF-8 holding some character beyond ASCII, else as 8-bit text.
TTextEncoding GuessTextEncoding(const std::string &text);
/// The words of a text of one word per line, as a list stores them: each line cleaned as a
/// word-list entry; UTF-8 text converted into the character set (a character it lacks becomes
/// its nearest one, else "?"); lines without letters or with more than 50 left out.
std::vector<std::string> ReadTextWords(const std::string &text, TTextEncoding encoding,
                                       int charset);
/// The words of a scored text list: lines of a word, then ";" or a tab and its score, as the
/// exports write them. A line whose last ";" or tab is followed by no number takes defaultScore;
/// scores are kept within 0 to 100.
TScoredWords ReadScoredTextWords(const std::string &text, int defaultScore);
/// The words, each followed by its score byte, as the rebuilds take them.
std::vector<std::string> ScoredStrings(const TScoredWords &words);
/// Every word of the list with its exact score (0 kept as 0).
TScoredWords AllListWords(TWordList &list);

/// The "Change Scores" choices for words that are added to a list.
struct TAddScores
{
    /// The score of words not yet in the list.
    int Score = 50;
    /// Words already in the list: true takes EqualTo, false adds ChangeBy to their score.
    bool SetEqual = true;
    int ChangeBy = 0;
    int EqualTo = 50;
    /// Only words already in the list change.
    bool AdjustOnly = false;
};
/// Adds plain words to the list with those choices; caption names the source in the progress.
void AddWordsWithScores(TWordList &list, const std::vector<std::string> &words,
                        const TAddScores &scores, const std::string &caption);

/// "Change Wordlist Scores".
struct TScoreChange
{
    enum class TKind
    {
        SetAll,   ///< every score becomes ToScore
        ChangeBy, ///< ByScore is added, the result kept within 0 to 100
        ScoresOf  ///< words scoring exactly OfValue get ToValue
    };
    TKind Kind = TKind::ChangeBy;
    int ToScore = 50;
    int ByScore = 0;
    int OfValue = 50;
    int ToValue = 50;
};
int ChangedScore(const TScoreChange &change, int score);
/// Rescores the list; returns how many words changed.
int ChangeListScores(TWordList &list, const TScoreChange &change);

/// "Change case/formats".
struct TFormatChange
{
    enum class TCase
    {
        NoChange,
        Lower,
        Upper,
        FirstUpper,
        InitialCaps,
        MapToEquivalent
    };
    TCase Case = TCase::NoChange;
    /// A word whose letters match a word of this list (through this list's letter map) takes
    /// that word's characters; other words get the case change and punctuation removal.
    TWordList *FormatsFrom = nullptr;
    /// Blanks, hyphens, apostrophes and the other separators go.
    bool RemovePunctuation = false;
    /// Of words whose letters match but whose characters differ, one stays: the one with the
    /// most lower-case (PreferLower) or upper-case letters; it takes the highest score of them.
    bool RemoveDuplicates = false;
    bool PreferLower = true;
};
/// Changes the list's words; words that become equal keep the highest score. Returns how many
/// words were changed or removed.
int ChangeListFormats(TWordList &list, const TFormatChange &change);

/// "Create copy or filter word list": which words of a list go into the copy, and how.
struct TListFilter
{
    /// Only words in which this regular expression (case sensitive) finds a match.
    std::string Pattern;
    bool UsePattern = false;
    /// Each match of ReplaceIn becomes ReplaceWith, where $1, $2 ... stand for its groups.
    std::string ReplaceIn;
    std::string ReplaceWith;
    bool UseReplace = false;
    /// Only words also in this list (or, with NotIn, only words not in it); with Equivalent
    /// words are compared through the letter maps.
    TWordList *AlsoIn = nullptr;
    bool Equivalent = false;
    bool NotIn = false;
    /// Only words with one of these scores / letter counts; empty sets leave all in.
    std::set<int> Scores;
    std::set<int> Lengths;
};
/// The words of the list that pass the filter, changed as it says, with their scores; words
/// that become equal keep the highest score, and words left without letters or with more than
/// 50 are dropped. Throws ERegexError for an expression the engine refuses.
TScoredWords FilterListWords(TWordList &list, const TListFilter &filter);
/// Writes a new list of the filtered words in the word-list folder, with the source list's
/// character set, letter map and description. Refused like CreateNamedWordList when the name
/// is taken.
void CopyFilteredList(TWordList &list, const std::string &folder, const std::string &name,
                      const TListFilter &filter);
