#pragma once

#include "model/GridTypes.h"

class TGrid;
class TSquare;
struct TLink;

/// Walks of the chains of linked entries. Links come from files, so every walk ends on a
/// chain that loops or points at an entry without a linked clue.

/// The position and direction of the head of the link's group; position (0, 0) and the
/// direction unchanged when the link is the head. Throws EQvError on a broken chain.
TPoint FindLinkChainStart(const TGrid &grid, const TLink &link, TWordDirection &direction);
/// Whether the entry at the position in the direction is a member of the link's group.
bool IsInLinkChain(const TGrid &grid, TWordDirection direction, const TLink &link, TPoint position);
/// The number of members before this one (0 for the head).
int LinkChainIndex(const TGrid &grid, const TLink &link);
/// Dissolves the whole group of the entry: every member's link goes, and its display answer
/// with it; the clue texts stay.
void UnlinkChain(TGrid &grid, const TSquare &square, TWordDirection direction);
