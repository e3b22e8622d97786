/*
 * Queues database lines to delete and add, writes them in one call and composes the hint text of a
 * record. DeleteRecord and ApplyEdit fill the queues and pass on to SaveChanges, which hands them
 * to the database and then raises OnChanged. Each of the three holds a TQueueReset, so the queues
 * and the Editing flag are cleared on a return as well as on an exception.
 */
#include "clues/ClueList.h"

#include "clues/ClueDatabase.h"
#include "clues/WrapText.h"

namespace {

// Empties the queues however the writing ends.
class TQueueReset
{
public:
    explicit TQueueReset(TClueList &list) : list_(list) {}
    ~TQueueReset()
    {
        list_.Adds.clear();
        list_.Deletes.clear();
        list_.Editing = false;
    }
    TQueueReset(const TQueueReset &) = delete;
    TQueueReset &operator=(const TQueueReset &) = delete;

private:
    TClueList &list_;
};

} // namespace

void TClueList::DeleteRecord(int index)
{
    if (index < 0 || index >= Count())
        return;
    // SaveChanges returns before making its own reset when there is no database; this one clears
    // the queue then.
    const TQueueReset reset(*this);
    Deletes.push_back(Records[static_cast<size_t>(index)]->GetLine());
    SaveChanges();
}

void TClueList::ApplyEdit(const TClueData &saved)
{
    const TQueueReset reset(*this);
    if (Editing && CurrentIndex >= 0 && CurrentIndex < Count()) {
        TClueData &record = *Records[static_cast<size_t>(CurrentIndex)];
        // The old line must be taken before the fields change, since it is what gets deleted.
        const std::string old = record.GetLine();
        record.Answer = saved.Answer;
        record.Clue = saved.Clue;
        record.Citation = saved.Citation;
        record.Date = saved.Date;
        const std::string changed = record.GetLine();
        if (changed != old) {
            Deletes.push_back(old);
            Adds.push_back(changed);
        }
    } else {
        Adds.push_back(saved.GetLine());
    }
    SaveChanges();
}

void TClueList::SaveChanges()
{
    if ((Adds.empty() && Deletes.empty()) || !Database)
        return;
    std::vector<TClueLineToAdd> adds;
    for (const std::string &line : Adds)
        adds.push_back({line, false});
    // The reset runs after OnChanged returns, so the handler still sees the queues, and lines it
    // queues itself are dropped.
    const TQueueReset reset(*this);
    Database->AddAndDeleteClues(adds, Deletes, true);
    if (OnChanged)
        OnChanged(*this);
}

std::string ClueHintText(const TClueData &record, const std::string &word, bool clueCut)
{
    constexpr size_t HintColumns = 60;
    if (!clueCut && record.Citation.empty() && record.Answer == word)
        return {};
    // The extra lines are built from last to first, each step putting its part in front.
    std::string extra = record.GetShortDate();
    if (!record.Citation.empty())
        extra = "[" + record.Citation + "] " + extra;
    if (record.Answer != word)
        extra = "Solution: " + record.Answer + (extra.empty() ? "" : "\r\n" + extra);
    if (record.Clue.size() <= HintColumns && extra.empty())
        return record.Clue;
    return WrapClueText(record.Clue, HintColumns) + (extra.empty() ? "" : "\r\n" + extra);
}
