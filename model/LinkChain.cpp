/*
 * Follows the links between clues, which name their neighbours by position and direction instead
 * of by pointer, so each step looks the next clue up in the grid. Two policies exist for a broken
 * chain: the search for the head throws, while the shared walk simply stops and returns what it
 * has reached. Both remember the members already met, which is what ends a loop.
 */
#include "model/LinkChain.h"

#include "common/Exceptions.h"
#include "model/Grid.h"

#include <algorithm>
#include <vector>

namespace {

// One square can hold both an across and a down clue, so a position alone does not identify a
// member.
struct Member
{
    TPoint Position;
    TWordDirection Direction;

    bool operator==(const Member &) const = default;
};

const TLink *linkAt(const TGrid &grid, const Member &member)
{
    const TClue *clue = grid.GetSquare(member.Position).Clue(member.Direction);
    return clue ? clue->Link.get() : nullptr;
}

bool contains(const std::vector<Member> &members, const Member &member)
{
    return std::find(members.begin(), members.end(), member) != members.end();
}

// The members reached from a link by following one side of the chain, nearest first; stops
// before a member that is missing or already reached.
std::vector<Member> walk(const TGrid &grid, const TLink &link, bool backwards,
                         std::vector<Member> seen)
{
    std::vector<Member> members;
    const TLink *current = &link;
    while (backwards ? !current->IsHead() : current->HasNext()) {
        const Member next = backwards ? Member{{current->PrevX, current->PrevY}, current->PrevDir}
                                      : Member{{current->NextX, current->NextY}, current->NextDir};
        const TLink *nextLink = linkAt(grid, next);
        if (!nextLink || contains(seen, next))
            break;
        seen.push_back(next);
        members.push_back(next);
        current = nextLink;
    }
    return members;
}

} // namespace

TPoint FindLinkChainStart(const TGrid &grid, const TLink &link, TWordDirection &direction)
{
    // The starting link's own position is not known here, so a loop may pass through it once
    // before a repeat is found and the exception thrown. By then direction may already have been
    // changed.
    std::vector<Member> seen;
    TPoint result{0, 0};
    const TLink *current = &link;
    while (!current->IsHead()) {
        const Member previous{{current->PrevX, current->PrevY}, current->PrevDir};
        current = linkAt(grid, previous);
        if (!current || contains(seen, previous))
            throw EQvError("The links between clues are damaged");
        seen.push_back(previous);
        result = previous.Position;
        direction = previous.Direction;
    }
    return result;
}

bool IsInLinkChain(const TGrid &grid, TWordDirection direction, const TLink &link, TPoint position)
{
    TWordDirection headDirection = direction;
    const TPoint head = FindLinkChainStart(grid, link, headDirection);
    const TLink *headLink = linkAt(grid, {head, headDirection});
    if (!headLink)
        return false;
    const Member wanted{position, direction};
    if (Member{head, headDirection} == wanted)
        return true;
    // The walk reports only members after its starting link, hence the separate test of the head
    // above. Passing the head as seen stops a loop that leads back to it.
    return contains(walk(grid, *headLink, false, {{head, headDirection}}), wanted);
}

int LinkChainIndex(const TGrid &grid, const TLink &link)
{
    // The third member of a sound group has two before it and gets 2. A break in the chain does
    // not throw; it only cuts the count short.
    return static_cast<int>(walk(grid, link, true, {}).size());
}

void UnlinkChain(TGrid &grid, const TSquare &square, TWordDirection direction)
{
    const TClue *clue = square.Clue(direction);
    if (!clue || !clue->Link)
        return;
    const Member start{square.Position(), direction};
    // All members are gathered before any link is reset, because the walks read the very links
    // that the last loop destroys.
    std::vector<Member> members = walk(grid, *clue->Link, true, {start});
    // The forward walk is told of the earlier members, so in a loop no member is listed twice and
    // each clue below still has its link when its turn comes.
    std::vector<Member> seen = members;
    seen.push_back(start);
    const std::vector<Member> later = walk(grid, *clue->Link, false, seen);
    members.push_back(start);
    members.insert(members.end(), later.begin(), later.end());
    for (const Member &member : members) {
        TClue *memberClue = grid.SquareAt(member.Position)->Clue(member.Direction);
        memberClue->Link.reset();
        memberClue->DisplayAnswer.clear();
    }
}
