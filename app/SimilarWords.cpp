#include "app/SimilarWords.h"

#include "common/Charsets.h"
#include "words/WordListLetters.h"

#include <algorithm>
#include <map>

namespace {

constexpr size_t ShortestRun = 3;

/// A run of letters of one word: the run and the word's place.
using TKeyEntry = std::pair<std::string, size_t>;

void addKeys(const std::string &word, size_t index, std::vector<TKeyEntry> &keys)
{
    const size_t n = word.size();
    if (n < 2)
        return;
    keys.emplace_back(word, index);
    for (size_t length = ShortestRun; length < n; ++length)
        for (size_t at = 0; at + length <= n; ++at)
            keys.emplace_back(word.substr(at, length), index);
}

} // namespace

std::vector<TSimilarGroup> FindSimilarWords(const std::vector<std::string> &words, int charset)
{
    std::vector<std::string> usable;
    for (const std::string &word : words)
        if (word.find('?') == std::string::npos)
            usable.push_back(MapStringForCharset(StripIgnored(word), charset, LCMAP_UPPERCASE));
    std::vector<TKeyEntry> keys;
    for (size_t i = 0; i < usable.size(); ++i)
        addKeys(usable[i], i, keys);
    std::sort(keys.begin(), keys.end());
    // Each line once, with the longest run that makes it.
    std::map<std::string, std::string> lines;
    for (size_t first = 0; first < keys.size();) {
        size_t end = first + 1;
        std::string text = usable[keys[first].second];
        for (; end < keys.size() && keys[end].first == keys[first].first; ++end)
            if (keys[end].second != keys[end - 1].second)
                text += " / " + usable[keys[end].second];
        std::string &key = lines[text];
        if (text.find('/') != std::string::npos && keys[first].first.size() > key.size())
            key = keys[first].first;
        first = end;
    }
    std::vector<TSimilarGroup> groups;
    for (const auto &[text, key] : lines)
        if (!key.empty())
            groups.push_back({text, key});
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto &a, const auto &b) { return a.Key.size() > b.Key.size(); });
    return groups;
}
