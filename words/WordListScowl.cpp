/*
 * Reads the SCOWL lists size by size into one map from each word to its best base and the
 * varieties that hold it, then turns each entry into the word followed by a score byte, 0 for an
 * offensive one. The blacklist readers give the offensive words in lower case, the form the lookup
 * needs. Making a list chains these steps: the words are scored, an empty list file is created and
 * filled with them, and the American spelling is applied last.
 */
#include "words/WordListScowl.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "words/VarietyScores.h"
#include "words/WordList.h"
#include "words/WordListLetters.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

constexpr int AnsiCharset = 0;
/// The variety the program starts with unless the installer records another.
constexpr int AmericanVariety = 0;

struct SizeScore
{
    int size;
    int base;
};
constexpr SizeScore Sizes[] = {{10, 100}, {20, 90}, {35, 70}, {40, 60}, {50, 50},
                               {55, 40},  {60, 30}, {70, 20}, {80, 10}, {95, 0}};

struct WordInfo
{
    // Below the lowest base, 0, so the first list that holds the word sets it.
    int base = -1;
    bool inAllVarieties = false;
    int flags = 0;
};

/// The line as 8-bit text of the list's character set, or nothing when a character has no place
/// in it.
bool ToAnsi(const std::string &line, std::string &word)
{
    // ASCII bytes are the same in UTF-8 and in the 8-bit text, so such a line needs no conversion.
    const bool ascii = std::all_of(line.begin(), line.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        word = line;
        return true;
    }
    const std::u16string wide = Utf8ToWide(line);
    if (!CanEncodeInCharset(wide, AnsiCharset))
        return false;
    word = WideToAnsi(wide, AnsiCharset);
    return true;
}

bool Storable(const std::string &word)
{
    // The first byte is compared unsigned, since an accented letter above 0x7F could be negative
    // as a plain char and fail the test against the blank.
    const int letters = CountLetters(word);
    return letters >= 1 && letters <= MaxWordLetters && word.size() <= MaxWordChars &&
           static_cast<unsigned char>(word[0]) > ' ' && !word.ends_with("'s");
}

void ReadList(const std::filesystem::path &path, int base, int variety,
              std::map<std::string, WordInfo> &words)
{
    std::ifstream in(path);
    // A missing list is skipped; only when no list gives a word does ReadScowlWords throw.
    if (!in)
        return;
    std::string word;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!ToAnsi(line, word) || !Storable(word))
            continue;
        // A word met again updates its entry: with base 100 from size 10 and 70 from size 35 it
        // keeps 100.
        WordInfo &info = words[word];
        info.base = std::max(info.base, base);
        if (variety == 0)
            info.inAllVarieties = true;
        else
            info.flags |= variety | VarietyScores::Canadian;
    }
}

std::string LowerAscii(std::string word)
{
    std::transform(word.begin(), word.end(), word.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return word;
}

int ScoreOf(const WordInfo &info)
{
    // A word in both variant lists has gathered 1 | 4 and 2 | 4, which makes 7, and so counts as
    // common to all varieties. One in american-words alone has 5 and gets a variant score.
    constexpr int bothSpellings =
        VarietyScores::American | VarietyScores::British | VarietyScores::Canadian;
    if (info.inAllVarieties || info.flags == bothSpellings)
        return info.base;
    return VarietyScores::VariantWordScore(info.base, info.flags);
}

} // namespace

std::vector<std::string> ReadScowlWords(const std::string &scowlFolder,
                                        const std::set<std::string> &offensive)
{
    const std::filesystem::path scowl = scowlFolder;
    std::map<std::string, WordInfo> words;
    for (const auto &[size, base] : Sizes) {
        const std::string suffix = "." + std::to_string(size);
        ReadList(scowl / ("english-words" + suffix), base, 0, words);
        ReadList(scowl / ("american-words" + suffix), base, VarietyScores::American, words);
        ReadList(scowl / ("british-words" + suffix), base, VarietyScores::British, words);
    }
    if (words.empty())
        throw EQvError("No SCOWL word lists found in " + scowlFolder + ".");
    std::vector<std::string> scored;
    scored.reserve(words.size());
    // The map yields each word once, sorted by byte values.
    for (const auto &[word, info] : words)
        scored.push_back(word +
                         static_cast<char>(offensive.count(LowerAscii(word)) ? 0 : ScoreOf(info)));
    return scored;
}

std::set<std::string> ReadOffensiveWords(const std::string &blacklistFile)
{
    std::ifstream in(blacklistFile);
    if (!in)
        throw EQvError("Cannot open file " + blacklistFile + ".");
    std::set<std::string> words;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            words.insert(LowerAscii(line));
    }
    return words;
}

std::set<std::string> ShippedBlacklist(const std::string &maintainedFile,
                                       const std::string &innocentFile, const std::string &ourFile)
{
    // Innocent words go before ours are merged, so a word in both innocentFile and ourFile stays
    // on the blacklist.
    std::set<std::string> words = ReadOffensiveWords(maintainedFile);
    for (const std::string &innocent : ReadOffensiveWords(innocentFile))
        words.erase(innocent);
    words.merge(ReadOffensiveWords(ourFile));
    return words;
}

void MakeScowlWordList(const std::string &scowlFolder, const std::string &listPath,
                       const std::set<std::string> &offensive)
{
    const std::vector<std::string> scored = ReadScowlWords(scowlFolder, offensive);
    // A bare file name has no parent folder, and then none is created.
    const std::filesystem::path parent = std::filesystem::path(listPath).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent);
    CreateEmptyWordList(listPath, AnsiCharset, DefaultLetterMap(AnsiCharset),
                        "English words from SCOWL, scored by how common they are");
    TWordList list(listPath);
    list.UpdateWords(scored, {});
    list.ApplySpellingVariant(AmericanVariety);
}
