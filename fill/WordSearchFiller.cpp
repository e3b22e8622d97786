/*
 * Lays as many words as it can into the letter squares of a grid, in up to eight directions, and
 * publishes a layout that holds more words than the best so far. Execute runs rounds on the
 * thread. In a round, placeWords recurses through placeCrossing or placeFree and tryWord, one word
 * per level, with work_ and placed_ holding the words laid so far. Better layouts go through
 * publishFill on the user-interface thread into the history, from which they can be shown again or
 * accepted. The blacklist loaders fill lists that the search reads without a lock, so they must
 * run before the thread starts.
 */
#include "fill/WordSearchFiller.h"

#include "common/BlacklistFile.h"
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/StreamUtils.h"
#include "common/ValueRollback.h"
#include "common/WordFormat.h"
#include "common/WordStringList.h"
#include "fill/GridFillSearch.h"
#include "fill/VocabFillSettings.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "platform/MessageBox.h"
#include "words/AutoWordList.h"
#include "words/WordList.h"
#include "words/WordListLetters.h"

#include <algorithm>

namespace {

// Caps the word lengths asked of a word list, in the constructor as well as in the blacklist
// loaders. Words handed in as strings are bounded by the grid's longer side alone.
constexpr int MaxListLength = 50;
// Stands in a layout's letter string for a square that applyLetters must leave alone, such as one
// that takes no letter.
constexpr char Untouched = 0;

// A negative count walks backwards, which placeCrossing uses to get from a crossing to the word's
// first letter. With a step of (1, 0), 3 steps from (4, 2) give (7, 2) and -1 gives (3, 2).
TPoint advance(TPoint p, int direction, int steps)
{
    const TPoint step = WordSearchSteps[direction];
    return {p.X + step.X * steps, p.Y + step.Y * steps};
}

// Takes both line ending styles: "a\r\nb" gives "a" and "b". An empty line in the middle stays as
// an empty string, but a newline at the very end adds no further line.
std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

} // namespace

// Copies what the search needs out of the grid, so that the layout work runs on base_, work_ and
// shown_ rather than on the squares themselves. Those three count from 0 while the grid counts
// from 1, hence the -1 on each coordinate.
TWordSearchFiller::TWordSearchFiller(TFillHost &host, TGrid &grid, TWordList *list, int minScore,
                                     std::vector<std::string> wordStrings, int minLength)
    : TVocabFiller(host, grid, minScore), base_(grid.Width(), grid.Height()), work_(base_),
      shown_(base_), charset_(grid.Charset())
{
    // A word list takes the place of any strings passed in; the two sources are not merged.
    if (list) {
        const int longest = std::min(grid.MaxSide(), MaxListLength);
        const auto collected = list->CollectWords(TWordForm::Plain, minScore, minLength, longest);
        wordStrings.clear();
        for (int i = 0; i < collected->Count(); ++i)
            wordStrings.push_back(collected->Get(i));
    }
    for (int y = 1; y <= grid.Height(); ++y)
        for (int x = 1; x <= grid.Width(); ++x) {
            const TSquare &square = grid.GetSquare(x, y);
            if (!square.IsLetterSquare())
                base_.SetCell(TGridDF::Unusable, {x - 1, y - 1});
            else if (square.HasLetter())
                base_.SetCell(static_cast<uint8_t>(square.Letter), {x - 1, y - 1});
        }
    // The initialiser list copied base_ while it was still blank, so both copies are taken again
    // now that the unusable squares and given letters are in it.
    work_ = base_;
    shown_ = base_;
    freeSquares_ = base_.CountEmpty();
    // The grid's own key words stay at the front of its list. This count marks where the build's
    // words begin, and showKeyWords and finishFill cut back to it.
    keyWordCountBefore_ = static_cast<int>(grid.KeyWords.size());
    for (const auto &keyWord : grid.KeyWords) {
        const std::string letters = grid.GetKeyWordText(*keyWord, true);
        keyWordLetters_.push_back(letters);
        // The letters of every key word count in passesChecks, but only one that runs in a line
        // over more than one square can cover an accidental word, so the others stay out of
        // keyWordsBefore_.
        if (keyWord->IsLine() && !(keyWord->Start == keyWord->End))
            keyWordsBefore_.Add({{keyWord->Start.X - 1, keyWord->Start.Y - 1},
                                 {keyWord->End.X - 1, keyWord->End.Y - 1},
                                 letters,
                                 letters});
    }
    fillerLetters_ = FillerLetters(grid.Alphabet, charset_);
    prepareWords(wordStrings);
}

