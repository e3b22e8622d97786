// Turning the grid into texts: display answers, answer lists, codes, labels and summaries.
#include "common/Charsets.h"
#include "common/LocaleCompare.h"
#include "model/Grid.h"
#include "model/RandomGenerator.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

constexpr size_t MaxCodeLetters = 255;
constexpr int AcrossEntryOffset = 65536;

const std::array<const char *, 16> romanNumerals = {"I",    "II",   "III", "IV", "V",  "VI",
                                                    "VII",  "VIII", "IX",  "X",  "XI", "XII",
                                                    "XIII", "XIV",  "XV",  "XVI"};

// Every entry that is not a later member of a linked group, across before down in each square,
// with its followed word.
std::vector<TAnswerEntry> collectAnswers(const TGrid &grid)
{
    std::vector<TAnswerEntry> answers;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        for (const TWordDirection d : {wdAcross, wdDown}) {
            const TClue *clue = square.Clue(d);
            if (!square.StartsWord(d) || (clue && clue->IsLaterMember()))
                continue;
            answers.push_back({grid.GetWord(square.Position(), d, true),
                               d == wdAcross ? i + AcrossEntryOffset : i});
        }
    }
    return answers;
}

// Whether the clue's display answer still stands for the entry whose letters, followed through
// its continued runs, are `word`. A clue records the answer of the run it starts (every writer and
// both file readers agree on that), so a continued entry's display answer holds while that run is
// unchanged and the display answer still spells the whole entry, matched as the clue editor
// matches it or laid out by the clue's format; a linked group's head keeps its own.
bool displayAnswerHolds(const TGrid &grid, const TClue &clue, TPoint start, TWordDirection d,
                        const std::string &word)
{
    if (word == clue.Answer || clue.Link)
        return true;
    const int charset = grid.Charset();
    if (grid.GetWord(start, d, false) != clue.Answer)
        return false;
    // The entry laid out by its format is what the writers give a clue without a display answer,
    // and so what their readers take back.
    return SameTextFolded(RemoveSpaceAndPunctuation(clue.DisplayAnswer, charset),
                          RemoveSpaceAndPunctuation(word, charset), charset) ||
           (!clue.Format.empty() &&
            clue.DisplayAnswer ==
                ApplyWordFormat(LowerCaseForCharset(word, charset), clue.Format, false).Text);
}

} // namespace

bool TGrid::ShowsDisplayAnswer(TPoint p, TWordDirection d) const
{
    const TPoint start = FindWordStart(p, d);
    const TClue *clue = GetSquare(start).Clue(d);
    if (!clue || clue->DisplayAnswer.empty())
        return false;
    const std::string word = GetWord(start, d, true);
    return !HasUnknownLetters(word) && displayAnswerHolds(*this, *clue, start, d, word);
}

// A display answer that no longer stands for the entry counts as none: the entry is laid out by
// the clue's format, as it is once a file without that display answer is read.
std::string TGrid::GetDisplayAnswer(TPoint p, TWordDirection d) const
{
    const TPoint start = FindWordStart(p, d);
    const TClue *clue = GetSquare(start).Clue(d);
    if (ShowsDisplayAnswer(start, d))
        return clue->DisplayAnswer;
    return LaidOutAnswer(start, d, clue ? clue->Format : std::string());
}

std::string TGrid::LaidOutAnswer(TPoint p, TWordDirection d, const std::string &format) const
{
    const std::string word = GetWord(FindWordStart(p, d), d, true);
    std::string result = LowerCaseForCharset(word, Charset());
    if (HasUnknownLetters(word))
        result = WildcardsToQuestionMarks(result, Charset());
    if (result.size() == 1)
        result = ApplyCaseMode(result, 1, Charset());
    if (!format.empty())
        result = ApplyWordFormat(result, format, false).Text;
    return result;
}

void TGrid::ListAnswers(std::vector<std::string> &list, bool raw, int caseMode)
{
    list.clear();
    if (IsWordSearch()) {
        for (const auto &keyWord : KeyWords)
            list.push_back(
                raw ? GetKeyWordText(*keyWord, true)
                    : ApplyCaseMode(GetKeyWordText(*keyWord, false), caseMode, Charset()));
        return;
    }
    for (int i = 0; i < SquareCount(); ++i) {
        const TSquare &square = SquareAtIndex(i);
        for (const TWordDirection d : {wdDown, wdAcross}) {
            const TClue *clue = square.Clue(d);
            if (!square.StartsWord(d) || (clue && clue->IsLaterMember()))
                continue;
            const std::string word = GetWord(square.Position(), d, true);
            if (HasUnknownLetters(word))
                continue;
            list.push_back(
                raw ? word
                    : ApplyCaseMode(GetDisplayAnswer(square.Position(), d), caseMode, Charset()));
        }
    }
}

std::vector<TAnswerEntry> TGrid::AnswersByLetter() const
{
    std::vector<TAnswerEntry> answers = collectAnswers(*this);
    std::stable_sort(answers.begin(), answers.end(), [](const auto &a, const auto &b) {
        return LocaleCompareText(a.Word, b.Word) < 0;
    });
    return answers;
}

std::vector<TAnswerEntry> TGrid::AnswersInRandomOrder() const
{
    // A generator of its own, seeded from the puzzle: the order is the puzzle's, and the
    // program's running generator (which fill threads also draw from) is left alone.
    TRandomGenerator random(ClueSettings.RandomSeed);
    std::vector<TAnswerEntry> remaining = collectAnswers(*this);
    std::vector<TAnswerEntry> ordered;
    ordered.reserve(remaining.size());
    while (!remaining.empty()) {
        const auto pick = remaining.begin() + random.Below(static_cast<uint32_t>(remaining.size()));
        ordered.push_back(std::move(*pick));
        remaining.erase(pick);
    }
    return ordered;
}

