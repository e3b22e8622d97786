/*
 * Counts the squares, letters, words and clue characters of a puzzle and turns the counts into
 * percentages, averages and report texts. ComputeStatistics brings clues and answers into step,
 * then lets a TStatisticsCounter walk the grid once and fill the result it holds by reference. A
 * word search takes its words from the key-word list, other puzzles from the squares where words
 * start; both feed the same length counts and repeat check. The methods of TPuzzleStatistics work
 * from those stored counts and do not look at the grid.
 */
#include "app/PuzzleStatistics.h"

#include "common/TextUtils.h"
#include "model/CluePlainText.h"
#include "model/Grid.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Kept as a char so that it compares directly with a square's letter and can be searched for in a
// word.
constexpr char EmptySquareCode = static_cast<char>(UnfilledLetterCode);

/// A ratio in hundredths as text with two decimals ("16.89").
std::string twoDecimals(double value)
{
    // Rounds once, to whole hundredths, and splits those: 16.888 gives 1689 and "16.89", while
    // 5.05 gives 505, whose remainder 5 needs the extra zero. The value must not be negative, or
    // the remainder would bring its own minus sign.
    const long long hundredths = std::llround(value * 100);
    const std::string cents = std::to_string(hundredths % 100);
    return std::to_string(hundredths / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
}

/// The words of the puzzle once each: a word met again counts one repeat.
class TRepeatCheck
{
public:
    explicit TRepeatCheck(int &repeats) : repeats_(repeats) {}

    void Enter(const std::string &word)
    {
        // A word with an unknown or empty square is not compared, since two such words may look
        // equal without being the same word.
        if (word.find('?') != std::string::npos || word.find(EmptySquareCode) != std::string::npos)
            return;
        // The insertion fails for a word already in the set, so a word that occurs three times
        // counts two repeats.
        if (!seen_.insert(word).second)
            ++repeats_;
    }

private:
    int &repeats_;
    std::set<std::string> seen_;
};

/// Counting one puzzle, square by square.
class TStatisticsCounter
{
public:
    // The repeat check holds a reference to stats.Repeats, so the statistics must outlive the
    // counter.
    TStatisticsCounter(TGrid &grid, TPuzzleStatistics &stats)
        : grid_(grid), stats_(stats), repeats_(stats.Repeats)
    {
    }

    void Run()
    {
        // Must be set before the walk, because countSquare reads it to decide whether to look for
        // words in the squares.
        stats_.WordSearch = grid_.IsWordSearch();
        stats_.Alphabet = grid_.Alphabet;
        if (stats_.WordSearch)
            for (const auto &keyWord : grid_.KeyWords)
                addKeyWord(*keyWord);
        // Goes column by column, which sets the order in which countWord adds to Words; at one
        // square the across word comes before the down word.
        for (int x = 1; x <= grid_.Width(); ++x)
            for (int y = 1; y <= grid_.Height(); ++y)
                countSquare(grid_.GetSquare(x, y));
        if (stats_.WordSearch) {
            // Replaces the interlocking counts that countLetter gathered, as a word search goes by
            // the squares its key words cover. It needs the final LetterSquares: 100 letter
            // squares with 12 uncovered give 88 and 12.
            const int uncovered = grid_.CountUncoveredSquares();
            stats_.Interlocking = stats_.LetterSquares - uncovered;
            stats_.NonInterlocking = uncovered;
        }
    }

private:
    void countLength(int length)
    {
        if (length == 2)
            ++stats_.TwoLetterWords;
        // Words of every length are added here, so the mean length also takes in those outside the
        // counted range. The test below keeps the index inside LengthCounts, where slot 0 stands
        // for ShortestCounted.
        stats_.TotalLetters += length;
        if (length >= TPuzzleStatistics::ShortestCounted &&
            length <= TPuzzleStatistics::LongestCounted)
            ++stats_.LengthCounts[length - TPuzzleStatistics::ShortestCounted];
    }

    void addKeyWord(TKeyWord &keyWord)
    {
        const std::string text = grid_.GetKeyWordText(keyWord, false);
        // The direction is always wdAcross here, whichever way the key word runs. The last value
        // points to the grid's own key word, so it is valid only as long as the grid keeps that
        // word; countWord stores nullptr there.
        stats_.Words.push_back(
            {text, keyWord.Start, wdAcross, static_cast<int>(text.size()), &keyWord});
        ++stats_.KeyWordCount;
        countLength(static_cast<int>(text.size()));
        repeats_.Enter(text);
    }

    void countLetter(const TSquare &square)
    {
        const std::string text = square.GetEntryText();
        if (text.size() == 1) {
            // The cast keeps the index from going negative for letters above 127 where char is
            // signed.
            ++stats_.LetterCounts[static_cast<unsigned char>(square.Letter)];
        } else if (text.size() > 1) {
            auto &texts = stats_.MultiLetterTexts;
            // Texts are kept in the order they are first met, with their counts: two squares
            // holding "ST" make one entry with 2.
            const auto found = std::find_if(texts.begin(), texts.end(),
                                            [&](const auto &entry) { return entry.first == text; });
            if (found == texts.end())
                texts.emplace_back(text, 1);
            else
                ++found->second;
        }
        if (square.IsHintLetter())
            ++stats_.Givens;
        const TPoint p = square.Position();
        // A letter interlocks when it belongs to words of at least two letters in both directions.
        if (grid_.GetWord(p, wdAcross, false).size() >= 2 &&
            grid_.GetWord(p, wdDown, false).size() > 1)
            ++stats_.Interlocking;
        else
            ++stats_.NonInterlocking;
    }

    void countClueCharacters(const TSquare &square)
    {
        for (const TWordDirection d : {wdAcross, wdDown}) {
            const TClue *clue = square.Clue(d);
            // A clue that is a later member adds no characters here, and countWord does not take
            // its empty text for an unwritten clue.
            if (clue && !clue->Text.empty() && !clue->IsLaterMember())
                stats_.ClueCharacters +=
                    static_cast<int>(TrimBlanksAndControls(GetCluePlainText(clue, grid_)).size());
        }
    }

    void countWord(const TSquare &square, TWordDirection d)
    {
        const TClue *clue = square.Clue(d);
        const bool noClueText = !clue || (clue->Text.empty() && !clue->IsLaterMember());
        if (noClueText && !square.ContinuesWord(d))
            ++stats_.Unwritten;
        const TPoint p = square.Position();
        const std::string word = grid_.GetWord(p, d, false);
        // Counts the word once, however many of its squares are empty.
        if (word.find(EmptySquareCode) != std::string::npos)
            ++stats_.Incomplete;
        const int length = static_cast<int>(word.size());
        // The length is that of the word in the grid, not of the display answer stored with it.
        stats_.Words.push_back({grid_.GetDisplayAnswer(p, d), p, d, length, nullptr});
        repeats_.Enter(word);
        countLength(length);
        ++(d == wdAcross ? stats_.AcrossWords : stats_.DownWords);
    }

    void countSquare(const TSquare &square)
    {
        if (square.IsLetterSquare())
            countLetter(square);
        countClueCharacters(square);
        if (!stats_.WordSearch)
            for (const TWordDirection d : {wdAcross, wdDown})
                if (square.StartsWord(d))
                    countWord(square, d);
        // Each square adds to exactly one of the four totals, so together they equal width times
        // height. Empty letter squares are counted within LetterSquares, not beside it.
        switch (square.SquareType) {
        case stLetter:
            ++stats_.LetterSquares;
            if (square.Letter == EmptySquareCode)
                ++stats_.EmptyLetterSquares;
            break;
        case stBlock:
            ++stats_.Blocks;
            break;
        case stClue:
            ++stats_.ClueSquares;
            break;
        default:
            ++stats_.VoidSquares;
            break;
        }
    }

    TGrid &grid_;
    TPuzzleStatistics &stats_;
    TRepeatCheck repeats_;
};

/// The used letters, fewest first; letters of equal count in code order.
std::vector<unsigned char> lettersByFrequency(const std::array<int, 256> &counts)
{
    std::vector<unsigned char> letters;
    for (int c = 0; c < 256; ++c)
        if (counts[c] > 0)
            letters.push_back(static_cast<unsigned char>(c));
    // The letters go in by code, and the stable sort keeps that order for ties: A 3, B 1, C 3
    // gives B, A, C.
    std::stable_sort(letters.begin(), letters.end(),
                     [&](unsigned char a, unsigned char b) { return counts[a] < counts[b]; });
    return letters;
}

} // namespace