// Close is called here, while the members of this class still exist, because the thread's work
// uses them.
TWordSearchFiller::~TWordSearchFiller()
{
    Close();
}

// Gives the letters for unused squares, each once however often the alphabet repeats it, so that a
// random pick favours none: "abca" gives "ABC". The byte is compared unsigned, as letters above
// 0x7F could otherwise be negative and drop out with the control characters.
std::string TWordSearchFiller::FillerLetters(const std::string &alphabet, int charset)
{
    std::string letters;
    for (const char c : MapStringForCharset(StripIgnored(alphabet), charset, LCMAP_UPPERCASE)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > ' ' && byte != 0x7F && letters.find(c) == std::string::npos)
            letters += c;
    }
    return letters;
}

// Keeps two forms of a word: the stripped, upper-case letters that go into squares, and the text
// as it came, for display.
void TWordSearchFiller::prepareWords(const std::vector<std::string> &strings)
{
    for (const std::string &text : strings) {
        const std::string letters =
            MapStringForCharset(StripWordPunctuation(text), charset_, LCMAP_UPPERCASE);
        // Measured after stripping, since punctuation takes no square. No line of the grid is
        // longer than its longer side, so a longer word could not be placed.
        if (letters.size() < 2 || static_cast<int>(letters.size()) > Grid.MaxSide())
            continue;
        words_.push_back({letters, text});
    }
    // The recursion ends at this count, so it covers the words that passed the length test and not
    // the strings handed in.
    totalWords_ = static_cast<int>(words_.size());
}

void TWordSearchFiller::LoadBlacklistFromWordList(TWordList *list, int maxScore)
{
    if (!list) {
        // The missing list is only noted here; Execute tells the user once the thread runs.
        // Options must be set before this call, because assigning them afterwards would undo the
        // switch-off below.
        blacklistMissing_ = true;
        Options.CheckAccidental = false;
        return;
    }
    const int longest = std::min({LongestAccidental, Grid.MaxSide(), MaxListLength});
    for (int length = ShortestAccidental; length <= longest; ++length) {
        accidental_[length] = std::make_unique<TAutoWordList>(length, *list, -maxScore, false,
                                                              [](uint32_t) { return 0u; });
        // Ends up as the greatest length that has words, which bounds how far the accidental word
        // checks read along a line.
        if (accidental_[length]->Count() > 0)
            longestAccidental_ = length;
    }
}

void TWordSearchFiller::LoadBlacklistFile(const std::string &path)
{
    std::vector<std::string> lines;
    try {
        lines = splitLines(ReadBoundedFile(path, MaxBlacklistBytes, "The blacklist is too large"));
    } catch (const EFileError &) {
        // An unreadable file is treated as one without lines, so the lists come out empty and the
        // build goes on.
        lines.clear();
    }
    const int longest = std::min({LongestAccidental, Grid.MaxSide(), MaxListLength});
    for (int length = ShortestAccidental; length <= longest; ++length) {
        accidental_[length] =
            TAutoWordList::CreateFromStrings(charset_, length, lines, false, false);
        if (accidental_[length]->Count() > 0)
            longestAccidental_ = length;
    }
}

// --- Thread body ---------------------------------------------------------------------------------

