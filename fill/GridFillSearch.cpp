/*
 * Fills the grid by a depth-first search with one slot per depth, narrowing the domains of
 * crossing slots before it goes deeper. Search calls run, and run enters searchSlot, which tries
 * candidates through tryCandidate and recurses; too many failures unwind the run so that it can
 * restart from another slot. Domains and their Conflicts change under trail levels, so each
 * pushLevel needs its popLevel unless the search ends with the fill on show. Reasons are sets of
 * squares, and fixedAt_ tells which depth lettered each one; they let the search jump over slots
 * that had no part in a dead end and keep refutations across restarts.
 */
#include "fill/GridFillSearch.h"

#include "common/WordFormat.h"
#include "fill/GridFillVisit.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <limits>

namespace {

constexpr char Blank = UnfilledLetterCode;

} // namespace

// --- The trail of saved domains ------------------------------------------------------------

void TGridFillSearch::pushLevel()
{
    // A level gets a stamp that no earlier level had, so a slot saved in an outer level still
    // counts as unsaved in this one.
    levelMarks_.push_back(trail_.size());
    levelStamps_.push_back(stamp_);
    stamp_ = ++nextStamp_;
}

// Puts back the slots saved since the matching pushLevel, newest first. The old SaveStamp comes
// back too: a slot saved at stamp 5 and again at stamp 8 returns to 5, so the outer level knows
// that it already holds a copy.
void TGridFillSearch::popLevel()
{
    const size_t mark = levelMarks_.back();
    while (trail_.size() > mark) {
        TSaved &saved = trail_.back();
        TWordSlot &slot = *slots_[saved.Slot];
        slot.Domain = std::move(saved.Domain);
        slot.Conflicts = std::move(saved.Conflicts);
        slot.SaveStamp = saved.Stamp;
        trail_.pop_back();
    }
    levelMarks_.pop_back();
    stamp_ = levelStamps_.back();
    levelStamps_.pop_back();
}

// Must run before a slot's Domain or Conflicts change inside a level, or popLevel cannot bring
// them back. Only the first call per slot and level copies anything.
void TGridFillSearch::save(int id)
{
    TWordSlot &slot = *slots_[id];
    if (slot.SaveStamp == stamp_)
        return;
    trail_.push_back({id, slot.Domain, slot.Conflicts, slot.SaveStamp});
    slot.SaveStamp = stamp_;
}

// --- Consistency -------------------------------------------------------------------------------

bool TGridFillSearch::revise(TWordSlot &target, TWordSlot &source, int targetPos)
{
    // Takes from the target the words whose letter at this position no source word has there. The
    // result is true only when words were taken, and the caller must then check for an empty
    // domain.
    TWordSlot::TPosition &position = target.Positions[targetPos];
    // Neither side has changed since they last agreed here.
    if (position.AgreedVersion == target.Domain.Version() &&
        position.AgreedCrossingVersion == source.Domain.Version() && position.AgreedVersion != 0)
        return false;
    const TLetterSet &allowed = source.LettersAt(position.CrossingPos);
    // The target's own letters there, when they are known for its words as they are, tell at
    // once; otherwise its words are read.
    const bool narrows = position.LettersVersion == target.Domain.Version()
                             ? (position.Letters & ~allowed).any()
                             : target.Domain.HasLetterOutside(*target.Index, targetPos, allowed);
    if (narrows) {
        // The copy has to be taken before KeepLetters and before the merge into Conflicts below.
        save(target.Id);
        target.Domain.KeepLetters(*target.Index, targetPos, allowed);
    }
    // Noted after the narrowing, so a repeated call with both sides unchanged returns at once. The
    // position is not kept on the trail, so the shortcut relies on a version number standing for
    // one set of words.
    position.AgreedVersion = target.Domain.Version();
    position.AgreedCrossingVersion = source.Domain.Version();
    if (!narrows)
        return false;
    // The target lost words because of what had narrowed the source, so it takes over those
    // reasons. A placed source also answers with the shared square itself.
    target.Conflicts.Merge(source.Conflicts);
    if (source.Placed)
        addSquare(target.Conflicts, target.Cells[targetPos]);
    return true;
}

// Squares without a crossing are not counted, even when they are blank.
int TGridFillSearch::openCrossings(const TWordSlot &slot) const
{
    int open = 0;
    for (int p = 0; p < slot.Length; ++p)
        if (slot.Positions[p].Crossing >= 0 && letters_[slot.Cells[p]] == Blank)
            ++open;
    return open;
}

// The lowest score is filled next, so few words, many open crossings and past failures bring a
// slot forward. For example 120 words, 3 open crossings and a weight of 2 give 120 x 50 / 6 =
// 1000. Failure weights count only after the first restart.
int64_t TGridFillSearch::SlotOrderScore(const TWordSlot &slot) const
{
    // A slot that no open square links to the rest counts as crossed once, not as a division
    // by zero.
    const int64_t crossings = std::max(openCrossings(slot), 1);
    const int64_t weight = restarts_ > 0 ? slot.FailureWeight : 1;
    int64_t score = static_cast<int64_t>(slot.Domain.Count()) * 50 / (crossings * weight);
    if (options_.Mode == foThemeWords && options_.ThemeLevel == 2) {
        int best = 0;
        slot.Domain.ForEach([&](int word) { best = std::max<int>(best, slot.List->Score(word)); });
        // A best word above the list's range is lifted by 899. Once the value passes 1000, the
        // deduction of 100000 pulls the slot forward.
        const int value = best <= HighestListScore ? best : best + 899;
        score += value;
        if (value > 1000)
            score -= 100000;
    }
    return score;
}

