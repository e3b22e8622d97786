/*
 * Gives the word list tests a temporary folder, whole-file reading and writing, dictionary loading
 * and a way to build list files without TWordList. WriteListFile groups words by letter count,
 * encodes one block for each count and writes the index last, so a test can compare what TWordList
 * reads with words it chose itself. Text is kept as Latin-1 bytes and compared as unsigned bytes
 * throughout.
 */
#pragma once

#include "common/Stream.h"
#include "words/WordList.h"
#include "words/WordListBlock.h"
#include "words/WordListIndex.h"
#include "words/WordListLetters.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

/// A folder of its own for one test, removed with everything in it afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvwords-XXXXXX").string();
        // mkdtemp replaces the six X characters in the buffer itself and creates the folder, so
        // pattern has to be a writable string.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string &name) const { return (path_ / name).string(); }
    const std::filesystem::path &Path() const { return path_; }
    /// Names of the files in the folder.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives entries in no specified order, so they are sorted to make
        // comparisons repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

using ScoredWords = std::vector<std::pair<std::string, int>>;

inline std::string ReadWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteWholeFile(const std::string &path, const std::string &bytes)
{
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Text in UTF-8 whose characters all lie below 256, as Latin-1 bytes (the Debian word lists
/// hold only such characters).
inline std::string Latin1FromUtf8(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            // The lead byte gives the upper bits and the next byte the lower six: 0xC3 0xA9
            // becomes 0xC0 | 0x29 = 0xE9. Longer sequences are dropped.
            out += static_cast<char>(((c & 0x1F) << 6) | (text[++i] & 0x3F));
        }
    }
    return out;
}

/// The lines of a Debian word list, as Latin-1.
inline std::vector<std::string> ReadDictionary(const std::string &path)
{
    std::vector<std::string> words;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            words.push_back(Latin1FromUtf8(line));
    return words;
}

inline TLetterMap UpperCaseLetterMap()
{
    TLetterMap map;
    for (int c = 0; c < 256; ++c)
        map[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return map;
}

inline bool ByteLess(const std::string &a, const std::string &b)
{
    // char may be signed, which would make 0xC9 negative and sort it before A; the casts keep it
    // after the ASCII letters.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

/// Writes a current-layout list straight through the block encoder and the index writer.
inline void WriteListFile(const std::string &path, ScoredWords words, const std::string &info = "")
{
    std::map<int, ScoredWords> byLetters;
    for (auto &word : words)
        byLetters[CountLetters(word.first)].push_back(word);
    TFileStream file(path, TFileStream::Mode::Create);
    // Leaves room for the header, because the index can be written only after the blocks have
    // supplied its tables and the word count.
    file.Seek(WordListHeaderSize);
    TWordListIndex index;
    index.Info = info;
    index.LetterMap = UpperCaseLetterMap();
    for (auto &[letters, group] : byLetters) {
        std::sort(group.begin(), group.end(),
                  [](const auto &a, const auto &b) { return ByteLess(a.first, b.first); });
        // The encoder needs the offset where its block will start, so the position is taken before
        // the block's bytes are written.
        TWordBlockEncoder encoder(letters, static_cast<uint32_t>(file.Position()));
        for (const auto &[word, score] : group)
            encoder.Add(word, static_cast<unsigned char>(score));
        file.WriteBytes(encoder.TakeBytes());
        index.SetTable(letters, encoder.FinishTable());
        index.WordCount += encoder.Count();
    }
    index.Write(file);
}

/// Every word of a list with its score.
inline std::map<std::string, int> AllScores(TWordList &list)
{
    std::map<std::string, int> scores;
    for (int letters = 1; letters <= MaxWordLetters; ++letters)
        list.EnumWords(
            letters, 0,
            [&](std::string_view w) {
                // Splits at the tab, so CAT, tab, 50 is stored as CAT with 50. Equal words share
                // one entry, holding the last score read.
                const auto tab = w.find('\t');
                scores[std::string(w.substr(0, tab))] = std::stoi(std::string(w.substr(tab + 1)));
            },
            TWordForm::TabScore, 0);
    return scores;
}