void TWordSearchFiller::Execute()
{
    SetProgress(ProgressRunning);
    // Shuffles, directions, windows and filler letters all draw on this generator, so the seed
    // goes in before the first of them.
    random_.SetSeed(SearchSeed);
    if (blacklistMissing_)
        AskUser("Couldn't open word list for spell check", "Spelling", MB_OK | MB_ICONERROR);
    std::exception_ptr error;
    try {
        if (words_.empty()) {
            AskUser("There are no words that will fit in the grid!", "Fill", MB_OK | MB_ICONERROR);
            // With the command set already, the search loop below is not entered and the build
            // goes straight to its end steps.
            Command.store(fcCancel, std::memory_order_release);
        } else if (refuseMessage()) {
            Command.store(fcCancel, std::memory_order_release);
        }
        setDirections();
        while (Command.load(std::memory_order_acquire) == fcNone) {
            shuffleWords();
            // About every second round raises the limit on tries by one, so early rounds give up
            // quickly and later ones search longer before they start over with a new shuffle.
            if (random_.Below(2) == 1)
                ++patience_;
            tries_ = 0;
            placeWords(0);
        }
        // Commands above fcAccept drop the layout and restore the grid; the remaining one that can
        // end the loop writes the shown layout.
        if (Command.load(std::memory_order_acquire) > fcAccept)
            Synchronize([this] { finishFill(); });
        else
            Synchronize([this] { WriteFillToGrid(); });
    } catch (const EFillClosed &) {
        // Passed on at once, without the steps below that call into the user-interface thread.
        throw;
    } catch (...) {
        // The error is kept until the grid is restored and the end step has run, and is thrown
        // again after that.
        error = std::current_exception();
        Command.store(fcCancel, std::memory_order_release);
        Synchronize([this] { finishFill(); });
    }
    RunEndFill();
    if (error)
        std::rethrow_exception(error);
}

// A message that leaves no room for the shortest word would keep the build searching for ever; a
// letter outside the alphabet would give the solver a square no other word search has.
bool TWordSearchFiller::refuseMessage()
{
    const std::string &message = Options.HiddenMessage;
    if (message.empty())
        return false;
    // Reading the first word relies on Execute having turned away an empty word list before this
    // call.
    size_t shortest = words_.front().Letters.size();
    for (const TWord &word : words_)
        shortest = std::min(shortest, word.Letters.size());
    // With 30 free squares, a message of 28 letters and a shortest word of 3, 31 squares would be
    // needed and the message is refused. The test is cautious, as it ignores squares a word could
    // share.
    if (message.size() + shortest > static_cast<size_t>(freeSquares_)) {
        AskUser(HiddenMessageTooLong(static_cast<int>(message.size()), freeSquares_),
                "Unused squares", MB_OK | MB_ICONERROR);
        return true;
    }
    const std::string foreign =
        fillerLetters_.empty() ? std::string() : LettersOutsideAlphabet(message, fillerLetters_);
    if (!foreign.empty()) {
        AskUser(HiddenMessageOutsideAlphabet(foreign), "Unused squares", MB_OK | MB_ICONERROR);
        return true;
    }
    return false;
}

void TWordSearchFiller::setDirections()
{
    const bool diagonal = Options.Diagonal;
    const bool backwards = Options.Backwards;
    // Directions four apart run along the same line in opposite senses, so 0 to 3 name each line
    // once. Without diagonals that leaves 1 and 3, with 5 and 7 as their reverses.
    if (diagonal && backwards)
        directions_ = {0, 1, 2, 3, 4, 5, 6, 7};
    else if (diagonal)
        directions_ = {0, 1, 2, 3};
    else if (backwards)
        directions_ = {1, 3, 5, 7};
    else
        directions_ = {1, 3};
}

// The first places get long words, which are the hardest to fit later.
void TWordSearchFiller::shuffleWords()
{
    const int n = static_cast<int>(words_.size());
    for (int i = n - 1; i >= 1; --i)
        std::swap(words_[i], words_[random_.Below(static_cast<uint32_t>(n))]);
    for (int p = 0; p < std::min(n, 11); ++p) {
        // The random bound limits how far position p looks for a longer word, so the start favours
        // long words yet differs between rounds. For lengths 4, 7, 5, 9 with p 0 and bound 3, the
        // 7 comes first and the 9 is not seen.
        const int bound = static_cast<int>(random_.Below(static_cast<uint32_t>(std::min(n, 1000))));
        for (int i = p + 1; i < bound; ++i)
            if (words_[i].Letters.size() > words_[p].Letters.size())
                std::swap(words_[i], words_[p]);
    }
}

std::vector<int> TWordSearchFiller::randomDirections()
{
    std::vector<int> order = directions_;
    for (int i = static_cast<int>(order.size()) - 1; i >= 1; --i)
        std::swap(order[i], order[random_.Below(static_cast<uint32_t>(i + 1))]);
    return order;
}