int TPuzzleStatistics::LargestLengthCount() const
{
    return *std::max_element(LengthCounts.begin(), LengthCounts.end());
}

double TPuzzleStatistics::BlockPercent() const
{
    // Clue squares count as blocks, and void squares are left out of both numbers: 38 blocks and
    // 187 letter squares give 38 of 225, or 16.89 percent. A grid with neither gives 0 instead of
    // dividing by zero.
    const int blocks = Blocks + ClueSquares;
    const int all = blocks + LetterSquares;
    return all == 0 ? 0.0 : blocks * 100.0 / all;
}

std::string TPuzzleStatistics::BlockPercentText() const
{
    return twoDecimals(BlockPercent()) + "%";
}

bool TPuzzleStatistics::TooManyBlocks() const
{
    // The unrounded value is compared, so exactly one block in six, 16.666..., is still below the
    // limit.
    return BlockPercent() >= 16.67;
}

std::string TPuzzleStatistics::MeanLengthText() const
{
    const int words = WordCount();
    // A puzzle without words gives an empty text, which also avoids a division by zero.
    return words == 0 ? std::string() : twoDecimals(static_cast<double>(TotalLetters) / words);
}

std::string TPuzzleStatistics::UsedLetters() const
{
    std::string letters;
    for (int c = 0; c < 256; ++c)
        if (LetterCounts[c] > 0)
            letters += static_cast<char>(c);
    return letters;
}

