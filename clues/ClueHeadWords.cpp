/*
 * Walks the text line by line, comparing each answer only with the one last taken, so no set of
 * seen words is needed.
 */
#include "clues/ClueHeadWords.h"

#include "clues/ClueLine.h"
#include "common/TextUtils.h"

std::vector<std::string> ClueDatabaseHeadWords(const std::string &text)
{
    std::vector<std::string> words;
    std::string last;
    for (const std::string &line : SplitTextLines(text)) {
        if (line.empty())
            continue;
        std::string word = FirstCsvField(line);
        if (!word.empty() && word != last) {
            // Copied before the move below, which gives up the word's text.
            last = word;
            words.push_back(std::move(word));
        }
    }
    return words;
}