// Fills level k, with words_[0] to words_[k - 1] already laid. True means that the round has
// reached its goal; false means that nothing more fits here, the tries ran out or a command came
// in.
bool TWordSearchFiller::placeWords(int k)
{
    if (k == TotalWords() || k == Options.MaxWords)
        return true;
    if (Command.load(std::memory_order_acquire) != fcNone)
        return false;
    const std::vector<int> directions = randomDirections();
    // The first word has nothing to cross, so it is placed freely even when words must link.
    if (k > 0 && Options.MustLink)
        return placeCrossing(k, directions);
    return placeFree(k, directions);
}

// Both ends are inclusive, and the last is held to the final index. With 10 words, level 3, no
// shift and a WindowSize of 6 or more, the window is 3 to 9.
TWordSearchFiller::TWordRange TWordSearchFiller::CandidateWindow(int k, int total, int shift)
{
    return {k + shift, std::min(k + shift + WindowSize, total - 1)};
}

// Past the first levels the window starts at a random place among the unplaced words, so that
// each level looks at no more than a window of words however long the list is.
TWordSearchFiller::TWordRange TWordSearchFiller::wordWindow(int k)
{
    const int n = TotalWords();
    int shift = 0;
    // Levels 0 to 2 keep the window at the front, where shuffleWords gathers long words. The
    // second condition also keeps the argument of Below at 1 or more.
    if (k > 2 && k + WindowSize < n - 1)
        shift = static_cast<int>(random_.Below(static_cast<uint32_t>(n - k - WindowSize - 1)));
    return CandidateWindow(k, n, shift);
}

// Looks for a letter the new word shares with a word already placed and lays the new word through
// that square. Placed words are taken in shuffled order, so that the links are not all made to the
// same one.
bool TWordSearchFiller::placeCrossing(int k, const std::vector<int> &directions)
{
    std::vector<int> order(placed_.Count());
    for (int i = 0; i < placed_.Count(); ++i)
        order[i] = i;
    for (int i = static_cast<int>(order.size()) - 1; i >= 2; --i)
        std::swap(order[i], order[random_.Below(static_cast<uint32_t>(i + 1))]);
    const auto [first, last] = wordWindow(k);
    for (const int p : order) {
        // The entry may move when deeper levels take words back, so it is copied.
        const TKwdList::TEntry across = placed_[p];
        const int acrossDirection = placed_.Direction(p);
        for (int c = first; c <= last; ++c) {
            // Copied, because tryWord swaps entries of words_ while this loop still goes through
            // the letters.
            const std::string word = words_[c].Letters;
            for (size_t j = 0; j < word.size(); ++j)
                for (size_t q = 0; q < across.Letters.size(); ++q) {
                    if (word[j] != across.Letters[q])
                        continue;
                    const TPoint crossing =
                        advance(across.Start, acrossDirection, static_cast<int>(q));
                    for (const int d : directions) {
                        // A word on the same line as the one it meets, in either sense, would
                        // overlap it instead of crossing it.
                        if (!Options.AllowOverlaps &&
                            (d == acrossDirection || d == (acrossDirection + 4) % 8))
                            continue;
                        if (!work_.FitsAt(word, crossing, d, static_cast<int>(j)))
                            continue;
                        // Goes back from the shared square by the letter's position: for the A of
                        // CAT, j is 1 and the word starts one step before the crossing.
                        const TPoint start = advance(crossing, d, -static_cast<int>(j));
                        const TLayoutEnd end = tryWord(k, c, start, d);
                        // Both 0 and 1 end this level; only -1 lets the loops go on to the next
                        // possibility.
                        if (end >= 0)
                            return end == 1;
                    }
                }
        }
    }
    return false;
}

// Tries each square as a starting point, from a random one onwards and wrapping at the end. In a
// grid 10 wide and 8 high, starting at 75, the eighth square tried is number 2, which is (2, 0).
bool TWordSearchFiller::placeFree(int k, const std::vector<int> &directions)
{
    const int width = work_.Width();
    const int cells = width * work_.Height();
    const int from = static_cast<int>(random_.Below(static_cast<uint32_t>(cells)));
    const auto [first, last] = wordWindow(k);
    for (int n = 0; n < cells; ++n) {
        const int at = (from + n) % cells;
        const TPoint start{at % width, at / width};
        for (const int d : directions)
            for (int c = first; c <= last; ++c) {
                // Looked at for each word, as a pass over all squares, directions and words may be
                // long and a command should not have to wait for it.
                if (Command.load(std::memory_order_acquire) != fcNone)
                    return false;
                const std::string &word = words_[c].Letters;
                if (!work_.Fits(word, start, d))
                    continue;
                const TLayoutEnd end = tryWord(k, c, start, d);
                if (end >= 0)
                    return end == 1;
            }
    }
    return false;
}