std::string TPuzzleStatistics::UnusedLetters() const
{
    std::string letters;
    // The result keeps the order of Alphabet, whereas UsedLetters goes by character code.
    for (const char c : Alphabet)
        if (LetterCounts[static_cast<unsigned char>(c)] == 0)
            letters += c;
    return letters;
}

bool TPuzzleStatistics::IsPangram() const
{
    // Needs every letter of the alphabet and none from outside it. Multi-letter squares are not
    // part of LetterCounts, so a letter found only in one of them still counts as unused.
    const std::string used = UsedLetters();
    return UnusedLetters().empty() && std::all_of(used.begin(), used.end(), [&](char c) {
               return Alphabet.find(c) != std::string::npos;
           });
}

std::string TPuzzleStatistics::LetterReport() const
{
    std::string report;
    for (const char c : UsedLetters())
        report += std::string(1, c) + ":" +
                  std::to_string(LetterCounts[static_cast<unsigned char>(c)]) + " ";
    // Counts filled squares rather than characters, so a square holding "ST" adds one to the
    // total.
    report += "\n\nTotal letters: " + std::to_string(LetterSquares - EmptyLetterSquares) +
              "; Empty squares: " + std::to_string(EmptyLetterSquares) + " ";
    if (!MultiLetterTexts.empty()) {
        // Sorted as a copy, so the stored list keeps the order in which the texts were met.
        auto texts = MultiLetterTexts;
        std::stable_sort(texts.begin(), texts.end(),
                         [](const auto &a, const auto &b) { return a.second < b.second; });
        report += "\n\nMulti-letter squares: ";
        for (const auto &[text, count] : texts)
            report += text + ":" + std::to_string(count) + " ";
    }
    report += "\n\nLetters by frequency:\n\n";
    for (const unsigned char c : lettersByFrequency(LetterCounts))
        report +=
            std::to_string(LetterCounts[c]) + ":" + std::string(1, static_cast<char>(c)) + " ";
    return report;
}

TPuzzleStatistics ComputeStatistics(TGrid &grid)
{
    // Must precede the counting, which reads clue texts and display answers; it is also why the
    // grid is not const here.
    grid.SyncCluesWithAnswers(false);
    TPuzzleStatistics stats;
    TStatisticsCounter(grid, stats).Run();
    return stats;
}
