#pragma once

#include "model/GridTypes.h"

#include <cstdint>

class TGrid;

/// The arrows a clue square at p can show: those that point at a word starting or running next
/// to it, as an arrow set.
uint16_t AvailableArrows(const TGrid &grid, TPoint p);

/// The arrow set a square keeps of the arrows pressed: on each side the first pressed in the
/// order of preference (top: up-right, up, up-left; left: left-up, left, left-down; right:
/// right-up, right, right-down; bottom: down-left, down, down-right).
uint16_t ChosenArrows(uint16_t pressed);