// --- Forward checking --------------------------------------------------------------------------

bool TGridFillSearch::prepareForward(TWordSlot &slot, int depth, TReasonSet &conflict)
{
    // Registers the slot at this depth, then makes its surroundings consistent before a word is
    // tried. On false, conflict holds the reasons of the emptied slot. The counts raised here stay
    // raised in that case, so the caller must run undoPlacement after either result.
    slot.Placed = true;
    slot.Depth = depth;
    for (auto &position : slot.Positions) {
        // A refused letter holds only for the crossing domains of this visit, so those of an
        // earlier visit are dropped.
        position.Refused.reset();
        position.RefusalReasons.Clear();
    }
    for (int p = 0; p < slot.Length; ++p) {
        const int crossing = slot.Positions[p].Crossing;
        if (crossing < 0 || letters_[slot.Cells[p]] != Blank)
            continue;
        // chooseNextSlot passes over slots whose count is zero, so this is what links a crossing
        // to the part already filled.
        ++slots_[crossing]->ConstraintCount;
        slots_[crossing]->ConstraintDepth = depth;
    }
    // Each open crossing agrees with its other crossings, then the slot with its crossings.
    for (int p = 0; p < slot.Length; ++p) {
        const int id = slot.Positions[p].Crossing;
        if (id < 0 || letters_[slot.Cells[p]] != Blank)
            continue;
        TWordSlot &crossing = *slots_[id];
        for (int r = 0; r < crossing.Length; ++r) {
            const int other = crossing.Positions[r].Crossing;
            if (other < 0 || other == slot.Id || slots_[other]->Placed ||
                letters_[crossing.Cells[r]] != Blank)
                continue;
            // The crossings are narrowed first, so that the slot is then compared with domains
            // that have already shrunk.
            if (revise(crossing, *slots_[other], r) && crossing.Domain.Empty()) {
                ++crossing.FailureWeight;
                conflict = crossing.Conflicts;
                return false;
            }
        }
    }
    for (int p = 0; p < slot.Length; ++p) {
        const int id = slot.Positions[p].Crossing;
        if (id < 0 || letters_[slot.Cells[p]] != Blank)
            continue;
        if (revise(slot, *slots_[id], p) && slot.Domain.Empty()) {
            conflict = slot.Conflicts;
            return false;
        }
    }
    return true;
}

// Reverses the set-up of one depth: the trail level, the fixed squares and the constraint counts.
// letters_ must hold the pattern the depth was entered with, because the counts are lowered at
// blank squares and have to match those raised in prepareForward. A candidate's own level must
// have been popped before.
void TGridFillSearch::undoPlacement(TWordSlot &slot)
{
    popLevel();
    for (const int cell : slot.Cells)
        if (fixedAt_[cell] == slot.Depth)
            fixedAt_[cell] = -1;
    for (int p = 0; p < slot.Length; ++p) {
        const int crossing = slot.Positions[p].Crossing;
        if (crossing >= 0 && letters_[slot.Cells[p]] == Blank)
            --slots_[crossing]->ConstraintCount;
    }
    slot.Placed = false;
    slot.Depth = -1;
}

// Reuses what narrowCrossings learned from earlier candidates of this visit: a letter that left a
// crossing without words fails again in any other word, so the whole check can be skipped.
bool TGridFillSearch::refusedLetter(const TWordSlot &slot, int word, TReasonSet &failure) const
{
    const unsigned char *letters = slot.List->Word(word);
    for (int p = 0; p < slot.Length; ++p) {
        const auto &position = slot.Positions[p];
        if (position.Crossing >= 0 && letters_[slot.Cells[p]] == Blank &&
            position.Refused.test(letters[p])) {
            failure.Merge(position.RefusalReasons);
            return true;
        }
    }
    return false;
}

bool TGridFillSearch::narrowCrossings(TWordSlot &slot, int word, TReasonSet &failure)
{
    // Reduces each open crossing to the words that have the candidate's letter. On false, some
    // crossings may already be narrowed, and the caller undoes that by popping the level.
    const unsigned char *letters = slot.List->Word(word);
    for (int p = 0; p < slot.Length; ++p) {
        auto &position = slot.Positions[p];
        if (position.Crossing < 0 || letters_[slot.Cells[p]] != Blank)
            continue;
        TWordSlot &crossing = *slots_[position.Crossing];
        const int q = position.CrossingPos;
        const unsigned char c = letters[p];
        // Counting to 2 is enough to tell none, one and several apart.
        const int left = crossing.Domain.CountWithLetter(*crossing.Index, q, c, 2);
        if (left == 0) {
            // Whatever word the slot takes, this letter here leaves the crossing nothing.
            ++crossing.FailureWeight;
            position.Refused.set(c);
            position.RefusalReasons.Merge(crossing.Conflicts);
            failure.Merge(crossing.Conflicts);
            return false;
        }
        // Word numbers are compared directly, which relies on slots of equal length numbering
        // their words alike. No letter is marked as refused here, because another word with the
        // same letter may still fit.
        if (left == 1 && crossing.Length == slot.Length &&
            crossing.Domain.OnlyWithLetter(*crossing.Index, q, c) == word) {
            // The crossing could take only the word the slot takes.
            failure.Merge(crossing.Conflicts);
            return false;
        }
        save(crossing.Id);
        crossing.Domain.KeepLetter(*crossing.Index, q, c);
        // The square becomes a reason for the crossing's smaller domain, so a later dead end there
        // can be traced back to this depth.
        addSquare(crossing.Conflicts, slot.Cells[p]);
    }
    return true;
}

