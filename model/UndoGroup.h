#pragma once

class THistList;

/// One command's changes as one undo step. The records pushed while the outermost group of a
/// history lives form one group, closed when that group ends however the command ends (a return
/// or an exception), so that no later edit joins it. A group opened inside another joins the
/// outer one. A group that records nothing leaves the history as it was.
class TUndoGroup
{
public:
    explicit TUndoGroup(THistList &history);
    ~TUndoGroup();
    TUndoGroup(const TUndoGroup &) = delete;
    TUndoGroup &operator=(const TUndoGroup &) = delete;

private:
    THistList &history_;
};
