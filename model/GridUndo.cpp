// Recording square states for undo and putting them back.
#include "common/ValueRollback.h"
#include "model/Grid.h"

void TGrid::PushSquareUndo(const TSquare &square)
{
    history_->Push(square.Col(), square.Row(), UndoActionFor(square));
}

void TGrid::PushEmptyUndo(const TSquare &square)
{
    history_->Push(square.Col(), square.Row(), haEmptyLetter);
}

void TGrid::Undo()
{
    if (RefuseInViewMode())
        return;
    ClearSelection();
    {
        // The style check waits until the whole group is back.
        const TValueRollback undoing(Undoing, true);
        // When the newest group is closed and the cursor is not on its last square, this only
        // moves the cursor there; a further Undo from that square takes the group back.
        history_->Undo();
        RenumberAndShowStats();
    }
    CheckGridStyle();
}

// THistList::Undo calls this for each record it removes, newest first, with Recording off, so a
// Push made while restoring adds nothing to the history.
void TGrid::UndoRecord(const THistRecord &record)
{
    TSquare *square = SquareAt(record.X, record.Y);
    if (!square)
        return;
    switch (record.Action) {
    case haClueSquare:
        MakeClueSquare(*square);
        break;
    case haVoid:
        MakeVoid(*square);
        break;
    // Bars are recorded as toggles, not as states, so toggling once more restores them.
    case haTopBar:
        ToggleTopBar(true, *square);
        break;
    case haLeftBar:
        ToggleLeftBar(true, *square);
        break;
    case haBlock:
        SetLetter(' ', *square);
        break;
    case haProperties:
        if (record.Snapshot)
            RestoreSquareSnapshot(*square, *record.Snapshot);
        break;
    // Other codes are the letter itself: 65 puts back an A.
    default:
        SetLetter(static_cast<char>(record.Action), *square);
        break;
    }
    RedrawSquareAt({record.X, record.Y});
}
