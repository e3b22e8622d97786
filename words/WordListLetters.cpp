/*
 * Strips or counts characters by the one test IsIgnoredChar, so a stripped word is as long as its
 * letter count.
 */
#include "words/WordListLetters.h"

std::string StripIgnored(std::string_view word)
{
    std::string stripped;
    stripped.reserve(word.size());
    for (const char c : word)
        if (!IsIgnoredChar(static_cast<unsigned char>(c)))
            stripped += c;
    return stripped;
}

int CountLetters(std::string_view word)
{
    int letters = 0;
    for (const char c : word)
        if (!IsIgnoredChar(static_cast<unsigned char>(c)))
            ++letters;
    return letters;
}

// The empty check keeps size() - 1 from wrapping around.
int CountScoredLetters(std::string_view scoredWord)
{
    return scoredWord.empty() ? 0 : CountLetters(scoredWord.substr(0, scoredWord.size() - 1));
}