bool TGridFillSearch::removeUsedWord(TWordSlot &slot, int word, TReasonSet &failure)
{
    // The word is the slot's letters: those squares are why no other slot may take it.
    TReasonSet placedWord;
    // Squares that no placement fixed are left out by addSquare, as going back cannot change them.
    for (const int cell : slot.Cells)
        addSquare(placedWord, cell);
    for (const int id : order_) {
        TWordSlot &other = *slots_[id];
        // The slot itself is marked as placed by now, so it does not lose its own word.
        if (other.Placed || other.Length != slot.Length || !other.Domain.Contains(word))
            continue;
        if (!takeWordOut(other, word, placedWord, failure))
            return false;
    }
    return true;
}

// Removes one word under the current level and adds the reason even when words remain, since the
// smaller domain may matter later. On false the domain is empty, and failure has received
// everything that shrank it.
bool TGridFillSearch::takeWordOut(TWordSlot &slot, int word, const TReasonSet &reason,
                                  TReasonSet &failure)
{
    save(slot.Id);
    slot.Domain.Remove(word);
    slot.Conflicts.Merge(reason);
    if (!slot.Domain.Empty())
        return true;
    ++slot.FailureWeight;
    failure.Merge(slot.Conflicts);
    return false;
}

bool TGridFillSearch::propagate(TWordSlot &slot, TReasonSet &failure)
{
    // The region: the slot's open crossings and their open crossings.
    std::vector<int> region;
    // A linear search will do, as the region holds no more than the near neighbours of one slot.
    const auto inRegion = [&](int id) {
        return std::find(region.begin(), region.end(), id) != region.end();
    };
    for (int p = 0; p < slot.Length; ++p) {
        const int id = slot.Positions[p].Crossing;
        if (id >= 0 && letters_[slot.Cells[p]] == Blank)
            region.push_back(id);
    }
    // The first entries up to this count are the slot's own crossings; the loop below appends
    // their neighbours behind them.
    const size_t crossings = region.size();
    for (size_t i = 0; i < crossings; ++i) {
        const TWordSlot &crossing = *slots_[region[i]];
        for (int r = 0; r < crossing.Length; ++r) {
            const int id = crossing.Positions[r].Crossing;
            if (id >= 0 && id != slot.Id && !slots_[id]->Placed &&
                letters_[crossing.Cells[r]] == Blank && !inRegion(id))
                region.push_back(id);
        }
    }
    // Each entry names a slot and the position at which it is to be revised against its crossing.
    // The start is the neighbours of the crossings that the candidate has just narrowed.
    std::deque<std::pair<int, int>> queue;
    for (size_t i = 0; i < crossings; ++i) {
        const TWordSlot &crossing = *slots_[region[i]];
        for (int r = 0; r < crossing.Length; ++r) {
            const int id = crossing.Positions[r].Crossing;
            if (id >= 0 && id != slot.Id && !slots_[id]->Placed &&
                letters_[crossing.Cells[r]] == Blank)
                queue.emplace_back(id, crossing.Positions[r].CrossingPos);
        }
    }
    while (!queue.empty()) {
        const auto [id, p] = queue.front();
        queue.pop_front();
        TWordSlot &target = *slots_[id];
        // An entry queued twice costs little, because revise returns early while neither side has
        // changed.
        if (!revise(target, *slots_[target.Positions[p].Crossing], p))
            continue;
        if (target.Domain.Empty()) {
            ++target.FailureWeight;
            failure.Merge(target.Conflicts);
            return false;
        }
        // A narrowed slot may rob its other crossings of words, so these are checked again. Slots
        // outside the region are not queued, which keeps the work for one candidate local.
        for (int r = 0; r < target.Length; ++r) {
            const int other = target.Positions[r].Crossing;
            if (r != p && other >= 0 && other != slot.Id && !slots_[other]->Placed &&
                letters_[target.Cells[r]] == Blank && inRegion(other))
                queue.emplace_back(other, target.Positions[r].CrossingPos);
        }
    }
    return true;
}

// The steps run in this order and stop at the first failure, whose reasons are then in failure.
// The word is not yet in letters_, so its squares still read as blank. The caller opens the trail
// level beforehand and pops it on false.
bool TGridFillSearch::tryCandidate(TWordSlot &slot, int depth, int word, TReasonSet &failure)
{
    return narrowCrossings(slot, word, failure) && removeUsedWord(slot, word, failure) &&
           removeLearnedWords(slot, depth, word, failure) && propagate(slot, failure);
}

// --- Slot order and placing ------------------------------------------------------------------

void TGridFillSearch::chooseNextSlot(int depth)
{
    // Moves the chosen slot to depth + 1 in order_. If no slot qualifies, the order stays and the
    // next one in line is taken.
    int chosen = -1;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (int at = depth + 1; at < SlotCount(); ++at) {
        const TWordSlot &slot = *slots_[order_[at]];
        if (slot.ConstraintCount == 0)
            continue;
        const int open = openCrossings(slot);
        // All its crossed squares are lettered. With one word left it is taken at once, as waiting
        // gains nothing; with any other count it is left where it is.
        if (open == 0) {
            if (slot.Domain.Count() == 1) {
                chosen = at;
                break;
            }
            continue;
        }
        const int64_t score = SlotOrderScore(slot);
        if (score < best) {
            best = score;
            chosen = at;
        }
    }
    // The slots passed over keep their order: with A B C D, depth 0 and D chosen, the result is A
    // D B C.
    if (chosen > depth + 1)
        std::rotate(order_.begin() + depth + 1, order_.begin() + chosen,
                    order_.begin() + chosen + 1);
}

