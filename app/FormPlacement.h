#pragma once

#include "platform/Graphics.h"

#include <optional>
#include <string>

class TRegistry;

/// The settings value that holds the bounds of a dialog ("P " and its name), or of its inner
/// control at position 1, 2, ... ("PP " and the name for the first, "PP2 " and the name for the
/// second ...).
std::string PlacementValueName(const std::string &formName, int innerPosition = 0);

/// The bounds kept under a value: four 32-bit integers left, top, right, bottom. A value that
/// is missing, of another type or of another size gives none.
std::optional<TRect> ReadPlacement(TRegistry &reg, const std::string &valueName);
void WritePlacement(TRegistry &reg, const std::string &valueName, const TRect &bounds);

/// The bounds a dialog takes from its kept placement: with "H" among the flag letters it keeps
/// its current height, with "W" its current width.
TRect ApplyPlacementFlags(const TRect &stored, const TSize &current, const std::string &flags);
