#pragma once

#include "words/WordList.h"

#include <map>
#include <string>
#include <vector>

namespace app_test {

/// Writes a word-list file of the words as written with their scores; its letter map
/// upper-cases a to z.
inline void WriteWordList(const std::string &path, const std::map<std::string, int> &words)
{
    TLetterMap map;
    for (int c = 0; c < 256; ++c)
        map[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    CreateEmptyWordList(path, 0, map, "test list");
    TWordList list(path);
    std::vector<std::string> scored;
    for (const auto &[word, score] : words)
        scored.push_back(word + static_cast<char>(score));
    list.UpdateWords(scored, {}, {.Quiet = true});
}

} // namespace app_test
