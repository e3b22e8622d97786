#pragma once

#include <string>
#include <vector>

class TRegistry;

/// The pages of the vocabulary dialog, whichever of them a mode shows.
enum TVocabPage
{
    vpWords = 0,
    vpClues = 1,
    vpWordList = 2,
    vpVocabOptions = 3,
    vpWordSearchOptions = 4,
};

/// The choices of the vocabulary and word-search dialog that are kept under "Vocab Fill", in
/// the order of its pages.
struct TVocabFillSettings
{
    /// The page to open on: words, clues or word list (an options page opens the words page).
    TVocabPage Page = vpWords;
    bool SaveThemeChanges = false;
    bool SaveClueChanges = false;
    std::string WordList;
    int MinLength = 2;
    int MinScore = 5;
    /// "Surrounding Squares": 0 blocks, 1 voids.
    int SquareTypes = 0;
    /// "Allow adjacent parallel words": 0 always, 1 never, 2 not with word lists.
    int AllowAdjacent = 1;
    bool AvoidVocabSubWords = true;
    bool VocabCheckSubstrings = false;
    int VocabSubstringLength = 4;
    bool Diagonal = true;
    bool Backwards = false;
    bool AllowOverlaps = false;
    bool MustLink = false;
    bool AvoidWordSearchSubWords = true;
    bool WordSearchCheckSubstrings = false;
    int WordSearchSubstringLength = 4;
    int MaxWords = 100;
    bool CheckAccidental = true;
    bool BlacklistFromList = false;
    std::string AccidentalList;
    int MaxCheckScore = 10;
    /// UTF-8; written only when the user edited it.
    std::string Alphabet;
    bool AlphabetEdited = false;

    bool operator==(const TVocabFillSettings &) const = default;
};

/// The values of "Vocab Fill" under the open settings key; a missing key leaves the defaults,
/// and a damaged value from "Word placement" on leaves those that follow as they were.
void LoadVocabFillSettings(TRegistry &settingsKey, TVocabFillSettings &settings);
void SaveVocabFillSettings(TRegistry &settingsKey, const TVocabFillSettings &settings);

/// The words typed one a line: each line whose letters (without tab, blank and ! ' , - . ? _)
/// number 2 up to longest, sorted, each once.
std::vector<std::string> CollectVocabWords(const std::vector<std::string> &lines, int longest);

/// One row of the clue grid: the word and the clue, optionally followed by "\ " and a citation.
struct TClueRow
{
    std::string Word;
    std::string Clue;
};
/// The word-and-clue lines of the rows that have a word, sorted: the word, ",", the clue as a
/// CSV field and, with a citation, ",," and the citation as a CSV field.
std::vector<std::string> CollectClueLines(const std::vector<TClueRow> &rows);
/// Clue-database text (a line a record) as rows of the clue grid; the citation follows "\ ".
std::vector<TClueRow> ClueRowsFromDatabase(const std::string &text);

/// The fewest words a vocabulary puzzle or word search is built from.
constexpr int LeastVocabWords = 2;
/// A clue database larger than this is no list of vocabulary.
constexpr long long MaxVocabDatabaseBytes = 1000000;
/// Word lists this large are not offered to the word-search builder.
constexpr int MaxWordSearchListWords = 300000;

/// The letters of a hidden phrase as the squares take them: without blanks, hyphens and
/// apostrophes.
int HiddenPhraseLetterCount(const std::string &phrase);
