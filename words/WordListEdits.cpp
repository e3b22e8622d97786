/*
 * Edits whole word lists by reading them into memory, working out the result there and handing the
 * differences to the list in one update. AllListWords supplies words with scores. The editing
 * functions compute new spellings or scores, mostly in maps where equal words merge, and
 * ScoredStrings packs the outcome for UpdateWords. Text import takes another path: lines are
 * converted, cleaned and checked before they reach a list. Spellings from text, format changes and
 * replacements must pass storable. List files are named, created and renamed here too, with a
 * check for taken names first.
 */
#include "words/WordListEdits.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/TextUtils.h"
#include "common/WordFormat.h"
#include "platform/CodePage.h"
#include "words/RegexSearch.h"
#include "words/WordList.h"
#include "words/WordListIndex.h"
#include "words/WordListLetters.h"

// Must stand before pcre2.h, which uses it to choose the 8-bit functions. Words are therefore
// matched byte by byte in the list's own character set.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <pcre2.h>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Serves as a comparison key for file names and is never stored.
std::string upperAscii(std::string text)
{
    // The cast to unsigned char matters: toupper is undefined for the negative values that bytes
    // from 128 up have where char is signed.
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Compares in any letter case, so "Animals" blocks "ANIMALS" even on a file system that would hold
// both.
void refuseTakenName(const std::string &folder, const std::string &name)
{
    if (FileExistsInAnyCase(folder, name + ".lst"))
        throw ECaptionedError("A word list named " + name + " already exists.", "Word Lists");
}

bool storable(const std::string &word)
{
    // Two limits apply, because separators take up characters without counting as letters. A word
    // of blanks and hyphens alone has no letters and fails, as does an empty one.
    const int letters = CountLetters(word);
    return letters > 0 && letters <= MaxWordLetters && word.size() <= MaxWordChars;
}

/// Words that became equal keep the highest score.
TScoredWords keepHighestScores(const std::map<std::string, int> &words)
{
    // The map has already merged equal words, so each appears once, in byte order. Scores must fit
    // a byte by now, since the cast would cut off anything larger.
    TScoredWords result;
    for (const auto &[word, score] : words)
        result.push_back({word, static_cast<unsigned char>(score)});
    return result;
}

// Lets several source words collapse into one without the order mattering: scores 40, 70 and 55
// for the same word end as 70.
void addKeepingHighest(std::map<std::string, int> &words, const std::string &word, int score)
{
    // emplace leaves an existing entry untouched, so the old score is still there to compare with.
    auto [place, added] = words.emplace(word, score);
    if (!added)
        place->second = std::max(place->second, score);
}

// Translates the choice into the mode numbers of ApplyCaseMode: 1 upper, 2 lower, 3 first upper, 4
// initial caps. Mapping to equivalents goes through the list's own letter map instead.
std::string changeCase(const TWordList &list, const std::string &word, TFormatChange::TCase change)
{
    const int charset = static_cast<int>(list.CharSet());
    switch (change) {
    case TFormatChange::TCase::NoChange:
        return word;
    case TFormatChange::TCase::Lower:
        return ApplyCaseMode(word, 2, charset);
    case TFormatChange::TCase::Upper:
        return ApplyCaseMode(word, 1, charset);
    case TFormatChange::TCase::FirstUpper:
        return ApplyCaseMode(word, 3, charset);
    case TFormatChange::TCase::InitialCaps:
        return ApplyCaseMode(word, 4, charset);
    case TFormatChange::TCase::MapToEquivalent:
        return list.MapLetters(word, false);
    }
    return word;
}

/// The number of characters of the word that lower-casing (or upper-casing) leaves alone.
int caseScore(const std::string &word, int charset, bool preferLower)
{
    // Characters are compared index by index, which relies on the case change keeping the length.
    // "McDonald" scores 6 when lower case is preferred and 2 when upper case is; digits and
    // hyphens count either way.
    const std::string mapped = ApplyCaseMode(word, preferLower ? 2 : 1, charset);
    int same = 0;
    for (size_t i = 0; i < word.size(); ++i)
        same += word[i] == mapped[i];
    return same;
}

/// Of words whose letters match, the one with the most characters of the preferred case.
std::map<std::string, int> removeDuplicateForms(const TWordList &list,
                                                const std::map<std::string, int> &words,
                                                bool preferLower)
{
    const int charset = static_cast<int>(list.CharSet());
    // The key is the normalized word; the value holds the spelling chosen so far and the highest
    // score seen in the group.
    std::map<std::string, std::pair<std::string, int>> byLetters;
    for (const auto &[word, score] : words) {
        auto [place, added] = byLetters.emplace(list.NormalizeWord(word), std::pair{word, score});
        if (added)
            continue;
        auto &[kept, keptScore] = place->second;
        // Score and spelling are chosen separately. With lower case preferred, "ABLE" at 70 and
        // "able" at 40, if they normalize alike, leave "able" at 70. On a tie the spelling met
        // first, the lower in byte order, stays.
        keptScore = std::max(keptScore, score);
        if (caseScore(word, charset, preferLower) > caseScore(kept, charset, preferLower))
            kept = word;
    }
    std::map<std::string, int> result;
    for (const auto &[letters, kept] : byLetters)
        result.emplace(kept.first, kept.second);
    return result;
}

/// A compiled expression with the engine's limits, for the filtered copy's replacing.
class TSubstitution
{
public:
    // The pattern is passed with its length and no options, so matching is case sensitive. If
    // compiling fails, the constructor throws before anything is held that the destructor would
    // have to free.
    TSubstitution(const std::string &pattern, const std::string &replacement)
        : replacement_(replacement)
    {
        int code = 0;
        PCRE2_SIZE offset = 0;
        regex_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0,
                               &code, &offset, nullptr);
        if (!regex_)
            throw ERegexError(message(code));
        context_ = pcre2_match_context_create(nullptr);
        // Bounds the backtracking an expression may cause on one word. Reaching a limit makes
        // pcre2_substitute return a negative code, which Apply turns into ERegexError.
        pcre2_set_match_limit(context_, 1'000'000);
        pcre2_set_depth_limit(context_, 10'000);
    }
    ~TSubstitution()
    {
        pcre2_match_context_free(context_);
        pcre2_code_free(regex_);
    }
    // Copying is barred because two objects would free the same compiled expression and context.
    TSubstitution(const TSubstitution &) = delete;
    TSubstitution &operator=(const TSubstitution &) = delete;

    /// The word with every match replaced; the word unchanged when nothing matches.
    std::string Apply(const std::string &word) const
    {
        // The buffer is fixed at four times the longest storable word. A longer result comes back
        // as an empty string, which FilterListWords then drops as not storable, so one overgrown
        // word doesn't stop the whole copy.
        std::string out(4 * MaxWordChars, '\0');
        // Holds the room available on the way in and the length of the result, without its closing
        // zero, on the way out.
        PCRE2_SIZE length = out.size();
        const int result =
            pcre2_substitute(regex_, reinterpret_cast<PCRE2_SPTR>(word.data()), word.size(), 0,
                             PCRE2_SUBSTITUTE_GLOBAL, nullptr, context_,
                             reinterpret_cast<PCRE2_SPTR>(replacement_.data()), replacement_.size(),
                             reinterpret_cast<PCRE2_UCHAR *>(out.data()), &length);
        if (result == PCRE2_ERROR_NOMEMORY)
            return {};
        if (result < 0)
            throw ERegexError(message(result));
        // Cuts off the unused zero bytes, which would otherwise become part of the word.
        out.resize(length);
        return out;
    }

private:
    // Handles both the positive codes of compiling and the negative ones of matching.
    static std::string message(int code)
    {
        PCRE2_UCHAR text[256];
        pcre2_get_error_message(code, text, sizeof text);
        return reinterpret_cast<const char *>(text);
    }

    std::string replacement_;
    pcre2_code *regex_ = nullptr;
    pcre2_match_context *context_ = nullptr;
};

/// The words of the other list (through the letter maps with equivalent), for the filter.
std::set<std::string> comparisonForms(TWordList &other, const TWordList &list, bool equivalent)
{
    // With equivalent, the other list's words go through the letter map of the list being
    // filtered. FilterListWords normalizes its own words with the same map, so the two sides can
    // be compared.
    std::set<std::string> forms;
    for (const TScoredWord &word : AllListWords(other))
        forms.insert(equivalent ? list.NormalizeWord(word.Word) : word.Word);
    return forms;
}

} // namespace

