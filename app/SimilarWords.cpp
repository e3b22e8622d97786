#include "app/SimilarWords.h"

#include "common/Charsets.h"
#include "common/TextUtils.h"
#include "words/WordListLetters.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

constexpr size_t ShortestRun = 3;
constexpr char ClueKeyPrefix[] = "CL:";
// A part of an answer of several words is looked for among the clues when it is longer.
constexpr size_t ShortestClueKeyPart = 5;

/// A word compared, with the place of its entry in the list checked.
struct TWordEntry
{
    std::string Word;
    size_t Source;
};

/// A run of letters (or a clue key) of one word: the run and the word's place.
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

bool isClueKey(const std::string &key)
{
    return key.rfind(ClueKeyPrefix, 0) == 0;
}

/// The line of the run of equal keys from first to end.
TSimilarGroup groupOfRun(const std::vector<TWordEntry> &words, const std::vector<TKeyEntry> &keys,
                         size_t first, size_t end)
{
    const TWordEntry &head = words[keys[first].second];
    TSimilarGroup group{(isClueKey(keys[first].first) ? "Clue: " : "") + head.Word,
                        keys[first].first,
                        {head.Source}};
    for (size_t i = first + 1; i < end; ++i)
        if (keys[i].second != keys[i - 1].second) {
            const TWordEntry &word = words[keys[i].second];
            group.Text += " / " + word.Word;
            group.Entries.push_back(word.Source);
        }
    return group;
}

std::vector<TSimilarGroup> groupRuns(const std::vector<TWordEntry> &words,
                                     std::vector<TKeyEntry> keys)
{
    std::sort(keys.begin(), keys.end());
    // Each line once, with the longest run that makes it.
    std::map<std::string, TSimilarGroup> lines;
    for (size_t first = 0; first < keys.size();) {
        size_t end = first + 1;
        while (end < keys.size() && keys[end].first == keys[first].first)
            ++end;
        TSimilarGroup group = groupOfRun(words, keys, first, end);
        if (group.Text.find('/') != std::string::npos) {
            TSimilarGroup &line = lines[group.Text];
            if (group.Key.size() > line.Key.size())
                line = std::move(group);
        }
        first = end;
    }
    std::vector<TSimilarGroup> groups;
    for (auto &entry : lines)
        groups.push_back(std::move(entry.second));
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto &a, const auto &b) { return a.Key.size() > b.Key.size(); });
    return groups;
}

/// The parts of an answer that end at a blank or hyphen, without ignored characters.
std::vector<std::string> partsBeforeBreaks(const std::string &answer)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = 0; at < answer.size(); ++at)
        if (answer[at] == ' ' || answer[at] == '-') {
            parts.push_back(StripIgnored(answer.substr(start, at - start)));
            start = at + 1;
        }
    return parts;
}

/// The clue keys: each clue's text keys its entry's answer; an answer that is a clue's whole
/// text, or whose part longer than 5 characters is, joins that clue's key.
void addClueKeys(const std::vector<TSimilarEntry> &entries, const std::vector<size_t> &usable,
                 int charset, std::vector<TWordEntry> &words, std::vector<TKeyEntry> &keys)
{
    std::vector<std::pair<std::string, size_t>> answers;
    std::set<std::string> clueKeys;
    for (const size_t source : usable) {
        const TSimilarEntry &entry = entries[source];
        const std::string answer = MapStringForCharset(entry.Answer, charset, LCMAP_UPPERCASE);
        words.push_back({answer, source});
        answers.emplace_back(answer, words.size() - 1);
        const std::string clue(TrimBlanksAndControls(entry.ClueText));
        if (clue.size() > 2) {
            keys.emplace_back(ClueKeyPrefix + MapStringForCharset(clue, charset, LCMAP_UPPERCASE),
                              words.size() - 1);
            clueKeys.insert(keys.back().first);
        }
    }
    for (const auto &[answer, index] : answers) {
        if (clueKeys.count(ClueKeyPrefix + answer))
            keys.emplace_back(ClueKeyPrefix + answer, index);
        for (const std::string &part : partsBeforeBreaks(answer)) {
            const std::string key = ClueKeyPrefix + part;
            if (key.size() > ShortestClueKeyPart && clueKeys.count(key))
                keys.emplace_back(key, index);
        }
    }
}

} // namespace

std::vector<TSimilarGroup> FindSimilarWords(const std::vector<std::string> &words, int charset)
{
    std::vector<TWordEntry> usable;
    std::vector<TKeyEntry> keys;
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i].find('?') == std::string::npos) {
            usable.push_back(
                {MapStringForCharset(StripIgnored(words[i]), charset, LCMAP_UPPERCASE), i});
            addKeys(usable.back().Word, usable.size() - 1, keys);
        }
    return groupRuns(usable, std::move(keys));
}

std::vector<TSimilarGroup> FindSimilarEntries(const std::vector<TSimilarEntry> &entries,
                                              bool withClues, int charset)
{
    std::vector<TWordEntry> words;
    std::vector<TKeyEntry> keys;
    std::vector<size_t> usable;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Answer.find('?') == std::string::npos) {
            words.push_back({entries[i].Letters, i});
            addKeys(entries[i].Letters, words.size() - 1, keys);
            usable.push_back(i);
        }
    if (withClues)
        addClueKeys(entries, usable, charset, words, keys);
    return groupRuns(words, std::move(keys));
}