// Lays one word, lets the deeper levels go on from there, publishes if the result is the best so
// far, and takes the word back. Returns -1 when the caller should try another possibility, 0 when
// the round is to be given up and 1 when it reached its goal.
TWordSearchFiller::TLayoutEnd TWordSearchFiller::tryWord(int k, int index, TPoint start,
                                                         int direction)
{
    const std::string &letters = words_[index].Letters;
    if (!Options.AllowOverlaps && placed_.LiesAlong(letters, start, direction))
        return -1;
    if (!passesChecks(letters, k))
        return -1;
    // A copy: the swap below moves the word, and deeper levels may move it again.
    const TWord word = words_[index];
    const TKwdList::TEntry entry{
        start, advance(start, direction, static_cast<int>(word.Letters.size()) - 1), word.Letters,
        word.Display};
    placed_.Add(entry);
    work_.Place(word.Letters, start, direction);
    ++tries_;
    // Moves the word to position k, so that the first k + 1 entries are the placed words.
    // passesChecks and the candidate windows rely on that order, and the swap further down
    // restores it.
    std::swap(words_[index], words_[k]);
    const std::string &message = Options.HiddenMessage;
    const int length = static_cast<int>(message.size());
    const int unused = work_.CountEmpty();
    bool result = false;
    // The message must fill the leftover squares exactly. For 12 letters, 12 empty squares
    // complete the layout, while 11 are too few and no further word could mend that, so the
    // recursion stops in both cases.
    if (!message.empty() && unused <= length)
        result = unused == length;
    else
        result = placeWords(k + 1);
    // Comes after the recursion, so deeper levels have had their turn and taken their words back.
    // This level publishes only when none of them reached a greater depth, and with a message only
    // when it fits exactly.
    if (k + 1 > bestDepth_.load() && (message.empty() || unused == length) &&
        Command.load(std::memory_order_acquire) == fcNone) {
        // True from fillUnusedSquares means that the squares could not be filled without an
        // accidental word. Using up the tries then ends the round, so that the next one starts
        // from another shuffle.
        if (Options.CheckAccidental && fillUnusedSquares()) {
            tries_ = patience_;
        } else {
            bestDepth_.store(k + 1);
            // Set before setPlacedCount, which leads to publishFill, where this number goes into
            // the status text.
            unusedAtPublish_ = unused;
            bestWords_ = placed_;
            setPlacedCount(work_.PlacedWords());
            if (k + 1 == Options.MaxWords || k + 1 == TotalWords())
                waitForCommand();
        }
    }
    std::swap(words_[index], words_[k]);
    // After a command the word stays in placed_ and work_, as the search goes no further and the
    // levels above only unwind.
    if (Command.load(std::memory_order_acquire) == fcNone) {
        placed_.Remove(entry);
        work_.Remove(word.Letters, start, direction);
    }
    // Each level above sees the same used-up tries or the same command, so the whole recursion
    // unwinds to Execute.
    if (result || Command.load(std::memory_order_acquire) != fcNone || tries_ >= patience_)
        return result ? 1 : 0;
    return -1;
}

// A word that contains another or lies inside another, or that repeats a run of letters of
// another or of the message, makes the puzzle ambiguous.
bool TWordSearchFiller::passesChecks(const std::string &word, int k) const
{
    std::vector<const std::string *> others;
    for (int i = 0; i < k; ++i)
        others.push_back(&words_[i].Letters);
    for (const std::string &letters : keyWordLetters_)
        others.push_back(&letters);
    const std::string &message = Options.HiddenMessage;
    if (Options.AvoidSubWords) {
        for (const std::string *other : others)
            if (word.find(*other) != std::string::npos || other->find(word) != std::string::npos)
                return false;
        if (!message.empty() && message.find(word) != std::string::npos)
            return false;
    }
    const size_t run = static_cast<size_t>(Options.SubstringLength);
    // For a run of 4, STATION gives STAT, TATI, ATIO and TION; a placed NATION contains ATIO, so
    // STATION is refused. Words shorter than the run pass this test.
    if (Options.CheckSubstrings && run > 0 && word.size() >= run) {
        if (!message.empty())
            others.push_back(&message);
        for (size_t at = 0; at + run <= word.size(); ++at) {
            const std::string part = word.substr(at, run);
            for (const std::string *other : others)
                if (other->find(part) != std::string::npos)
                    return false;
        }
    }
    return true;
}