std::string CheckListName(const std::string &typed)
{
    // The checks see the trimmed name, so " .. " is refused like "..", while the message quotes
    // what was typed.
    const std::string name(TrimBlanksAndTabs(typed));
    // The cast keeps letters beyond ASCII valid: as negative char values they would count as below
    // 32 and be taken for control characters.
    const bool bad = !IsValidFileName(name) || name == "." || name == ".." || name.size() > 200 ||
                     std::any_of(name.begin(), name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 32; });
    if (bad)
        throw ECaptionedError("Invalid list name: " + typed, "Word Lists");
    return name;
}

std::string WordListFile(const std::string &folder, const std::string &name)
{
    // refuseTakenName looks for the same ending, so the two must change together.
    return folder + "/" + name + ".lst";
}

std::string ThemeListFile(const std::string &folder, const std::string &name)
{
    return folder + "/" + name + ".txt";
}

bool FileExistsInAnyCase(const std::string &folder, const std::string &fileName)
{
    // With the error code, a folder that can't be opened yields no entries and the answer is
    // false. Subfolders count as well as files, since just the name is compared.
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error))
        if (upperAscii(entry.path().filename().string()) == upperAscii(fileName))
            return true;
    return false;
}

void CreateNamedWordList(const std::string &folder, const std::string &name, int charset)
{
    // The name is used as given; CheckListName is what rejects unusable ones.
    refuseTakenName(folder, name);
    CreateEmptyWordList(WordListFile(folder, name), static_cast<uint32_t>(charset),
                        DefaultLetterMap(static_cast<uint32_t>(charset)), "");
}

