/*
 * Runs real fills on small grids against a fake window and checks what the user would see and what
 * the grid keeps. The search works on a thread of its own and hands its results to the window in
 * calls that take effect only while the test pumps, so a test alternates commands with waits. A
 * fill on show lives in the squares' preview letters; the letters proper change only when it is
 * accepted. Results are checked against the status texts, the undo history and an independent
 * oracle.
 */
#include "fill/AutoFill.h"

#include "../model/GridFixture.h"
#include "FakeFillWindow.h"
#include "FillOracle.h"
#include "FillTestSupport.h"

#include <gtest/gtest.h>
#include <random>
#include <regex>
#include <set>

namespace {

using namespace std::chrono_literals;

/// A grid, its window and a word list for one fill.
class AutoFillTest : public testing::Test
{
protected:
    // The word list is built once and shared by the tests of the suite; a test that needs special
    // words makes its own list.
    static void SetUpTestSuite()
    {
        words_ = new std::map<std::string, int>(DictionaryWords(8));
        folder_ = new FillTempFolder;
        list_ = MakeWordList(folder_->File("words.lst"), *words_).release();
    }
    static void TearDownTestSuite()
    {
        // The list goes before the folder that holds its file.
        delete list_;
        delete folder_;
        delete words_;
    }

    // Replaces both the grid and the window. A fill is built on the two, so one from an earlier
    // call must be gone before this runs again.
    void Make(const std::vector<std::string> &rows, TPoint cursor = {1, 1},
              TWordDirection direction = wdAcross)
    {
        grid_ = std::make_unique<GridFixture>(rows);
        grid_->Grid->Cursor = cursor;
        grid_->Grid->Direction = direction;
        window_ = std::make_unique<FakeFillWindow>(*grid_->Grid);
    }

    // A null list means the shared one. The mode and the seed are set before Start because the
    // search begins there; a test that needs other settings builds its fill by hand.
    std::unique_ptr<TAutoFill> Start(TWordList *list = nullptr, TFillOptimization mode = foWeak)
    {
        auto fill = std::make_unique<TAutoFill>(*window_, *grid_->Grid, list ? list : list_, 0);
        fill->Optimization = mode;
        fill->SearchSeed = 4242;
        fill->Start();
        return fill;
    }

    /// Pumps until the fill has published its n-th fill, with its status, and waits. The status
    /// follows the fill's state in a call of its own.
    void WaitForFill(TAutoFill &fill, int n)
    {
        // The count alone is not enough: the fill must also be paused, shown by the window and
        // named in the status. The count may exceed n, so callers wait for each fill in turn.
        ASSERT_TRUE(window_->PumpUntil([&] {
            return fill.HistoryCount() >= n && fill.Paused() && window_->FillState == 2 &&
                   fill.GetStatusText().starts_with("Fill No");
        }));
    }
    void WaitForEnd(TAutoFill &fill)
    {
        ASSERT_TRUE(window_->PumpUntil([&] { return fill.Finished(); }));
        // Calls posted just before the thread ended may still be queued; running them lets the
        // checks see the last status and messages.
        window_->PumpPending();
    }

    /// The grid's letters row by row.
    std::string Letters() const
    {
        // Blocks add their own character too, so index i here is square i. In the ring grid used
        // below, index 4 is the block in the middle.
        std::string letters;
        for (int i = 0; i < grid_->Grid->SquareCount(); ++i)
            letters += grid_->Grid->SquareAtIndex(i).Letter;
        return letters;
    }