// --- Squares left over and accidental words ----------------------------------------------------

bool TWordSearchFiller::listed(const std::string &letters) const
{
    const int length = static_cast<int>(letters.size());
    // The bounds come first because the length is used as an index into the lists.
    if (length < ShortestAccidental || length > longestAccidental_ || !accidental_[length])
        return false;
    return HasMatchingWord(accidental_[length].get(), letters);
}

// Only a string that lies wholly inside a placed word (or a key word the grid had) is part of
// the puzzle; one that merely touches a word's line still reads as a word of its own.
bool TWordSearchFiller::accidentalFrom(TPoint cell) const
{
    for (int d = 0; d < 8; ++d) {
        std::string letters;
        TPoint p = cell;
        for (int length = 1; length <= longestAccidental_; ++length) {
            // Empty and unusable squares have the lowest codes, so everything above them is a
            // letter. A string ends at the first square without one.
            if (!shown_.Inside(p) || shown_.Cell(p) <= TGridDF::Unusable)
                break;
            letters += static_cast<char>(shown_.Cell(p));
            if (listed(letters) && !placed_.LiesWithin(cell, p) &&
                !keyWordsBefore_.LiesWithin(cell, p))
                return true;
            p = advance(p, d, 1);
        }
    }
    return false;
}

// Tells whether the letter just put into this square completes a listed word. The square was empty
// before, so no placed word covers it and the exemption that accidentalFrom makes is not needed.
bool TWordSearchFiller::accidentalThrough(TPoint cell) const
{
    // No listed word through the square can reach further than this to either side. With a longest
    // length of 5, the run is at most 4 + 1 + 4 letters.
    const int reach = longestAccidental_ - 1;
    // Four directions are enough, since each string is also tested reversed. With the cell at
    // position 2 of a run of 5, from 1 and to 3 give the three letters around it.
    for (int d = 0; d < 4; ++d) {
        int back = 0;
        while (back < reach && shown_.Inside(advance(cell, d, -(back + 1))) &&
               shown_.Cell(advance(cell, d, -(back + 1))) > TGridDF::Unusable)
            ++back;
        int ahead = 0;
        while (ahead < reach && shown_.Inside(advance(cell, d, ahead + 1)) &&
               shown_.Cell(advance(cell, d, ahead + 1)) > TGridDF::Unusable)
            ++ahead;
        std::string run;
        for (int i = -back; i <= ahead; ++i)
            run += static_cast<char>(shown_.Cell(advance(cell, d, i)));
        // The cell is at position back of the run.
        for (int from = 0; from <= back; ++from)
            for (int to = back; to < static_cast<int>(run.size()); ++to) {
                const int length = to - from + 1;
                if (length < ShortestAccidental || length > longestAccidental_)
                    continue;
                std::string part = run.substr(from, length);
                if (listed(part))
                    return true;
                std::reverse(part.begin(), part.end());
                if (listed(part))
                    return true;
            }
    }
    return false;
}