void RenameWordListFile(const std::string &folder, const std::string &oldName,
                        const std::string &newName)
{
    // A change of letter case alone, such as "Animals" to "ANIMALS", would find the list's own
    // file and be refused, so it skips the check. For other names the check matters because a
    // rename can silently replace an existing file.
    if (upperAscii(oldName) != upperAscii(newName))
        refuseTakenName(folder, newName);
    std::error_code error;
    fs::rename(WordListFile(folder, oldName), WordListFile(folder, newName), error);
    if (error)
        throw EFileError("Cannot rename " + oldName + ": " + error.message());
}

TTextEncoding GuessTextEncoding(const std::string &text)
{
    // Stays false for plain ASCII and for empty text, which then count as Windows.
    bool beyondAscii = false;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The first byte announces the length of the sequence; 0 marks a byte that can't start
        // one. "caf" plus the single byte E9 announces three bytes, runs past the end and reads as
        // Windows, while C3 A9 is a complete pair.
        const size_t length = c < 0x80             ? 1
                              : (c & 0xE0) == 0xC0 ? 2
                              : (c & 0xF0) == 0xE0 ? 3
                              : (c & 0xF8) == 0xF0 ? 4
                                                   : 0;
        // C0 and C1 could begin nothing but overlong forms of ASCII characters, so they rule out
        // UTF-8.
        if (length == 0 || i + length > text.size() || (length == 2 && c < 0xC2))
            return TTextEncoding::Windows;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return TTextEncoding::Windows;
        beyondAscii = beyondAscii || length > 1;
        i += length;
    }
    return beyondAscii ? TTextEncoding::Utf8 : TTextEncoding::Windows;
}

std::vector<std::string> ReadTextWords(const std::string &text, TTextEncoding encoding, int charset)
{
    const int codePage = CharsetToCodePage(charset);
    std::vector<std::string> words;
    for (const std::string &line : SplitTextLines(text)) {
        std::string word = line;
        // Conversion comes before cleaning and counting, which work on bytes of the list's
        // character set.
        if (encoding == TTextEncoding::Utf8)
            word = WideToCodePage(Utf8ToUtf16(line), codePage, true);
        word = CleanWordEntry(word);
        if (storable(word))
            words.push_back(std::move(word));
    }
    return words;
}