std::string TGrid::UsedLetters() const
{
    std::string letters;
    for (int i = 0; i < SquareCount() && letters.size() < MaxCodeLetters; ++i) {
        const TSquare &square = SquareAtIndex(i);
        if (square.HasLetter() && letters.find(square.Letter) == std::string::npos)
            letters += square.Letter;
    }
    return letters;
}

std::string TGrid::CodeLetterOrder() const
{
    std::string letters = UsedLetters();
    for (const char c : Alphabet)
        if (letters.find(c) == std::string::npos)
            letters += c;
    return letters;
}

// CodeOrder holds at most 255 letters, so a longer alphabet gives codes to its first 255.
void TGrid::MakeRandomCode()
{
    std::string pool = Alphabet.substr(0, MaxCodeLetters);
    Code.CodeOrder.assign(pool.size(), ' ');
    TRandomGenerator &random = main_.ProgramRandom();
    for (char &code : Code.CodeOrder) {
        const size_t pick = random.Below(static_cast<uint32_t>(pool.size()));
        code = pool[pick];
        pool.erase(pick, 1);
    }
}

// Labels that the chosen kind cannot give (a Roman numeral past XVI, letters of an alphabet
// that is empty or too short for two-letter labels) fall back to the number.
std::string TGrid::PositionLabel(bool column, int n) const
{
    const TSideLabels labels = column ? Numbering.ColumnLabels : Numbering.RowLabels;
    if (labels == slRoman && n >= 1 && n <= static_cast<int>(romanNumerals.size()))
        return romanNumerals[n - 1];
    const int a = static_cast<int>(Alphabet.size());
    const int k = n - 1;
    if (labels == slLetters && a > 0 && k >= 0) {
        if (k / a == 0)
            return std::string(1, Alphabet[k % a]);
        if (k / a <= a)
            return std::string{Alphabet[k / a - 1], Alphabet[k % a]};
    }
    return std::to_string(n);
}

std::string TGrid::GetWordLengthCounts(int length) const
{
    std::map<size_t, int> counts;
    for (int x = 1; x <= width_; ++x)
        for (int y = 1; y <= height_; ++y)
            for (const TWordDirection d : {wdAcross, wdDown})
                if (GetSquare(x, y).StartsWord(d))
                    ++counts[GetWord({x, y}, d, false).size()];
    if (length != 0)
        return std::to_string(length) + "x" + std::to_string(counts[static_cast<size_t>(length)]);
    std::string text;
    for (size_t n = 50; n >= 2; --n) {
        const auto found = counts.find(n);
        if (found == counts.end())
            continue;
        if (!text.empty())
            text += " ";
        text += std::to_string(n) + "x" + std::to_string(found->second);
    }
    return text;
}

std::string TGrid::GetSolutionString() const
{
    std::string text;
    if (IsWordSearch()) {
        for (const auto &keyWord : KeyWords) {
            if (!keyWord->IsLine())
                continue;
            if (!text.empty())
                text += "+";
            text += "(" + std::to_string(keyWord->Start.X - 1) + "," +
                    std::to_string(keyWord->Start.Y - 1) + "," +
                    std::to_string(keyWord->End.X - 1) + "," + std::to_string(keyWord->End.Y - 1) +
                    ")";
        }
        return text;
    }
    for (int i = 0; i < SquareCount(); ++i) {
        const TSquare &square = SquareAtIndex(i);
        if (square.IsLetterSquare())
            text += square.Letter == UnfilledLetterCode ? '-' : square.Letter;
    }
    return text;
}

std::string TGrid::GetKeyWordText(TKeyWord &keyWord, bool raw) const
{
    std::string letters;
    for (const TPoint &p : keyWord.SquarePositions()) {
        const TSquare &square = GetSquare(p);
        if (!square.IsLetterSquare())
            letters += ' ';
        else
            letters += square.Letter == UnfilledLetterCode ? '?' : square.Letter;
    }
    if (raw || keyWord.DisplayText.empty())
        return letters;
    if (keyWord.DisplayLetters.empty() || keyWord.DisplayLetters != letters) {
        keyWord.DisplayText.clear();
        keyWord.DisplayLetters.clear();
        return letters;
    }
    return keyWord.DisplayText;
}

std::vector<std::string> TGrid::GetAnswerList()
{
    SyncCluesWithAnswers(false);
    std::vector<std::string> answers;
    if (IsWordSearch()) {
        ListAnswers(answers, false, 0);
    } else {
        for (int i = 0; i < SquareCount(); ++i) {
            const TSquare &square = SquareAtIndex(i);
            for (const TWordDirection d : {wdAcross, wdDown}) {
                const TClue *clue = square.Clue(d);
                if (square.StartsWord(d) && !(clue && clue->IsLaterMember()))
                    answers.push_back(GetDisplayAnswer(square.Position(), d));
            }
        }
    }
    std::stable_sort(
        answers.begin(), answers.end(),
        [](const std::string &a, const std::string &b) { return LocaleCompareText(a, b) < 0; });
    return answers;
}

std::string TGrid::GetAnswerListText()
{
    std::string text;
    for (const std::string &answer : GetAnswerList())
        text += answer + "\r\n";
    return text;
}