// Writes the letters and remembers them for painting. What is painted is normally the word
// remembered by the previous call, and only when the depth has changed, so a row of tries at one
// depth does not reach the screen one by one. With PaintEveryStep the current word is put in its
// place first and is painted at once.
void TGridFillSearch::placeWord(const std::string &letters, TWordSlot &slot, int depth,
                                bool placing, TGridFillEvents &events)
{
    for (int p = 0; p < slot.Length; ++p)
        letters_[slot.Cells[p]] = letters[p];
    if (options_.PaintEveryStep) {
        paintSlot_ = slot.Id;
        paintLetters_ = letters;
    }
    if ((depth != lastPaintedDepth_ || options_.PaintEveryStep) && paintSlot_ >= 0) {
        events.PaintWord(slots_[paintSlot_]->Cells, paintLetters_, paintTheme_);
        // The weights follow the painting, not each placement, so bonus may work with slightly
        // older weights.
        if (options_.Pangram)
            updatePangramWeights();
        lastPaintedDepth_ = depth;
    }
    paintSlot_ = slot.Id;
    paintLetters_ = letters;
    // Letters put back by restoreLetters come with placing false and are not shown as a theme
    // word.
    paintTheme_ = options_.Mode == foThemeWords && placing && slot.Word >= 0 &&
                  slot.List->Score(slot.Word) > HighestListScore;
}

// A letter already on the grid weighs nothing, so only words that bring new letters earn a bonus.
void TGridFillSearch::updatePangramWeights()
{
    TLetterSet present;
    for (size_t i = 0; i < letters_.size(); ++i)
        if (image_.Cells[i].IsLetter && letters_[i] != Blank)
            present.set(static_cast<unsigned char>(letters_[i]));
    for (int c = 0; c < 256; ++c)
        weightsInForce_[c] = present.test(c) ? 0 : pangramWeights_[c];
}

