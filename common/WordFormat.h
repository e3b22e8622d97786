#pragma once

#include <cstddef>
#include <string>

/// The byte that stands inside letters and words for a letter not yet filled in; shown as "?".
constexpr char UnfilledLetterCode = '\x07';

/// The word-length format of an answer, such as 3,4-5 for ONE WORD-STYLE: letters are counted,
/// a blank gives ",", a hyphen "-"; the marks ! ' . ? are neither counted nor split.
std::string MakeWordFormat(const std::string &answer);

/// What ApplyWordFormat made, and whether the format's lengths failed to add up to the answer.
struct TWordFormatResult
{
    std::string Text;
    bool WordFormatFailed = false;
};

/// Shows where the format puts the answer's blanks (",") and other separators. Mismatched lengths
/// never stop the work: the caller learns of them from WordFormatFailed, and tells the user if
/// it will; with emptyOnError a mismatch gives the empty text.
TWordFormatResult ApplyWordFormat(const std::string &answer, const std::string &format,
                                  bool emptyOnError);

/// A copy with every unfilled-letter code as "?", then upper-cased in the word's character set
/// when any was replaced; a word without the code is returned unchanged.
std::string WildcardsToQuestionMarks(const std::string &word, int charset);
/// A copy with every "?" as the unfilled-letter code.
std::string QuestionMarksToWildcards(const std::string &word);
/// The number of unfilled-letter codes in the word.
int CountUnknownLetters(const std::string &word);
/// True when the word holds an unfilled-letter code.
bool HasUnknownLetters(const std::string &word);

/// Every byte from 128 to 255 as \'hh with lower-case hex digits; other bytes unchanged.
std::string EscapeRtfHighChars(const std::string &text);
/// A copy without tab, blank, ! ' , - . ? and _.
std::string StripWordPunctuation(const std::string &word);
/// The characters without blanks, apostrophes, hyphens and underscores, a-z as A-Z.
std::string PackWordUpper(const char *characters, size_t length);
/// The entry as word lists and clue databases store it: control characters and ! " , . : ; ?
/// dropped, no blanks at either end, at most 255 characters.
std::string CleanWordEntry(const std::string &entry);