    static inline std::map<std::string, int> *words_ = nullptr;
    static inline FillTempFolder *folder_ = nullptr;
    static inline TWordList *list_ = nullptr;
    std::unique_ptr<GridFixture> grid_;
    std::unique_ptr<FakeFillWindow> window_;
};

// A fill that cannot start tells the user in one of two ways: an error box, or a message to the
// window with the cursor moved to the slot at fault.
TEST_F(AutoFillTest, SetUpRefusalsTellTheUser)
{
    // An empty text means that no box is expected. The cursor afterwards is compared only in cases
    // that expect the failure message, so its value in the first two rows is not checked.
    struct Case
    {
        std::vector<std::string> rows;
        TPoint cursor;
        std::string text;
        std::string caption;
        bool failedMessage;
        TPoint cursorAfter;
    } cases[] = {
        {{"CAT", "#.#"},
         {1, 1},
         "There are no incomplete words at the cursor position.\r\rPut the cursor on a word slot "
         "with blanks in and try again.",
         "AutoFill",
         false,
         {1, 1}},
        {{std::string(60, '.')},
         {3, 1},
         "Grid contains words that are too long to fill",
         "AutoFill",
         false,
         {1, 1}},
        {{"...#", "#QXZ"}, {1, 1}, "", "", true, {2, 1}},
        {{"..........#..", "#############"}, {1, 1}, "", "", true, {1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows[0]);
        Make(c.rows, c.cursor);
        auto fill = Start();
        WaitForEnd(*fill);
        if (c.text.empty()) {
            EXPECT_TRUE(window_->Boxes.empty());
        } else {
            ASSERT_EQ(window_->Boxes.size(), 1u);
            EXPECT_EQ(window_->Boxes[0].Text, c.text);
            EXPECT_EQ(window_->Boxes[0].Caption, c.caption);
            EXPECT_EQ(window_->Boxes[0].Style, MB_OK | MB_ICONERROR);
        }
        EXPECT_EQ(window_->Messages.size() == 1 && window_->Messages[0].Id == 0x64A &&
                      window_->Messages[0].LParam == 1,
                  c.failedMessage);
        // In the third grid the cursor goes from {1, 1} to {2, 1}, the top of the two-square down
        // slot that ends in Q. In the fourth it stays at the start of the ten-square slot.
        if (c.failedMessage) {
            EXPECT_EQ(grid_->Grid->Cursor, c.cursorAfter);
        }
        // A refusal still ends like any other fill: the window hears that it finished and goes
        // back to state 0.
        EXPECT_TRUE(window_->Finished);
        EXPECT_EQ(window_->FillState, 0);
    }
}

TEST_F(AutoFillTest, APangramFillRefusesAnAlphabetTheListCannotCover)
{
    Make({"...", ".#.", "..."});
    // A pangram must use every letter of the alphabet, so one letter that the list's words lack is
    // enough to refuse it.
    grid_->Grid->Alphabet = "ABC\xD1";
    // Built by hand because Pangram has to be set before Start, and the fixture's helper starts at
    // once.
    auto fill = std::make_unique<TAutoFill>(*window_, *grid_->Grid, list_, 0);
    fill->Pangram = true;
    fill->Start();
    WaitForEnd(*fill);
    ASSERT_EQ(window_->Boxes.size(), 1u);
    EXPECT_EQ(window_->Boxes[0].Text,
              "Word list doesn't contain all the necessary\r\nletters for a pangrammatic fill");
    EXPECT_EQ(window_->Boxes[0].Caption, "Fill Grid");
}

TEST_F(AutoFillTest, TheStartMessageShowsBeforeTheSearchRuns)
{
    Make({"...", ".#.", "..."});
    // The -1 values cannot come from the window's counters here, so the checks below also fail if
    // the callback never ran.
    int stateWhileShown = -1;
    int paintsWhileShown = -1;
    window_->OnMessage = [&](const FakeFillWindow::Message &message) {
        if (message.Id != 0x64E)
            return;
        // The message box runs the window's events while the user reads it; a search that ran
        // meanwhile would show its fill behind the box.
        window_->PumpUntil([] { return false; }, 300ms);
        stateWhileShown = window_->FillState;
        paintsWhileShown = window_->Paints;
    };
    auto fill = Start();
    WaitForFill(*fill, 1);
    ASSERT_EQ(window_->Messages.size(), 1u);
    EXPECT_EQ(window_->Messages[0].Id, 0x64Eu);
    EXPECT_EQ(stateWhileShown, 0) << "no fill on show yet";
    EXPECT_EQ(paintsWhileShown, 0);
    fill->SendCommand(fcCancel);
    WaitForEnd(*fill);
}

TEST_F(AutoFillTest, AcceptWritesOneUndoStepAndUndoGivesBackTheGrid)
{
    Make({"...", ".#.", "..."});
    const std::string before = Letters();
    auto fill = Start();
    WaitForFill(*fill, 1);
    // A fill on show has not touched the letters yet.
    EXPECT_EQ(Letters(), before);
    // The ring has four slots: rows 1 and 3 across, columns 1 and 3 down. The block cuts the
    // middle row and column into single squares, which are no slots.
    EXPECT_EQ(window_->Statuses.front(), "Filling 4 word slots...");
    EXPECT_EQ(fill->GetStatusText().rfind("Fill No: 1.  Mean Score: ", 0), 0u);
    // With a fill on show, fcNone is the command that accepts it.
    fill->SendCommand(fcNone);
    WaitForEnd(*fill);
    const std::string filled = Letters();
    // The oracle judges the result from the pattern and the word scores alone, without asking the
    // fill that produced it.
    const TFillGridImage image = TFillGridImage::FromRows({"...", ".#.", "..."});
    EXPECT_TRUE(FillOracle(image, *words_, 0).IsValidFill(filled));
    EXPECT_EQ(window_->Statuses.back(), "") << "an accepted fill needs no word";
    grid_->Grid->Undo();
    EXPECT_EQ(Letters(), before) << "one Undo takes the whole fill back";
    // An empty history after a single Undo proves that the fill was one step.
    EXPECT_EQ(grid_->Grid->History().Count(), 0);
}

TEST_F(AutoFillTest, StopBeforeTheFirstFillLeavesNoFragmentsOfWordsAndSaysSo)
{
    // An open square of seven-letter words, every letter checked: no list has a fill for it
    // that a search finds or rules out soon, so it is still placing words when Stop comes.
    const std::map<std::string, int> words = DictionaryWords(1, 7);
    const std::unique_ptr<TWordList> list = MakeWordList(folder_->File("square.lst"), words);
    constexpr int Side = 7;
    Make(std::vector<std::string>(Side, std::string(Side, '.')));
    const std::string before = Letters();
    auto fill = Start(list.get());
    // Waits for 14 letters, two rows' worth, so that Stop comes in the middle of the search. A
    // preview above the unfilled code is a placed letter. The test for Finished ends the wait
    // early if the search gives up, and the next check then reports it.
    ASSERT_TRUE(window_->PumpUntil([&] {
        int shown = 0;
        for (int i = 0; i < grid_->Grid->SquareCount(); ++i)
            shown += grid_->Grid->SquareAtIndex(i).PreviewLetter > UnfilledLetterCode;
        return shown >= 2 * Side || fill->Finished();
    }));
    ASSERT_FALSE(fill->Finished());
    // No fill has been found yet, so this stops the search with nothing to show or keep.
    fill->SendCommand(fcAccept);
    WaitForEnd(*fill);
    EXPECT_EQ(fill->HistoryCount(), 0);
    // Every word placed crosses one still open: kept, it would leave fragments of words.
    EXPECT_EQ(Letters(), before);
    // The previews must be wiped as well, or the grid would go on showing the abandoned words.
    for (int i = 0; i < grid_->Grid->SquareCount(); ++i)
        EXPECT_EQ(grid_->Grid->SquareAtIndex(i).PreviewLetter, 0) << "square " << i;
    EXPECT_EQ(grid_->Grid->History().Count(), 0) << "nothing to undo";
    ASSERT_FALSE(window_->Statuses.empty());
    std::smatch said;
    // Seven across and seven down make the 14 words. The captured count must stay below that,
    // since 14 placed words would be a complete fill.
    ASSERT_TRUE(std::regex_match(
        window_->Statuses.back(), said,
        std::regex(
            R"(Fill stopped: no complete fill yet, nothing kept \((\d+) of 14 words placed\))")))
        << window_->Statuses.back();
    EXPECT_LT(std::stoi(said[1]), 14);
}

TEST_F(AutoFillTest, StopAfterAFillShowsItAndAcceptKeepsItAsOneUndoStep)
{
    Make({"...", ".#.", "..."});
    const std::string before = Letters();
    auto fill = Start();
    WaitForFill(*fill, 1);
    // Stop while the next fill is searched for; had the search paused at a second fill by
    // then, Stop would end the search there all the same.
    fill->SendCommand(fcNext);
    // During a search fcAccept only stops it and puts a fill on show; the fcNone sent later writes
    // that fill to the grid.
    fill->SendCommand(fcAccept);
    const std::string showing = "Fill stopped: showing Fill No: ";
    ASSERT_TRUE(window_->PumpUntil([&] {
        return fill->Paused() && !window_->Statuses.empty() &&
               window_->Statuses.back().starts_with(showing);
    })) << (window_->Statuses.empty() ? "" : window_->Statuses.back());
    // Cuts the prefix off and keeps the part from "Fill No" on, so the last status can be checked
    // to name the same fill that was shown.
    const std::string shownStatus =
        window_->Statuses.back().substr(std::string("Fill stopped: showing ").size());
    // No step leads past the last fill in the history, as one would if the search could still go
    // on.
    EXPECT_EQ(fill->LastNavigableIndex(), fill->HistoryCount()) << "the search is over";
    EXPECT_EQ(Letters(), before) << "nothing is written before Accept";
    fill->SendCommand(fcNone);
    WaitForEnd(*fill);
    EXPECT_EQ(window_->Statuses.back(), "Fill stopped: kept " + shownStatus);
    const TFillGridImage image = TFillGridImage::FromRows({"...", ".#.", "..."});
    EXPECT_TRUE(FillOracle(image, *words_, 0).IsValidFill(Letters()));
    grid_->Grid->Undo();
    EXPECT_EQ(Letters(), before) << "one Undo takes the whole fill back";
    EXPECT_EQ(grid_->Grid->History().Count(), 0);
}

TEST_F(AutoFillTest, AnAcceptedWordGetsItsFormatFromTheListsDisplayForm)
{
    Make({"........"});
    FillTempFolder folder;
    // Nine characters with the space, but eight letters, so the phrase fits the eight squares. The
    // space survives as the format 3,5 and in the display answer, while the answer itself is
    // ICECREAM.
    auto list = MakeWordList(folder.File("phrases.lst"), {{"ice cream", 40}});
    auto fill = Start(list.get());
    WaitForFill(*fill, 1);
    fill->SendCommand(fcNone);
    WaitForEnd(*fill);
    const TClue *clue = grid_->At(1, 1).Clue(wdAcross);
    ASSERT_NE(clue, nullptr);
    EXPECT_EQ(clue->Format, "3,5");
    EXPECT_EQ(clue->DisplayAnswer, "ice cream");
    EXPECT_EQ(clue->Answer, "ICECREAM");
}

// Goes on to a second fill first, so that Cancel is tested with more than one fill in the history.
TEST_F(AutoFillTest, CancelLeavesTheGridAndItsUndoHistoryAlone)
{
    Make({"...", ".#.", "..."});
    const std::string before = Letters();
    auto fill = Start();
    WaitForFill(*fill, 1);
    fill->SendCommand(fcNext);
    WaitForFill(*fill, 2);
    fill->SendCommand(fcCancel);
    WaitForEnd(*fill);
    EXPECT_EQ(Letters(), before);
    EXPECT_EQ(grid_->Grid->History().Count(), 0);
}

TEST_F(AutoFillTest, DecliningTheLastFillKeepsTheCluesOnShow)
{
    Make({"...."});
    TClue &clue = grid_->At(1, 1).GetOrCreateClue(wdAcross);
    clue.Text = "A clue written before the fill";
    FillTempFolder folder;
    // With one word in the list there is one fill, so asking for the next runs out and raises the
    // question. The scripted IDCANCEL declines it.
    auto list = MakeWordList(folder.File("one.lst"), {{"ZOOM", 50}});
    window_->Answers = {IDCANCEL};
    auto fill = Start(list.get());
    WaitForFill(*fill, 1);
    fill->SendCommand(fcNext);
    WaitForEnd(*fill);
    ASSERT_EQ(window_->Boxes.size(), 1u);
    EXPECT_EQ(window_->Boxes[0].Text, "No more fills found. Show last successful fill?");
    EXPECT_EQ(grid_->At(1, 1).Clue(wdAcross)->Text, "A clue written before the fill");
    // The squares are back to the unfilled code, so the declined ZOOM was not written.
    EXPECT_EQ(Letters(), std::string(4, UnfilledLetterCode));
}

TEST_F(AutoFillTest, AnIgnoredWordDoesNotComeBackInThatFill)
{
    Make({"...", ".#.", "..."});
    auto fill = Start();
    WaitForFill(*fill, 1);
    const std::vector<TWordUsed> used = fill->ListWordsUsed(true);
    ASSERT_EQ(used.size(), 4u);
    const std::string ignored = used[0].Word;
    // No fcNext is sent before the wait for fill 2: ignoring a word of the fill on show sets the
    // search going again by itself.
    fill->IgnoreWord(ignored, 0);
    for (int n = 2; n <= 12; ++n) {
        WaitForFill(*fill, n);
        for (const TWordUsed &item : fill->ListWordsUsed(true))
            EXPECT_NE(item.Word, ignored);
        fill->SendCommand(fcNext);
    }
    fill->SendCommand(fcCancel);
    WaitForEnd(*fill);
    // The list stores the word with a byte 1 after it, so a comparison with the bare word would
    // fail.
    EXPECT_EQ(fill->IgnoredWords(), std::vector<std::string>{ignored + '\x01'});
}

// Painting runs one word behind the search; at every pause the user sees the whole fill they
// are asked about, its last word too.
TEST_F(AutoFillTest, EveryPauseShowsTheWholeFill)
{
    Make({"...", ".#.", "..."});
    auto fill = Start();
    // Reads three preview squares from a slot's start, which is the length of every slot in the
    // ring.
    const auto previewWord = [&](TPoint from, TWordDirection d) {
        std::string word;
        for (int i = 0; i < 3; ++i, from = StepPoint(from, d))
            word += static_cast<char>(grid_->Grid->SquareAt(from)->PreviewLetter);
        return word;
    };
    for (int n = 1; n <= 3; ++n) {
        WaitForFill(*fill, n);
        const std::vector<std::string> words = fill->ListFillWords();
        // Multisets ignore the order of the slots but still count a word that appears twice.
        EXPECT_EQ((std::multiset<std::string>{
                      previewWord({1, 1}, wdAcross), previewWord({1, 3}, wdAcross),
                      previewWord({1, 1}, wdDown), previewWord({3, 1}, wdDown)}),
                  std::multiset<std::string>(words.begin(), words.end()))
            << "fill " << n;
        // After the third fill no command is sent, so the search stays paused until the cancel.
        if (n < 3)
            fill->SendCommand(fcNext);
    }
    fill->SendCommand(fcCancel);
    WaitForEnd(*fill);
}

TEST_F(AutoFillTest, StepsBackAndForthThroughTheFillsAndAcceptsTheOneOnShow)
{
    Make({"...", ".#.", "..."});
    auto fill = Start();
    std::vector<std::set<std::string>> shown;
    for (int n = 1; n <= 3; ++n) {
        WaitForFill(*fill, n);
        const std::vector<std::string> words = fill->ListFillWords();
        shown.emplace_back(words.begin(), words.end());
        if (n < 3)
            fill->SendCommand(fcNext);
    }
    // Two steps back from fill 3 reach fill 1; the shown index counts from 1, while the test's own
    // list counts from 0.
    fill->StepFill(false);
    fill->StepFill(false);
    EXPECT_EQ(fill->ShownIndex(), 1);
    const auto words = [&] {
        const std::vector<std::string> list = fill->ListFillWords();
        return std::set<std::string>(list.begin(), list.end());
    };
    EXPECT_EQ(words(), shown[0]);
    fill->StepFill(true);
    EXPECT_EQ(words(), shown[1]);
    // Fill 2 is on show although fill 3 is the newest, so the grid must receive the words of fill
    // 2.
    fill->SendCommand(fcNone);
    WaitForEnd(*fill);
    const TGrid &grid = *grid_->Grid;
    EXPECT_EQ((std::set<std::string>{
                  grid.GetWord({1, 1}, wdAcross, false), grid.GetWord({1, 3}, wdAcross, false),
                  grid.GetWord({1, 1}, wdDown, false), grid.GetWord({3, 1}, wdDown, false)}),
              shown[1]);
}

TEST_F(AutoFillTest, CtrlNextDropsTheFillOnShowOnlyOnTheWindowsThread)
{
    Make({"...", ".#.", "..."});
    auto fill = Start();
    const auto words = [&] {
        const std::vector<std::string> list = fill->ListFillWords();
        return std::set<std::string>(list.begin(), list.end());
    };
    WaitForFill(*fill, 1);
    const std::set<std::string> first = words();
    fill->SendCommand(fcNext);
    WaitForFill(*fill, 2);
    const std::set<std::string> second = words();
    // The second argument asks for the fill on show to be dropped from the history before the
    // search goes on, unlike a plain fcNext, which keeps it.
    fill->SendCommand(fcNext, true);
    // The window goes on reading the fill on show, as its paint and its lists do, while the
    // thread wakes: that fill may leave the history only in a call the window runs.
    const auto until = std::chrono::steady_clock::now() + 200ms;
    bool kept = true;
    // Reads in a tight loop without pumping. If the thread dropped the fill by itself, the words
    // or the count of 2 would change within these 200 ms.
    while (kept && std::chrono::steady_clock::now() < until)
        kept = words() == second && fill->HistoryCount() == 2;
    EXPECT_TRUE(kept);
    // The count is 2 again because the new fill takes the place of the dropped one. The step back
    // then lands on the first fill, which shows that the second is gone.
    WaitForFill(*fill, 2);
    EXPECT_NE(words(), second);
    fill->StepFill(false);
    EXPECT_EQ(words(), first);
    fill->SendCommand(fcCancel);
    WaitForEnd(*fill);
}

TEST_F(AutoFillTest, ClosingWhileTheFillWaitsForTheWindowEndsTheThread)
{
    Make({"...", ".#.", "..."});
    auto fill = Start();
    // Nothing is pumped: the thread waits on the window.
    ASSERT_TRUE(window_->WaitForPost());
    // Close must release a thread that is waiting for a call the window has not run, and must
    // return only when that thread has ended; otherwise this would hang.
    fill->Close();
    EXPECT_TRUE(fill->Finished());
    // Calls left in the queue still run after Close and must not change the grid.
    window_->PumpPending();
    // Eight unfilled squares, with the character at index 4 replaced by whatever letter the block
    // square holds.
    EXPECT_EQ(Letters(), std::string("\a\a\a\a#\a\a\a\a").replace(4, 1, 1, grid_->At(2, 2).Letter));
}

TEST_F(AutoFillTest, RandomCommandsNeverHangOrRace)
{
    // The fixed seed repeats the draws, but not the timing of the thread, so runs can still
    // interleave differently.
    std::mt19937 random(99);
    const int32_t commands[] = {fcAccept, fcCancel, fcNext, fcNextHigherScore, fcNone};
    for (int round = 0; round < 60; ++round) {
        Make({".....", ".#.#.", ".....", ".#.#.", "....."});
        auto fill = Start();
        for (int step = 0; step < 6 && !fill->Finished(); ++step) {
            // Pumps for 0 to 3 ms, so commands arrive at varied moments: during a search, at a
            // pause or before the first fill.
            window_->PumpUntil([] { return false; }, std::chrono::milliseconds(random() % 4));
            switch (random() % 4) {
            case 0:
                fill->SendCommand(commands[random() % 5], random() % 2 == 0);
                break;
            case 1:
                fill->RefillFrom(static_cast<int>(random() % 6));
                break;
            case 2:
                fill->SetNonStop(static_cast<int>(random() % 3), random() % 2 == 0);
                break;
            default:
                // Stepping is tried only once there is a fill in the history.
                if (fill->HistoryCount() > 0)
                    fill->StepFill(random() % 2 == 0);
            }
        }
        // Rounds 0, 3, 6 and so on, 20 of the 60, end with Close and no further pumping; the
        // others cancel and wait. Both ways out must leave the fill finished.
        if (round % 3 == 0) {
            fill->Close();
        } else {
            fill->SendCommand(fcCancel);
            WaitForEnd(*fill);
        }
        EXPECT_TRUE(fill->Finished());
        EXPECT_TRUE(window_->Crashes.empty());
    }
}

} // namespace
