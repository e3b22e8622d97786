/*
 * Pairs beginGroup with endGroup through an object's lifetime; the history must outlive it.
 */
#include "model/UndoGroup.h"

#include "model/HistList.h"

TUndoGroup::TUndoGroup(THistList &history) : history_(history)
{
    history_.beginGroup();
}

TUndoGroup::~TUndoGroup()
{
    history_.endGroup();
}
