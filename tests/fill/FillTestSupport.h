#pragma once

#include "common/WordFormat.h"
#include "fill/FillGridImage.h"
#include "model/RandomGenerator.h"
#include "words/SList.h"
#include "words/WordList.h"
#include "words/WordListIndex.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

/// A folder of its own for one test, removed with everything in it afterwards.
class FillTempFolder
{
public:
    FillTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvfill-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~FillTempFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string &name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

/// The grid of the rows, the cursor on its first empty square.
inline TFillGridImage CursorOnFirstBlank(std::vector<std::string> rows)
{
    TFillGridImage image = TFillGridImage::FromRows(rows);
    for (size_t i = 0; i < image.Cells.size(); ++i)
        if (image.Cells[i].IsLetter && image.Cells[i].Letter == UnfilledLetterCode) {
            image.Cursor = image.PointOf(static_cast<int>(i));
            break;
        }
    return image;
}

/// Words of Debian's American word list: letters a-z only, upper-cased, lengths 2 to longest,
/// every step-th of them, each with a score from 10 to 90 that depends on the word alone.
inline std::map<std::string, int> DictionaryWords(int step, size_t longest = 6)
{
    std::map<std::string, int> words;
    std::ifstream in("/usr/share/dict/american-english");
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 2 || line.size() > longest ||
            !std::all_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            continue;
        if (n++ % step != 0)
            continue;
        std::string upper = line;
        for (char &c : upper)
            c = static_cast<char>(c - 'a' + 'A');
        unsigned hash = 0;
        for (const char c : upper)
            hash = hash * 31 + static_cast<unsigned char>(c);
        words[upper] = 10 + static_cast<int>(hash % 81);
    }
    return words;
}

inline TLetterMap UpperCaseMap()
{
    TLetterMap map;
    for (int c = 0; c < 256; ++c)
        map[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return map;
}

/// Writes the words with their scores as a word-list file and opens it.
inline std::unique_ptr<TWordList> MakeWordList(const std::string &path,
                                               const std::map<std::string, int> &words)
{
    CreateEmptyWordList(path, 0, UpperCaseMap(), "fill test");
    auto list = std::make_unique<TWordList>(path);
    std::vector<std::string> scored;
    for (const auto &[word, score] : words)
        scored.push_back(word + static_cast<char>(score));
    list->UpdateWords(scored, {}, {.Quiet = true});
    return list;
}

/// A seeded draw below n, as the fillers take them.
inline TRandomBelow SeededRandom(uint32_t seed)
{
    auto generator = std::make_shared<TRandomGenerator>(seed);
    return [generator](uint32_t n) { return generator->Below(n); };
}
