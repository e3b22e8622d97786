#pragma once

#include <string>
#include <utility>
#include <vector>

/// One thing a reader tells the user about a file it read successfully: the text, the caption
/// and the message-box style it is shown with. A notice with a hint bit is a one-time hint: it
/// is not shown again once its bit is in the shown-hints mask.
struct TReadNotice
{
    std::string Text;
    std::string Caption;
    unsigned Style = 0;
    unsigned HintBit = 0;
};

/// What a reader hands back besides the puzzle: its notices, in the order they arose. Readers
/// never show them; the command that asked for the file does, and where no one watches (the
/// command channel, the batch commands) they go unseen.
struct TReadReport
{
    std::vector<TReadNotice> Notices;

    void Add(TReadNotice notice) { Notices.push_back(std::move(notice)); }
    void Append(const TReadReport &other)
    {
        Notices.insert(Notices.end(), other.Notices.begin(), other.Notices.end());
    }
};