// Fills shown_, a copy of the layout, with the message or with filler letters, and returns true
// when the layout has to be refused. The first pass tests the words' own letters, before any
// square is filled.
bool TWordSearchFiller::fillUnusedSquares()
{
    shown_ = work_;
    // Stays false on every early return, so that publishFill does not take a half-filled copy.
    shownValid_ = false;
    for (int y = 0; y < shown_.Height(); ++y)
        for (int x = 0; x < shown_.Width(); ++x)
            if (shown_.Cell({x, y}) > TGridDF::Unusable && accidentalFrom({x, y}))
                return true;
    const std::string &message = Options.HiddenMessage;
    size_t next = 0;
    const int letters = static_cast<int>(fillerLetters_.size());
    for (int y = 0; y < shown_.Height(); ++y)
        for (int x = 0; x < shown_.Width(); ++x) {
            if (shown_.Cell({x, y}) != TGridDF::Empty)
                continue;
            if (!message.empty()) {
                if (next == message.size())
                    continue;
                shown_.SetCell(static_cast<uint8_t>(message[next++]), {x, y});
                // The message's letters are fixed, so there is no other letter to try and the
                // layout fails at once. Squares still empty end a string, and strings through them
                // are tested when they are filled.
                if (accidentalThrough({x, y}))
                    return true;
                continue;
            }
            if (letters == 0)
                continue;
            // Goes through the alphabet once from a random letter, wrapping at the end, until one
            // makes no listed word. If none will do, the layout is refused.
            const int from = static_cast<int>(random_.Below(static_cast<uint32_t>(letters)));
            bool found = false;
            for (int i = 0; i < letters && !found; ++i) {
                shown_.SetCell(static_cast<uint8_t>(fillerLetters_[(from + i) % letters]), {x, y});
                found = !accidentalThrough({x, y});
            }
            if (!found)
                return true;
        }
    shownValid_ = true;
    return false;
}

// --- Publishing
// ------------------------------------------------------------------------------------

void TWordSearchFiller::setPlacedCount(int count)
{
    // Stored before publishFill runs, which reads it back for the status text.
    bestPlaced_.store(count, std::memory_order_release);
    Synchronize([this] { publishFill(); });
}

// Used when a layout holds all the words or the number asked for, so that more searching could not
// add to it.
void TWordSearchFiller::waitForCommand()
{
    BeginPause();
    Suspend();
}

// Reads work_, placed_ and random_, which belong to the search, so the search must stand still
// while this runs.
void TWordSearchFiller::publishFill()
{
    const TValueRollback<bool> noUndo(Grid.History().Recording, false);
    // When the user is looking at an older layout, the new one goes into the history but the grid
    // is left as it is.
    const bool latest = ShownIndex() == HistoryCount();
    if (latest)
        Grid.ClearMarks();
    // shown_ has its unused squares filled and tested already. Otherwise they are filled below, in
    // reading order, from the message or with random letters, and get the unfilled code when
    // neither is there.
    const TGridDF &source = shownValid_ ? shown_ : work_;
    const std::string &message = Options.HiddenMessage;
    size_t next = 0;
    std::string letters;
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x) {
            const uint8_t cell = source.Cell({x, y});
            char c = Untouched;
            if (cell > TGridDF::Unusable)
                c = static_cast<char>(cell);
            else if (cell == TGridDF::Empty && next < message.size())
                c = message[next++];
            else if (cell == TGridDF::Empty && message.empty() && !fillerLetters_.empty())
                c = fillerLetters_[random_.Below(static_cast<uint32_t>(fillerLetters_.size()))];
            else if (cell == TGridDF::Empty)
                c = UnfilledLetterCode;
            letters += c;
        }
    const std::string status = "Fill %u (" + std::to_string(BestPlaced()) + " of " +
                               std::to_string(TotalWords()) + " words; " +
                               std::to_string(unusedAtPublish_) + " unused squares)";
    auto fill = std::make_unique<TWordSearchPreviousFill>();
    fill->Letters = letters;
    fill->Words = placed_;
    fill->Status = status;
    if (!StoreLayout(std::move(fill), latest) || !latest)
        return;
    applyLetters(letters);
    showKeyWords(placed_);
    {
        std::lock_guard lock(historyMutex_);
        StatusText = status;
    }
    if (Host.IsActiveChild()) {
        Host.SetFillPanelState(2);
        Host.ShowStatus(GetStatusText());
    }
    Host.LayoutShown();
}

// The letters run row by row, so index 23 in a grid 10 wide is column 4 of row 3. Squares that
// already hold their letter are skipped.
void TWordSearchFiller::applyLetters(const std::string &letters)
{
    const int width = Grid.Width();
    for (int i = 0; i < static_cast<int>(letters.size()); ++i) {
        const char c = letters[i];
        TSquare *square = Grid.SquareAt(i % width + 1, i / width + 1);
        if (c == Untouched || !square || !square->IsLetterSquare() || square->Letter == c)
            continue;
        Grid.SetLetter(c, *square);
    }
    Grid.Host().InvalidateGrid();
}

