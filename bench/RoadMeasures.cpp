/*
 * Turns a word list into a score table and boils a series of figures down to its median or
 * maximum, with 0 for an empty series.
 */
#include "bench/RoadMeasures.h"

#include "words/SList.h"
#include "words/WordList.h"

#include <algorithm>
#include <memory>

std::map<std::string, int> ListScores(TWordList &list)
{
    std::map<std::string, int> scores;
    for (int letters = 2; letters <= LongestRoadEntry; ++letters) {
        std::unique_ptr<TStrListLen> words;
        list.LoadLengthList(letters, 0, words);
        for (int i = 0; words && i < words->Count(); ++i) {
            // The score byte follows the letters, at word[3] for a word of three; it is read as
            // unsigned so that 200 does not turn negative.
            const auto *word = reinterpret_cast<const char *>(words->Word(i));
            // A word the list holds twice (as "ok" and "OK") keeps its higher score, as the
            // fill's candidate lists keep it.
            int &score = scores.try_emplace(std::string(word, letters), 0).first->second;
            score = std::max(score, static_cast<int>(static_cast<unsigned char>(word[letters])));
        }
    }
    return scores;
}

// Sorts its own copy; 9, 1, 4, 2 gives (2 + 4) / 2 = 3.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Largest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}
