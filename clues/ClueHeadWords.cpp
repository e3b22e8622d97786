#include "clues/ClueHeadWords.h"

#include "clues/ClueLine.h"

#include <string_view>

std::vector<std::string> ClueDatabaseHeadWords(const std::string &text)
{
    std::vector<std::string> words;
    std::string last;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        std::string word = FirstCsvField(line);
        if (!word.empty() && word != last) {
            last = word;
            words.push_back(std::move(word));
        }
    }
    return words;
}