TScoredWords ReadScoredTextWords(const std::string &text, int defaultScore)
{
    TScoredWords words;
    for (const std::string &line : SplitTextLines(text)) {
        // Splits at the last separator, so "rock;roll;75" gives "rock;roll" with 75. In
        // "rock;roll" no number follows, so the whole line is the word and takes the default
        // score.
        const size_t split = line.find_last_of(";\t");
        int score = defaultScore;
        std::string word = line;
        if (split != std::string::npos) {
            const std::string number(TrimBlanksAndTabs(std::string_view(line).substr(split + 1)));
            // Four digits at most keep stoi from overflowing. "250" is accepted and later clamped
            // to 100, while "-5" and "12345" aren't taken as scores and stay part of the line.
            if (!number.empty() && number.size() <= 4 &&
                std::all_of(number.begin(), number.end(), ::isdigit)) {
                score = std::stoi(number);
                word = line.substr(0, split);
            }
        }
        word = CleanWordEntry(word);
        if (storable(word))
            words.push_back({word, static_cast<unsigned char>(std::clamp(score, 0, 100))});
    }
    return words;
}

std::vector<std::string> ScoredStrings(const TScoredWords &words)
{
    std::vector<std::string> scored;
    scored.reserve(words.size());
    // The score is a raw byte, not digits: "CAT" with 50 becomes four bytes ending in the
    // character "2". A score of 0 ends in a zero byte, so these strings must be handled by length.
    for (const TScoredWord &word : words)
        scored.push_back(word.Word + static_cast<char>(word.Score));
    return scored;
}

TScoredWords AllListWords(TWordList &list)
{
    TScoredWords words;
    // Words come grouped by letter count, shortest first, since the list is enumerated one length
    // at a time.
    for (int letters = 1; letters <= MaxWordLetters; ++letters)
        list.EnumWords(
            letters, 0,
            [&](std::string_view entry) {
                // An entry arrives as the word, a tab and its score in digits. The view is copied
                // into strings so that the result doesn't depend on the list's buffer.
                const size_t tab = entry.rfind('\t');
                const int score = std::stoi(std::string(entry.substr(tab + 1)));
                words.push_back({std::string(entry.substr(0, tab)),
                                 static_cast<unsigned char>(std::clamp(score, 0, 100))});
            },
            TWordForm::TabScore, 0);
    return words;
}

void AddWordsWithScores(TWordList &list, const std::vector<std::string> &words,
                        const TAddScores &scores, const std::string &caption)
{
    TMergeOptions options;
    options.FixedScore = scores.SetEqual;
    options.FixedScoreValue = scores.EqualTo;
    // With a fixed score the relative change is zeroed, so a leftover ChangeBy can't be applied as
    // well.
    options.ChangeBy = scores.SetEqual ? 0 : scores.ChangeBy;
    list.SetWordScores(words, options, scores.Score, scores.AdjustOnly, caption, false, true);
}

int ChangedScore(const TScoreChange &change, int score)
{
    // ByScore is clamped, so 95 plus 10 gives 100. ToScore and ToValue are returned as given and
    // must already lie within 0 to 100.
    switch (change.Kind) {
    case TScoreChange::TKind::SetAll:
        return change.ToScore;
    case TScoreChange::TKind::ChangeBy:
        return std::clamp(score + change.ByScore, 0, 100);
    case TScoreChange::TKind::ScoresOf:
        return score == change.OfValue ? change.ToValue : score;
    }
    return score;
}

int ChangeListScores(TWordList &list, const TScoreChange &change)
{
    // Collects just the words whose score really differs. Raising by 10 leaves a word at 100
    // untouched and uncounted, and if nothing differs the list isn't rebuilt.
    TScoredWords changed;
    for (const TScoredWord &word : AllListWords(list))
        if (const int score = ChangedScore(change, word.Score); score != word.Score)
            changed.push_back({word.Word, static_cast<unsigned char>(score)});
    if (!changed.empty())
        list.UpdateWords(ScoredStrings(changed), {});
    return static_cast<int>(changed.size());
}

