#pragma once

#include <string>
#include <string_view>

/// Space, hyphen and apostrophe are stored in words but do not count as letters; every other
/// byte value is a letter.
constexpr bool IsIgnoredChar(unsigned char c)
{
    return c == ' ' || c == '-' || c == '\'';
}

/// The word without its ignored characters (no letter mapping).
std::string StripIgnored(std::string_view word);
/// The number of the word's characters that are not ignored.
int CountLetters(std::string_view word);
/// CountLetters of a scored word: its last character, the score, does not count.
int CountScoredLetters(std::string_view scoredWord);
