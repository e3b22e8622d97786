// The texts of linked entries and custom number labels in the grid section, and the check of
// the links a file brings.
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"
#include "model/Grid.h"

namespace {

bool sameMember(int32_t x, int32_t y, TWordDirection d, TPoint position, TWordDirection direction)
{
    return x == position.X && y == position.Y && d == direction;
}

// Calls visit for every entry with an unsuppressed clue slot: across first, then down, each
// pass over the squares row by row.
template <typename Grid, typename Visit> void forEachEntry(Grid &grid, Visit visit)
{
    for (const TWordDirection d : {wdAcross, wdDown})
        for (int i = 0; i < grid.SquareCount(); ++i) {
            auto &square = grid.SquareAtIndex(i);
            if (square.HasEntry(d))
                visit(square, d);
        }
}

// Calls visit for every clue slot that holds a linked clue.
template <typename Visit> void forEachLink(TGrid &grid, Visit visit)
{
    for (int i = 0; i < grid.SquareCount(); ++i) {
        TSquare &square = grid.SquareAtIndex(i);
        for (const TWordDirection d : {wdAcross, wdDown})
            if (TClue *clue = square.Clue(d); clue && clue->Link)
                visit(square, d, *clue);
    }
}

const TLink *linkOf(const TGrid &grid, int32_t x, int32_t y, TWordDirection d)
{
    if (!grid.IsInside(x, y))
        return nullptr;
    const TClue *clue = grid.GetSquare(x, y).Clue(d);
    return clue ? clue->Link.get() : nullptr;
}

[[noreturn]] void damagedLinks()
{
    throw EStreamError("The links between clues in the file are damaged");
}

// Each neighbour must exist and name this member back, so that walks in both directions agree.
bool neighboursAgree(const TGrid &grid, const TLink &link, TPoint position, TWordDirection d)
{
    if (!link.IsHead()) {
        const TLink *previous = linkOf(grid, link.PrevX, link.PrevY, link.PrevDir);
        if (!previous ||
            !sameMember(previous->NextX, previous->NextY, previous->NextDir, position, d))
            return false;
    }
    if (link.HasNext()) {
        const TLink *next = linkOf(grid, link.NextX, link.NextY, link.NextDir);
        if (!next || !sameMember(next->PrevX, next->PrevY, next->PrevDir, position, d))
            return false;
    }
    return true;
}

// With neighbours that agree, a group without a head is a loop: the walk back must end.
bool reachesHead(const TGrid &grid, const TLink &link)
{
    const int limit = 2 * grid.SquareCount();
    const TLink *current = &link;
    for (int steps = 0; !current->IsHead(); ++steps) {
        current = linkOf(grid, current->PrevX, current->PrevY, current->PrevDir);
        if (!current || steps > limit)
            return false;
    }
    return true;
}

// A member leaves its group: its link goes, and with it the display answer of the group.
void dropLink(TClue &clue)
{
    clue.Link.reset();
    clue.DisplayAnswer.clear();
}

// Drops every link whose neighbours do not name it back, until all that are left agree: a
// dropped link can leave a neighbour without its partner.
bool dropUnanswered(TGrid &grid)
{
    bool dropped = false;
    for (bool changed = true; changed;) {
        changed = false;
        forEachLink(grid, [&](TSquare &square, TWordDirection d, TClue &clue) {
            if (!neighboursAgree(grid, *clue.Link, square.Position(), d)) {
                dropLink(clue);
                changed = dropped = true;
            }
        });
    }
    return dropped;
}

// Drops the groups that are loops; every neighbour already agrees, so the walk back from a
// member of a loop comes round to it again.
bool dropLoops(TGrid &grid)
{
    bool dropped = false;
    forEachLink(grid, [&](TSquare &, TWordDirection, TClue &clue) {
        if (reachesHead(grid, *clue.Link))
            return;
        for (TClue *member = &clue; member && member->Link;) {
            const TLink &link = *member->Link;
            TClue *previous = grid.SquareAt(link.PrevX, link.PrevY)->Clue(link.PrevDir);
            dropLink(*member);
            member = previous;
        }
        dropped = true;
    });
    return dropped;
}

} // namespace

std::string TGrid::SaveLinkEntryTexts() const
{
    TMemoryStream stream;
    forEachEntry(*this, [&](const TSquare &square, TWordDirection d) {
        const TClue *clue = square.Clue(d);
        if (clue && clue->IsLaterMember())
            WriteStreamString(stream, clue->Link->ReferenceText);
    });
    return stream.Data();
}

void TGrid::LoadLinkEntryTexts(const std::string &bytes)
{
    TMemoryStream stream(bytes);
    forEachEntry(*this, [&](TSquare &square, TWordDirection d) {
        TClue *clue = square.Clue(d);
        if (clue && clue->IsLaterMember())
            clue->Link->ReferenceText = ReadStreamString(stream);
    });
}

std::string TGrid::SaveClueLabels() const
{
    TMemoryStream stream;
    forEachEntry(*this, [&](const TSquare &square, TWordDirection d) {
        const TClue *clue = square.Clue(d);
        if (!clue || clue->NumberLabel.empty())
            return;
        stream.WriteInt32(square.Col());
        stream.WriteInt32(square.Row());
        stream.WriteUInt8(d == wdAcross ? 1 : 0);
        WriteStreamStringUtf8(stream, clue->NumberLabel);
    });
    return stream.Data();
}

// A record with a direction other than 0 or 1, or a square outside the grid, names no entry and
// sets nothing.
void TGrid::LoadClueLabels(const std::string &bytes)
{
    TMemoryStream stream(bytes);
    while (stream.Remaining() >= 2) {
        const int32_t x = stream.ReadInt32();
        const int32_t y = stream.ReadInt32();
        const uint8_t direction = stream.ReadUInt8();
        std::u16string label = ReadStreamStringUtf8(stream);
        TSquare *square = SquareAt(x, y);
        if (!square || direction > 1)
            continue;
        if (TClue *clue = square->Clue(direction == 1 ? wdAcross : wdDown))
            clue->NumberLabel = std::move(label);
    }
}

void TGrid::CheckLinks() const
{
    for (int i = 0; i < SquareCount(); ++i) {
        const TSquare &square = SquareAtIndex(i);
        for (const TWordDirection d : {wdAcross, wdDown}) {
            const TClue *clue = square.Clue(d);
            if (clue && clue->Link &&
                (!neighboursAgree(*this, *clue->Link, square.Position(), d) ||
                 !reachesHead(*this, *clue->Link)))
                damagedLinks();
        }
    }
}

bool TGrid::RepairLinks()
{
    const bool unanswered = dropUnanswered(*this);
    return dropLoops(*this) || unanswered;
}
