#pragma once

#include <string>

/// Makes the Windows font names that puzzles and layouts name (Arial, Times New Roman, Courier
/// New, Symbol and their relatives) resolve to installed faces with the same metrics
/// (Liberation), or to the closest installed face (DejaVu), so that text measured for a layout
/// takes the room it was meant to. Safe to call more than once.
void InstallFontSubstitutes();

/// The installed face that a font name resolves to.
std::string ResolvedFontFamily(const std::string &name);
