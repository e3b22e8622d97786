#include "model/HistList.h"

#include "common/ValueRollback.h"
#include "model/Grid.h"
#include "model/GridHost.h"

uint8_t UndoActionFor(const TSquare &square)
{
    switch (square.SquareType) {
    case stBlock:
        return haBlock;
    case stVoid:
    case stCovered:
        return haVoid;
    case stClue:
        return haClueSquare;
    default:
        return static_cast<uint8_t>(square.Letter);
    }
}

void THistList::Push(int x, int y, uint8_t action)
{
    if (!Recording)
        return;
    grid_.SetModified(true);
    startGroupOnFirstRecord();
    if (Count() == capacity_)
        makeRoom();
    records_.push_back(
        {static_cast<uint16_t>(x), static_cast<uint16_t>(y), action, static_cast<uint8_t>(0)});
    if (Count() == 1)
        emptinessChanged();
}

void THistList::Clear()
{
    if (records_.empty())
        return;
    records_.clear();
    emptinessChanged();
}

void THistList::emptinessChanged()
{
    grid_.Host().UndoHistoryChanged();
}

// Grows the history in steps up to its limit; at the limit the oldest records go. Only whole
// groups go, so that no command is later taken back in part: the cut is made at the first group
// end at or after the step. A single group longer than the whole history cannot be kept whole
// and loses its oldest records.
void THistList::makeRoom()
{
    if (capacity_ <= MaxCapacity - CapacityStep) {
        capacity_ += CapacityStep;
        records_.reserve(capacity_);
        return;
    }
    int cut = CapacityStep;
    while (cut < Count() && records_[cut - 1].GroupEnd == 0)
        ++cut;
    if (cut >= Count())
        cut = CapacityStep;
    records_.erase(records_.begin(), records_.begin() + cut);
}

void THistList::PushProperties(int x, int y, std::shared_ptr<const TSquareSnapshot> snapshot)
{
    if (!Recording)
        return;
    Push(x, y, haProperties);
    records_.back().Snapshot = std::move(snapshot);
}

void THistList::PushTopBarToggle(const TSquare &square)
{
    Push(square.Col(), square.Row(), haTopBar);
}

void THistList::PushLeftBarToggle(const TSquare &square)
{
    Push(square.Col(), square.Row(), haLeftBar);
}

void THistList::EndTypingRun()
{
    if (openGroups_ == 0)
        closeNewestGroup();
}

void THistList::beginGroup()
{
    if (openGroups_++ == 0)
        groupRecorded_ = false;
}

void THistList::endGroup()
{
    if (--openGroups_ == 0 && groupRecorded_)
        closeNewestGroup();
}

// A group's first record ends whatever run came before it, so that the command is never taken
// back with the letters typed before it; a group that records nothing leaves that run alone.
void THistList::startGroupOnFirstRecord()
{
    if (openGroups_ == 0 || groupRecorded_)
        return;
    closeNewestGroup();
    groupRecorded_ = true;
}

void THistList::closeNewestGroup()
{
    if (!records_.empty())
        records_.back().GroupEnd = 1;
}

void THistList::Undo()
{
    TGrid &grid = grid_;
    if (records_.empty())
        return;
    TPoint target;
    {
        const TValueRollback pause(Recording, false);
        const THistRecord newest = records_.back();
        target = {newest.X, newest.Y};
        if (newest.GroupEnd == 0 || target == grid.Cursor) {
            do {
                const THistRecord record = records_.back();
                records_.pop_back();
                target = {record.X, record.Y};
                grid.UndoRecord(record);
            } while (!records_.empty() && records_.back().GroupEnd == 0);
        }
        grid.MoveCursorTo(target);
    }
    if (records_.empty())
        emptinessChanged();
}
