#pragma once

#include <cstdint>

/// Counts, while it lives, the nodes that the look-ups of puzzle XML by name (XmlChild,
/// XmlChildren, FindXmlNode) step over on this thread. A reader that reads a document in time
/// proportional to its size steps over each node a few times; one that searches the document
/// again for each of its parts steps over a node as often as there are parts. Tests hold a reading
/// to its document's size by this count, which is the same on any machine however busy.
class TXmlStepCount
{
public:
    TXmlStepCount();
    /// An inner count's steps are the outer one's too.
    ~TXmlStepCount();
    TXmlStepCount(const TXmlStepCount &) = delete;
    TXmlStepCount &operator=(const TXmlStepCount &) = delete;

    /// The nodes stepped over on this thread since the count began.
    uint64_t Steps() const { return steps_; }

    /// One node stepped over: counted by the innermost count of this thread, if any.
    static void Step();

private:
    TXmlStepCount *outer_;
    uint64_t steps_ = 0;
};