void TWordSearchFiller::showKeyWords(const TKwdList &words)
{
    // Removes the words of the layout shown before. The test makes this a cut only, since growing
    // the list would add null key words.
    if (static_cast<int>(Grid.KeyWords.size()) > keyWordCountBefore_)
        Grid.KeyWords.resize(keyWordCountBefore_);
    for (const TKwdList::TEntry &entry : words.Entries()) {
        auto keyWord = std::make_unique<TKeyWord>();
        keyWord->Start = {entry.Start.X + 1, entry.Start.Y + 1};
        keyWord->End = {entry.End.X + 1, entry.End.Y + 1};
        keyWord->DisplayText = entry.Display;
        keyWord->DisplayLetters = entry.Letters;
        Grid.KeyWords.push_back(std::move(keyWord));
    }
}

void TWordSearchFiller::ResetBestForNewTry()
{
    // With the depth at zero, the next layout counts as better even if it has fewer words than
    // those already stored.
    bestDepth_.store(0);
    bestPlaced_.store(0);
}

// Copies the layout under the lock and does the drawing after releasing it. The index counts from
// 1, and one out of range changes nothing.
void TWordSearchFiller::ShowStoredFill(int index)
{
    const TValueRollback<bool> noUndo(Grid.History().Recording, false);
    std::string letters;
    TKwdList words;
    std::string status;
    {
        std::lock_guard lock(historyMutex_);
        if (index < 1 || index > static_cast<int>(history_.size()))
            return;
        // The cast needs every entry of this history to be a TWordSearchPreviousFill, the type
        // that publishFill stores.
        const auto &fill = static_cast<const TWordSearchPreviousFill &>(*history_[index - 1]);
        letters = fill.Letters;
        words = fill.Words;
        status = fill.Status;
        StatusText = status;
    }
    applyLetters(letters);
    showKeyWords(words);
    Host.ShowStatus(GetStatusText());
    Host.LayoutShown();
}

// Writes the letters alone and leaves the key words as they stand; without a shown layout it does
// nothing.
void TWordSearchFiller::WriteFillLetters()
{
    const TPreviousFill *fill = ShownFill();
    if (fill)
        applyLetters(fill->Letters);
}

// --- End of the build
// ------------------------------------------------------------------------------

void TWordSearchFiller::finishFill()
{
    RestoreGrid();
    // RestoreGrid deals with the squares, so the key words that showKeyWords added are taken off
    // separately.
    if (static_cast<int>(Grid.KeyWords.size()) > keyWordCountBefore_)
        Grid.KeyWords.resize(keyWordCountBefore_);
    Host.ShowStatus({});
}

// The hidden message is not among the settings; it starts empty and has to be filled in by the
// caller.
TWordSearchOptions WordSearchOptionsFrom(const TVocabFillSettings &settings)
{
    return {.Diagonal = settings.Diagonal,
            .Backwards = settings.Backwards,
            .AllowOverlaps = settings.AllowOverlaps,
            .MustLink = settings.MustLink,
            .AvoidSubWords = settings.AvoidWordSearchSubWords,
            .CheckSubstrings = settings.WordSearchCheckSubstrings,
            .SubstringLength = settings.WordSearchSubstringLength,
            .MaxWords = settings.MaxWords,
            .CheckAccidental = settings.CheckAccidental,
            .HiddenMessage = {}};
}

std::string HiddenMessageTooLong(int letters, int freeSquares)
{
    return "The hidden word/phrase has " + std::to_string(letters) +
           " letters, but the grid has only " + std::to_string(freeSquares) +
           " free squares, and the words need some of them.";
}

std::string HiddenMessageOutsideAlphabet(const std::string &letters)
{
    return "The hidden word/phrase uses letters that are not in the puzzle's alphabet: " + letters;
}

// Lists each foreign letter once, in the order of the message: HELLO against the alphabet EHO
// gives L. Case matters, so both strings need to be in the same case.
std::string LettersOutsideAlphabet(const std::string &message, const std::string &alphabet)
{
    std::string foreign;
    for (const char c : message)
        if (alphabet.find(c) == std::string::npos && foreign.find(c) == std::string::npos)
            foreign += c;
    return foreign;
}
