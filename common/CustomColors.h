#pragma once

#include "platform/Graphics.h"

#include <string>
#include <vector>

class TRegistry;

// The colour dialog's custom colours, shared by every colour combo box: entries "ColorA=hex"
// to "ColorP=hex" (the colour value 0x00BBGGRR in hexadecimal, "FFFFFFFF" for an unused slot).

/// The shared list; empty until the main window reads it or a colour dialog fills it.
extern std::vector<std::string> CustomColorList;

/// The number of custom colour slots of the colour dialog.
constexpr int CustomColorSlots = 16;

/// The colour of a slot (0 for "ColorA"); clNone when the list has no usable entry for it.
TColor CustomColorAt(const std::vector<std::string> &list, int slot);
/// The list of all slots for the given colours (clNone marks an unused slot).
std::vector<std::string> CustomColorEntries(const std::vector<TColor> &colors);

/// A list as comma text: items separated by commas, an item holding a blank, comma or quote
/// (or an empty item) in double quotes with inner quotes doubled.
std::string ToCommaText(const std::vector<std::string> &items);
/// Comma text split back into items; blanks outside quotes separate items as commas do.
std::vector<std::string> FromCommaText(const std::string &text);

/// Reads "Custom Colors" from the registry object's open key into CustomColorList.
void ReadCustomColors(TRegistry &reg);
/// Writes CustomColorList to "Custom Colors" under the open key, unless the list is empty.
void WriteCustomColors(TRegistry &reg);
