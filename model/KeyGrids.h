#pragma once

#include "model/Grid.h"
#include "model/GridHost.h"

#include <memory>

/// A grid built from a puzzle for output alone (a code key, a key word): it is shown in no
/// window, so it answers to a host that does nothing, and it is freed after its rendering.
class TAuxiliaryGrid
{
public:
    TAuxiliaryGrid(int width, int height, TMainServices &main);
    TGrid &Grid() { return grid_; }

private:
    TGridHost host_;
    TGrid grid_;
};

/// The code key of a coded puzzle: two rows of numbered squares, key square i holding the letter
/// of code number i (or the i-th letter used, for a sequential code) where the grid uses it,
/// given in the puzzle when it is one of the code hint letters. Null when the key has no
/// squares (an empty alphabet, or a sequential code with no letters yet).
std::unique_ptr<TAuxiliaryGrid> BuildCodeKeyGrid(TGrid &puzzle);

/// The puzzle's first key word as squares of their own, in reading order, wrapped at the
/// puzzle's width; the squares left over are void. Null when the puzzle has no key word.
std::unique_ptr<TAuxiliaryGrid> BuildKeyWordGrid(TGrid &puzzle);
