#pragma once

// Word sources for the search tests: real Debian word lists held in memory, and an outside
// program run with an argument vector to check the results against.

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "words/FinderWordSource.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace finder_test {

inline bool IsSeparator(char c)
{
    return c == ' ' || c == '-' || c == '\'';
}

inline int LetterCount(const std::string &word)
{
    return static_cast<int>(
        std::count_if(word.begin(), word.end(), [](char c) { return !IsSeparator(c); }));
}

/// The upper-case mapping of Latin-1, the character set of the test lists.
inline TWordSource::TCharTable Latin1UpperCase()
{
    TWordSource::TCharTable map;
    for (int c = 0; c < 256; ++c)
        map[c] = static_cast<uint8_t>(
            (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? c - 32 : c);
    return map;
}

struct TScoredWord
{
    std::string word;
    uint8_t score;
};

inline TWordSource::TCharTable Latin1LowerCase()
{
    TWordSource::TCharTable map;
    for (int c = 0; c < 256; ++c)
        map[c] = static_cast<uint8_t>(
            (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 32 : c);
    return map;
}

/// Words held in memory, ordered as a list file orders them: by letter count, then bytewise.
class TMemoryWordSource : public TWordSource
{
public:
    explicit TMemoryWordSource(std::vector<TScoredWord> words,
                               TCharTable letterMap = Latin1UpperCase())
        : letterMap_(letterMap), upperCase_(Latin1UpperCase()), lowerCase_(Latin1LowerCase())
    {
        BuildAlphaNumericTable(alphaNumeric_, 0);
        std::sort(words.begin(), words.end(),
                  [](const TScoredWord &a, const TScoredWord &b) { return a.word < b.word; });
        for (TScoredWord &word : words) {
            const int count = LetterCount(word.word);
            if (count >= 1 && count <= 50)
                byCount_[count].push_back(std::move(word));
        }
    }

    const TCharTable &LetterMap() const override { return letterMap_; }
    const TCharTable &UpperCase() const override { return upperCase_; }
    const TCharTable &LowerCase() const override { return lowerCase_; }
    const std::array<bool, 256> &AlphaNumeric() const override { return alphaNumeric_; }
    void Open() override
    {
        if (failOpen)
            throw EFileError("cannot open");
        ++openCount;
    }
    void Close() override { --openCount; }
    void EnumWords(int letterCount, uint8_t first, const TVisitor &visit) override
    {
        ++enumCalls;
        const auto found = byCount_.find(letterCount);
        if (found == byCount_.end())
            return;
        for (const TScoredWord &w : found->second) {
            if (first != 0 && static_cast<uint8_t>(w.word[0]) != first)
                continue;
            if (!visit(reinterpret_cast<const uint8_t *>(w.word.data()), w.word.size(), w.score))
                return;
        }
    }

    /// Every word with its score, in list order.
    std::vector<TScoredWord> AllWords() const
    {
        std::vector<TScoredWord> all;
        for (const auto &[count, words] : byCount_)
            all.insert(all.end(), words.begin(), words.end());
        return all;
    }

    int openCount = 0;
    int enumCalls = 0;
    bool failOpen = false;

private:
    TCharTable letterMap_, upperCase_, lowerCase_;
    std::array<bool, 256> alphaNumeric_{};
    std::map<int, std::vector<TScoredWord>> byCount_;
};

/// A Debian word list (UTF-8) converted to Latin-1, each word with a score from 0 to 100
/// drawn from the word itself, so that the score filter is part of every check.
inline std::vector<TScoredWord> ReadDictionary(const std::string &path)
{
    std::ifstream in(path);
    std::vector<TScoredWord> words;
    std::string line;
    while (std::getline(in, line)) {
        std::string latin1;
        for (size_t i = 0; i < line.size(); ++i) {
            const uint8_t c = static_cast<uint8_t>(line[i]);
            if (c >= 0xC0 && i + 1 < line.size()) {
                latin1 += static_cast<char>(((c & 0x1F) << 6) | (line[++i] & 0x3F));
            } else {
                latin1 += static_cast<char>(c);
            }
        }
        uint8_t score = 0;
        for (const char c : latin1)
            score = static_cast<uint8_t>(score * 31 + static_cast<uint8_t>(c));
        if (!latin1.empty())
            words.push_back({latin1, static_cast<uint8_t>(score % 101)});
    }
    return words;
}

/// Runs a program with an argument vector (no shell) in the C locale; returns its output.
inline std::string RunProgram(const std::vector<std::string> &arguments)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment = {"LC_ALL=C", "PATH=/usr/bin:/bin:/usr/games"};
    std::vector<char *> envp;
    for (std::string &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[65536];
    ssize_t got = 0;
    while (spawned == 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return output;
}

/// A random expression from pieces of a real word: letters, any, classes, alternatives,
/// quantifiers, anchors, word boundaries, back references, and now and then something that
/// looks past a word's ends (lookaround, \z, verbs), which must not change the results either.
inline std::string RandomExpression(const std::string &word, std::mt19937 &random)
{
    const auto letter = [&] { return std::string(1, static_cast<char>('A' + random() % 26)); };
    std::string expression = random() % 3 == 0 ? "^" : "";
    const size_t start = random() % word.size();
    const size_t count = 1 + random() % std::min<size_t>(5, word.size() - start);
    for (size_t i = start; i < start + count; ++i) {
        const std::string c(1, word[i]);
        switch (random() % 15) {
        case 0:
            expression += ".";
            break;
        case 1:
            expression += "[" + c + letter() + "]";
            break;
        case 2:
            expression += "[^" + letter() + letter() + "]";
            break;
        case 3:
            expression += "(" + c + "|" + letter() + letter() + ")";
            break;
        case 4:
            expression += "(?:" + c + "|" + letter() + ")";
            break;
        case 5:
            expression += c + std::string(1, "*+?"[random() % 3]);
            break;
        case 6:
            expression += ".{0,2}";
            break;
        case 7:
            expression += "(.)\\1";
            break;
        case 8:
            expression += "\\b" + c;
            break;
        case 9:
            expression += random() % 2 ? "(?=" + c + ")" + c : "(?!" + letter() + ")" + c;
            break;
        case 10:
            expression += c + "\\B";
            break;
        case 11:
            // Classes that take a line end, so that a match may run on into the next line.
            expression += std::string(random() % 2 ? "\\W?" : "\\s*") + c;
            break;
        default:
            expression += c;
        }
    }
    switch (random() % 8) {
    case 0:
        expression += "$";
        break;
    case 1:
        expression += "\\z";
        break;
    case 2:
        expression += "(?<![^S])";
        break;
    default:
        break;
    }
    return expression;
}

} // namespace finder_test