// Without the pangram option there is nothing to check, and the fill counts as complete.
bool TGridFillSearch::pangramComplete() const
{
    if (!options_.Pangram)
        return true;
    TLetterSet present;
    for (size_t i = 0; i < letters_.size(); ++i)
        if (image_.Cells[i].IsLetter)
            present.set(static_cast<unsigned char>(letters_[i]));
    for (const char c : image_.Alphabet)
        if (!present.test(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Theme scores carry an offset that is taken off before they are added. Slots without a word are
// skipped, and themeWords may be null.
int TGridFillSearch::TotalScore(int *themeWords) const
{
    int total = 0;
    int theme = 0;
    for (const int id : order_) {
        const TWordSlot &slot = *slots_[id];
        if (slot.Word < 0)
            continue;
        const int score = slot.List->Score(slot.Word);
        if (score > HighestListScore) {
            total += score - ThemeScoreOffset;
            ++theme;
        } else {
            total += score;
        }
    }
    if (themeWords)
        *themeWords = theme;
    return total;
}

bool TGridFillSearch::IsThemeWord(int position) const
{
    const TWordSlot &slot = SlotAt(position);
    return slot.Word >= 0 && slot.List->Score(slot.Word) > HighestListScore;
}

// The mark is kept by length and word number, so searchSlot passes over the word in every slot of
// that length. Positions out of range and slots without a word are ignored.
void TGridFillSearch::IgnoreWord(int position)
{
    if (position < 0 || position >= SlotCount())
        return;
    const TWordSlot &slot = SlotAt(position);
    if (slot.Word >= 0)
        ignored_[slot.Length][slot.Word] = true;
}

// --- The search --------------------------------------------------------------------------------

TSearchOutcome TGridFillSearch::Search(TGridFillEvents &events)
{
    if (order_.empty())
        return TSearchOutcome::Failed;
    // No square is fixed by a depth yet; -1 keeps letters that were there from the start out of
    // all reasons.
    fixedAt_.assign(letters_.size(), -1);
    fewestWordsWeights_.assign(slots_.size(), 1);
    firstRunRefusals_.assign(slots_.size(), 0);
    setUpFirst_ = order_.front();
    // When this is off, orderCandidates leaves visit.Scores unfilled and no candidate is skipped
    // for a score of 0.
    scoring_ = options_.Mode == foMaximum || options_.Mode == foFillReliability ||
               (options_.Mode == foThemeWords && options_.ThemeLevel > 0);
    TSearchOutcome outcome = run(options_.RestartUnit, events);
    // A search that ran out of candidates at its first slot has looked everywhere: no restart.
    while (restartDue(outcome)) {
        ++restarts_;
        // Probes run at restarts 1, 2, 4, 8 and so on, so they grow rarer as the search goes on.
        if (std::has_single_bit(static_cast<unsigned>(restarts_))) {
            outcome = probe(events);
            if (!restartDue(outcome))
                break;
        }
        // Each run starts from the slot that the failure weights, as the runs so far left them,
        // put first: on a 21 x 21 test grid with the SCOWL words, runs that all started from the
        // set-up's first slot found a fill within a minute for 24 seeds of 30, runs from the
        // slot of the moment for all 30.
        fadeFailureWeights();
        putEasiestSlotFirst();
        // With a RestartUnit of 100 the first restarts may fail 100, 200, 100, 100, 200 and 400
        // times.
        outcome = run(options_.RestartUnit * LubyTerm(restarts_), events);
    }
    restarting_ = false;
    // Painting lags one word behind, so the last one is still due.
    paintLastWord(events);
    return outcome;
}

// A run is also abandoned when a command arrives. Such a run must not be restarted, hence the test
// of both the flag and the command.
bool TGridFillSearch::restartDue(TSearchOutcome outcome) const
{
    return outcome == TSearchOutcome::Abandoned && restarting_ &&
           command_.load(std::memory_order_acquire) == fcNone;
}

// One search from the slot at the front of order_, limited to budget failures. Refuted words are
// dropped first, while no level is open. If that fails, no placement is to blame and no restart
// can help, so the answer is Failed.
TSearchOutcome TGridFillSearch::run(int64_t budget, TGridFillEvents &events)
{
    restarting_ = false;
    failures_ = 0;
    budget_ = budget;
    lastFailure_ = TReasonSet();
    if (!dropRefutedWords())
        return TSearchOutcome::Failed;
    const TSearchOutcome outcome = searchSlot(0, events);
    failuresBefore_ += failures_;
    return outcome;
}

// Stores why a word failed. An empty reason means that no other placement was involved: the word
// is impossible in this slot and the result is true. A small reason is learned together with the
// letters on its squares. The reason is passed by value, so the removals do not reach the caller's
// set, and letters_ must still show the letters the reason speaks of.
bool TGridFillSearch::recordRefutation(const TWordSlot &slot, int word, TReasonSet reason)
{
    // The slot's own squares hold the word's letters whenever it takes the word again (the
    // squares its placement lettered are among them).
    for (const int cell : slot.Cells)
        reason.Remove(cell);
    if (!restartsAllowed_ || reason.IsEvery())
        return false;
    if (reason.Empty()) {
        // Only the first slot's words count: each is tried once a run, so the bonus is bounded,
        // where a word of a deeper slot may be refuted again in every branch that reaches it.
        if (slot.Id == order_.front())
            budget_ =
                std::max(budget_, std::min(budget_ + refutationBonus_, refutationBudgetLimit_));
        // Only queued, because a removal now would be undone by the trail; dropRefutedWords
        // carries it out before the next run.
        refuted_.emplace_back(slot.Id, word);
        return true;
    }
    const std::vector<int> cells = reason.Squares();
    if (cells.size() > MaxLearnedSquares)
        return false;
    TLearnedRefutation learned{{}, cells.size(), slot.Id, word};
    for (size_t i = 0; i < cells.size(); ++i) {
        const char letter = letters_[cells[i]];
        // A blank square has no letter to wait for, so the refutation could not be recognised
        // later.
        if (letter == Blank)
            return false;
        learned.Squares[i] = {cells[i], static_cast<unsigned char>(letter)};
    }
    learn(learned);
    return false;
}

// Files one copy under each of its squares, so it is found whichever of them is lettered last.
// When the new copies would pass the limit, the whole store is emptied, which loses only saved
// work and no fills.
void TGridFillSearch::learn(const TLearnedRefutation &learned)
{
    if (learnedCopies_ + learned.SquareCount > options_.LearnedCopiesLimit) {
        learned_.clear();
        learnedCopies_ = 0;
    }
    for (size_t i = 0; i < learned.SquareCount; ++i)
        learned_[squareKey(learned.Squares[i].first, learned.Squares[i].second)].push_back(learned);
    learnedCopies_ += learned.SquareCount;
}

// The letter takes the low 8 bits: square 3 with letter 65 gives 3 x 256 + 65 = 833.
uint64_t TGridFillSearch::squareKey(int cell, unsigned char letter)
{
    return (static_cast<uint64_t>(cell) << 8) | letter;
}

// Takes out words that a learned refutation rules out once this word is placed. Only squares
// lettered at this depth are looked up, since a refutation can become complete only through one of
// them.
bool TGridFillSearch::removeLearnedWords(const TWordSlot &slot, int depth, int word,
                                         TReasonSet &failure)
{
    const unsigned char *letters = slot.List->Word(word);
    for (int p = 0; p < slot.Length; ++p) {
        if (fixedAt_[slot.Cells[p]] != depth)
            continue;
        const auto found = learned_.find(squareKey(slot.Cells[p], letters[p]));
        if (found == learned_.end())
            continue;
        for (const TLearnedRefutation &learned : found->second) {
            // The letters first: most refutations kept under a square wait on others, and
            // reading a square is cheaper than finding a word in a slot's words.
            TWordSlot &other = *slots_[learned.Slot];
            if (other.Placed || !lettersHold(learned, slot, depth, letters) ||
                !other.Domain.Contains(learned.Word))
                continue;
            TReasonSet reason;
            // The refutation's squares become the reason, so a dead end that follows is blamed on
            // the placements that made it apply.
            for (size_t i = 0; i < learned.SquareCount; ++i)
                addSquare(reason, learned.Squares[i].first);
            if (!takeWordOut(other, learned.Word, reason, failure))
                return false;
        }
    }
    return true;
}

/// Whether every square of the refutation holds its letter, with the slot's word placed.
bool TGridFillSearch::lettersHold(const TLearnedRefutation &learned, const TWordSlot &slot,
                                  int depth, const unsigned char *letters) const
{
    for (size_t i = 0; i < learned.SquareCount; ++i) {
        const auto [cell, letter] = learned.Squares[i];
        // Only the squares the word letters now are not yet in letters_; the slot's other
        // squares already hold the word's letters.
        if (fixedAt_[cell] != depth) {
            if (static_cast<unsigned char>(letters_[cell]) != letter)
                return false;
            continue;
        }
        // A square fixed at this depth belongs to this slot, so the search finds it.
        const auto at = std::find(slot.Cells.begin(), slot.Cells.end(), cell);
        if (letters[at - slot.Cells.begin()] != letter)
            return false;
    }
    return true;
}

// Keeps squares that no depth has lettered out of reasons, since going back cannot change them.
void TGridFillSearch::addSquare(TReasonSet &reason, int cell) const
{
    if (fixedAt_[cell] >= 0)
        reason.Add(cell);
}

// Asks about the squares this depth lettered itself. A letter that came from a crossing placed
// above belongs to that depth.
bool TGridFillSearch::dependsOnDepth(const TReasonSet &reason, int depth) const
{
    if (reason.IsEvery())
        return true;
    for (const int cell : slots_[order_[depth]]->Cells)
        if (fixedAt_[cell] == depth && reason.Contains(cell))
            return true;
    return false;
}

// Must run before undoPlacement, which clears the fixedAt_ entries it compares with.
void TGridFillSearch::forgetDepth(TReasonSet &reason, int depth) const
{
    for (const int cell : slots_[order_[depth]]->Cells)
        if (fixedAt_[cell] == depth)
            reason.Remove(cell);
}

// Runs between searches with no level open, so the removals last. Crossings are then revised
// again, and false reports that this left a slot without words.
bool TGridFillSearch::dropRefutedWords()
{
    for (const auto &[id, word] : refuted_)
        slots_[id]->Domain.Remove(word);
    refuted_.clear();
    return reviseAll() < 0;
}

// Tries up to three short runs from other first slots before the next ordinary run: the most
// refused one, at the first restart only, then the easiest one and the one with the fewest words.
// Any outcome that does not call for a restart is passed on at once.
TSearchOutcome TGridFillSearch::probe(TGridFillEvents &events)
{
    if (restarts_ == 1) {
        const auto mostRefused = mostRefusedSlot();
        if (mostRefused != easiestSlot()) {
            const TSearchOutcome outcome = probeFrom(mostRefused, 0, events);
            if (!restartDue(outcome))
                return outcome;
        }
    }
    const auto easiest = easiestSlot();
    TSearchOutcome outcome = probeFrom(easiest, easiestProbeRefutationBonus(easiest), events);
    if (!restartDue(outcome))
        return outcome;
    // From this restart on the last probe works with failure weights of its own. The second swap
    // below must follow, or the ordinary runs would go on with the probe's weights.
    const bool ownWeights = restarts_ >= FewestWordsWeightsFrom;
    if (ownWeights)
        swapFailureWeights(fewestWordsWeights_);
    outcome = probeFrom(
        fewestWordsSlot(), options_.RestartUnit * ProbeUnitsPerRefutation, events,
        std::max(options_.RestartUnit * ProbeUnits, FewestWordsProbeShare * failuresBefore_));
    if (ownWeights)
        swapFailureWeights(fewestWordsWeights_);
    return outcome;
}

// Returns the end of order_ when nothing was refused in the first run; probeFrom accepts that and
// does nothing. Of equal counts the first in order wins.
std::vector<int>::iterator TGridFillSearch::mostRefusedSlot()
{
    auto most = order_.end();
    int64_t refusals = 0;
    for (auto it = order_.begin(); it != order_.end(); ++it)
        if (firstRunRefusals_[*it] > refusals) {
            refusals = firstRunRefusals_[*it];
            most = it;
        }
    return most;
}

// Grants extra budget per refuted word only if the easiest slot has not too many more words than
// the smallest one. The bonus is then at least 1, even for a small RestartUnit.
int64_t TGridFillSearch::easiestProbeRefutationBonus(std::vector<int>::iterator easiest)
{
    const auto fewest = fewestWordsSlot();
    if (easiest == order_.end() || fewest == order_.end() ||
        slots_[*easiest]->Domain.Count() > EasiestProbeWordsRatio * slots_[*fewest]->Domain.Count())
        return 0;
    return std::max<int64_t>(1, options_.RestartUnit / EasiestProbeRefutationsPerUnit);
}

// Old failures lose influence with each restart. The floor of 1 matters: SlotOrderScore divides by
// this weight.
void TGridFillSearch::fadeFailureWeights()
{
    for (const auto &slot : slots_)
        slot->FailureWeight =
            std::max<int64_t>(1, slot->FailureWeight * FailureWeightEighthsKept / 8);
}

// Calling it twice with the same vector restores the first state. The vector needs one entry per
// slot.
void TGridFillSearch::swapFailureWeights(std::vector<int64_t> &weights)
{
    for (size_t i = 0; i < slots_.size(); ++i)
        std::swap(slots_[i]->FailureWeight, weights[i]);
}

// Moves the given slot to the front for one short run. Without a bonus a slot already at the front
// is skipped.
TSearchOutcome TGridFillSearch::probeFrom(std::vector<int>::iterator slot, int64_t refutationBonus,
                                          TGridFillEvents &events, int64_t refutationBudgetLimit)
{
    // The restart stays due.
    if (slot == order_.end() || (slot == order_.begin() && refutationBonus == 0))
        return TSearchOutcome::Abandoned;
    const int first = order_.front();
    std::rotate(order_.begin(), slot, slot + 1);
    refutationBonus_ = refutationBonus;
    refutationBudgetLimit_ = refutationBudgetLimit;
    const TSearchOutcome outcome = run(options_.RestartUnit * ProbeUnits, events);
    // Bonus and limit belong to this probe alone, so ordinary runs must find them reset.
    refutationBonus_ = 0;
    refutationBudgetLimit_ = std::numeric_limits<int64_t>::max();
    // The former first slot is looked up by its id, because the run has reordered the rest. With
    // any other outcome the order stays, as it belongs to the result.
    if (restartDue(outcome)) {
        const auto at = std::find(order_.begin(), order_.end(), first);
        std::rotate(order_.begin(), at, at + 1);
    }
    return outcome;
}

// Restarts 1 to 6 give 1, 2, 1, 1, 2, 4. For restart 5, i starts at 6, lies below 7 and is reduced
// by 3; 3 is 2^2 - 1, so the term is 2.
int64_t TGridFillSearch::LubyTerm(int restart)
{
    // The Luby sequence, term restart + 1: 2^(k-1) where restart + 2 = 2^k, else the term of
    // the sequence's own repeat.
    int64_t i = restart + 1;
    for (;;) {
        int k = 1;
        while ((int64_t{1} << k) - 1 < i)
            ++k;
        if ((int64_t{1} << k) - 1 == i)
            return int64_t{1} << (k - 1);
        i -= (int64_t{1} << (k - 1)) - 1;
    }
}

void TGridFillSearch::noteDeadEnd(TWordSlot &slot)
{
    ++slot.FailureWeight;
    noteFailure();
}

// Raises only a flag, which the loops of searchSlot read and unwind by. With a budget of 100 it is
// raised by failure 101. A RestartUnit of 0 or a completed fill turns this off.
void TGridFillSearch::noteFailure()
{
    if (restartsAllowed_ && options_.RestartUnit > 0 && ++failures_ > budget_)
        restarting_ = true;
}

// A word of the first slot that is refuted for good does not use up budget, as it is lasting
// progress. Refusals are counted per slot in the first run only, for mostRefusedSlot.
void TGridFillSearch::noteRefusedCandidate(const TWordSlot &slot, int depth, bool refutedForGood)
{
    if (!refutedForGood && restarts_ == 0)
        ++firstRunRefusals_[slot.Id];
    if (!refutedForGood || depth > 0)
        noteFailure();
}

void TGridFillSearch::paintLastWord(TGridFillEvents &events) const
{
    if (paintSlot_ >= 0)
        events.PaintWord(slots_[paintSlot_]->Cells, paintLetters_, paintTheme_);
}

// Tries the words of the slot at this depth and recurses for the next one. Failed means that no
// word fits under the present placements, with the reason left in lastFailure_. Abandoned says
// nothing about the words not tried. Both leave the depth undone, while Accepted and Stopped
// return with the letters in place.
TSearchOutcome TGridFillSearch::searchSlot(int depth, TGridFillEvents &events)
{
    currentDepth_ = depth;
    TWordSlot &slot = *slots_[order_[depth]];
    // The pattern of the slot as the depth is entered: the crossings placed above fixed some of
    // its letters.
    std::string entered(slot.Length, Blank);
    for (int p = 0; p < slot.Length; ++p) {
        entered[p] = letters_[slot.Cells[p]];
        // Marks the squares this slot letters itself; reasons are assigned to depths by this mark.
        if (entered[p] == Blank)
            fixedAt_[slot.Cells[p]] = depth;
    }
    pushLevel();
    TReasonSet failure;
    if (!prepareForward(slot, depth, failure)) {
        noteDeadEnd(slot);
        // The slot's own squares are no reason for the depths above, and they can be told apart
        // only until undoPlacement.
        forgetDepth(failure, depth);
        lastFailure_ = std::move(failure);
        undoPlacement(slot);
        return TSearchOutcome::Failed;
    }
    TVisit visit;
    orderCandidates(slot, entered, visit);
    const int last = SlotCount() - 1;
    for (size_t i = 0; i < visit.Order.size(); ++i) {
        // Ranked just before its first word is tried, so windows behind a successful word are not
        // ranked.
        if (i % CandidateBatchSize == 0)
            rankWindow(slot, visit, i / CandidateBatchSize);
        const int word = visit.Order[i];
        int32_t command = command_.load(std::memory_order_acquire);
        if (command == fcRefillFromSlot && depth <= refillDepth_.load(std::memory_order_acquire)) {
            // The search is back at (or not yet below) the slot to refill from. A command the
            // window wrote meanwhile is not overwritten.
            command_.compare_exchange_strong(command, fcNone, std::memory_order_acq_rel);
            command = command_.load(std::memory_order_acquire);
        }
        if (command == fcAccept) {
            // Stop: what is on show stays.
            return TSearchOutcome::Stopped;
        }
        if (command != fcNone || restarting_) {
            undoPlacement(slot);
            restoreLetters(slot, entered, depth, events);
            return TSearchOutcome::Abandoned;
        }
        if (scoring_ && visit.Scores[i] == 0) {
            // The word is dropped because a crossing lacks its letter, so whatever narrowed the
            // open crossings shares the blame.
            addOpenCrossingConflicts(slot, failure);
            continue;
        }
        if (ignored_[slot.Length][word])
            continue;
        TReasonSet reason;
        if (refusedLetter(slot, word, reason)) {
            recordRefutation(slot, word, reason);
            failure.Merge(reason);
            continue;
        }
        // A level of its own for the candidate, on top of the level of the visit, so that its
        // narrowing can be undone by itself.
        pushLevel();
        if (!tryCandidate(slot, depth, word, reason)) {
            popLevel();
            noteRefusedCandidate(slot, depth, recordRefutation(slot, word, reason));
            failure.Merge(reason);
            continue;
        }
        // Runs before the letters are written, so the slot's own squares still count as open when
        // the crossings are scored.
        chooseNextSlot(depth);
        slot.Word = word;
        placeWord(std::string(reinterpret_cast<const char *>(slot.List->Word(word)), slot.Length),
                  slot, depth, true, events);
        TReasonSet below;
        if (depth == last) {
            // A negative threshold means that none is set; otherwise a fill has to beat it to be
            // shown.
            if (pangramComplete() && (scoreThreshold_ < 0 || TotalScore() > scoreThreshold_)) {
                // Painting runs one word behind the search; the user is asked about the fill
                // they see, so it is shown whole.
                paintLastWord(events);
                // After a fill has been shown the search goes on without a failure budget and
                // works through the remaining words in turn.
                restartsAllowed_ = false;
                if (events.CompleteFill())
                    return TSearchOutcome::Accepted;
                int32_t next = fcNext;
                // When the next fill was asked for, jumping back is switched off from here on, so
                // each depth tries its remaining words.
                chronological_ =
                    command_.compare_exchange_strong(next, fcNone, std::memory_order_acq_rel);
            }
            // The grid was full, so no single square can be blamed for going back; the reason
            // covers everything.
            below = TReasonSet::Every();
        } else {
            const TSearchOutcome outcome = searchSlot(depth + 1, events);
            currentDepth_ = depth;
            if (outcome == TSearchOutcome::Accepted || outcome == TSearchOutcome::Stopped)
                return outcome;
            // An abandoned run below gives no usable reason, as its words were not exhausted.
            below = outcome == TSearchOutcome::Failed ? lastFailure_ : TReasonSet::Every();
        }
        // Read before the letters are taken back, so that accepting leaves the fill as it is
        // shown.
        command = command_.load(std::memory_order_acquire);
        if (command == fcAccept)
            return TSearchOutcome::Stopped;
        slot.Word = -1;
        // The entered pattern goes back before any undoPlacement, which relies on the same squares
        // being blank again. The pop ends the candidate's level only; that of the visit stays
        // open.
        writeLetters(slot, entered);
        popLevel();
        if (command == fcRefillFromSlot) {
            // Deeper than the slot to refill from: unwind and leave the command standing for the
            // depths above.
            if (depth > refillDepth_.load(std::memory_order_acquire)) {
                undoPlacement(slot);
                restoreLetters(slot, entered, depth, events);
                return TSearchOutcome::Abandoned;
            }
            int32_t refill = fcRefillFromSlot;
            command_.compare_exchange_strong(refill, fcNone, std::memory_order_acq_rel);
            // The words below were not all tried, so this depth must not later claim a precise
            // reason for its failure.
            failure = TReasonSet::Every();
            continue;
        }
        if (command == fcAccept)
            return TSearchOutcome::Stopped;
        if (command != fcNone || restarting_) {
            undoPlacement(slot);
            restoreLetters(slot, entered, depth, events);
            return TSearchOutcome::Abandoned;
        }
        // The reason below names a square lettered here, so another word may help. What remains
        // without this depth's squares is the reason against this word.
        if (chronological_ || dependsOnDepth(below, depth)) {
            forgetDepth(below, depth);
            recordRefutation(slot, word, below);
            failure.Merge(below);
            continue;
        }
        // The dead end below did not depend on this slot: jump over it.
        undoPlacement(slot);
        restoreLetters(slot, entered, depth, events);
        // Only the reason from below is passed on. It holds whatever word stands here, so the
        // failures gathered from this slot's other words would only blur it.
        lastFailure_ = std::move(below);
        return TSearchOutcome::Failed;
    }
    noteDeadEnd(slot);
    // The words that were already missing from the domain need their reasons too, or the depths
    // above would be cleared of blame.
    failure.Merge(slot.Conflicts);
    forgetDepth(failure, depth);
    lastFailure_ = std::move(failure);
    undoPlacement(slot);
    restoreLetters(slot, entered, depth, events);
    return TSearchOutcome::Failed;
}

// Leaves the painting state alone, unlike placeWord, so a change of candidate is not shown.
void TGridFillSearch::writeLetters(const TWordSlot &slot, const std::string &letters)
{
    for (int p = 0; p < slot.Length; ++p)
        letters_[slot.Cells[p]] = letters[p];
}

// Goes through placeWord, so the emptied squares are painted as well when the depth is left.
void TGridFillSearch::restoreLetters(TWordSlot &slot, const std::string &entered, int depth,
                                     TGridFillEvents &events)
{
    placeWord(entered, slot, depth, false, events);
}

// Merges the reasons of all open crossings, not just of the one that lacks the letter. The set may
// be larger than needed, which can cost a jump back but cannot hide a cause.
void TGridFillSearch::addOpenCrossingConflicts(const TWordSlot &slot, TReasonSet &failure) const
{
    for (int p = 0; p < slot.Length; ++p) {
        const int id = slot.Positions[p].Crossing;
        if (id >= 0 && letters_[slot.Cells[p]] == Blank)
            failure.Merge(slots_[id]->Conflicts);
    }
}