int ChangeListFormats(TWordList &list, const TFormatChange &change)
{
    // Keyed through the edited list's letter map, because its words are looked up the same way.
    // When several words of the other list share a key, the first one read wins.
    std::map<std::string, std::string> knownForms;
    if (change.FormatsFrom)
        for (const TScoredWord &word : AllListWords(*change.FormatsFrom))
            knownForms.emplace(list.NormalizeWord(word.Word), word.Word);
    const TScoredWords old = AllListWords(list);
    std::map<std::string, int> result;
    for (const TScoredWord &word : old) {
        std::string form;
        if (const auto known = knownForms.find(list.NormalizeWord(word.Word));
            known != knownForms.end()) {
            form = known->second;
        } else {
            form = changeCase(list, word.Word, change.Case);
            if (change.RemovePunctuation)
                form = StripIgnored(form);
        }
        // A word left without letters isn't added, so the comparison below finds it missing and
        // removes it.
        if (storable(form))
            addKeepingHighest(result, form, word.Score);
    }
    if (change.RemoveDuplicates)
        result = removeDuplicateForms(list, result, change.PreferLower);
    TScoredWords removed;
    // Reduces the result to what must be written. If "Able" at 40 and "able" at 70 both become
    // "able", "Able" is removed and "able" needs no writing. With the scores swapped, "able" stays
    // in the result to be stored again with 70.
    for (const TScoredWord &word : old) {
        const auto kept = result.find(word.Word);
        if (kept == result.end())
            removed.push_back(word);
        else if (kept->second == word.Score)
            result.erase(kept);
    }
    if (!removed.empty() || !result.empty())
        list.UpdateWords(ScoredStrings(keepHighestScores(result)), ScoredStrings(removed));
    return static_cast<int>(removed.size() + result.size());
}

TScoredWords FilterListWords(TWordList &list, const TListFilter &filter)
{
    // Both expressions are compiled before any word is read, so a refused one throws at once. A
    // null pointer means that step is off.
    std::unique_ptr<TPatternRegex> pattern;
    if (filter.UsePattern)
        pattern = std::make_unique<TPatternRegex>(filter.Pattern, true);
    std::unique_ptr<TSubstitution> replace;
    if (filter.UseReplace)
        replace = std::make_unique<TSubstitution>(filter.ReplaceIn, filter.ReplaceWith);
    std::set<std::string> others;
    if (filter.AlsoIn)
        others = comparisonForms(*filter.AlsoIn, list, filter.Equivalent);

    std::map<std::string, int> kept;
    for (const TScoredWord &word : AllListWords(list)) {
        // The tests look at the word as stored; replacing comes last and doesn't affect which
        // words pass.
        if (!filter.Scores.empty() && !filter.Scores.count(word.Score))
            continue;
        if (!filter.Lengths.empty() && !filter.Lengths.count(CountLetters(word.Word)))
            continue;
        if (pattern && !pattern->Matches(reinterpret_cast<const uint8_t *>(word.Word.data()),
                                         word.Word.size()))
            continue;
        if (filter.AlsoIn) {
            const bool inOther =
                others.count(filter.Equivalent ? list.NormalizeWord(word.Word) : word.Word) > 0;
            // Without NotIn this skips words missing from the other list, with it the words found
            // there.
            if (inOther == filter.NotIn)
                continue;
        }
        const std::string form = replace ? replace->Apply(word.Word) : word.Word;
        // Checked again because replacing can empty or lengthen a word, or make it equal to
        // another.
        if (storable(form))
            addKeepingHighest(kept, form, word.Score);
    }
    return keepHighestScores(kept);
}

void CopyFilteredList(TWordList &list, const std::string &folder, const std::string &name,
                      const TListFilter &filter)
{
    // The name check and the filtering come before the file is created, so a taken name or a
    // refused expression leaves no new file behind.
    refuseTakenName(folder, name);
    const TScoredWords words = FilterListWords(list, filter);
    const std::string path = WordListFile(folder, name);
    CreateEmptyWordList(path, list.CharSet(), list.LetterMap(), list.Info());
    try {
        TWordList copy(path);
        copy.UpdateWords(ScoredStrings(words), {}, {.Quiet = true});
    } catch (...) {
        // By now the copy object has been destroyed by leaving the try block. Removal reports into
        // an ignored code, so the original exception is the one that reaches the caller.
        std::error_code ignored;
        fs::remove(path, ignored);
        throw;
    }
}
