#pragma once

#include <chrono>
#include <string>

/// The program's own road to a fill, as a setter takes it: New, a kind of puzzle, a pattern of
/// the grid library the program ships for it, and AutoFill with the Grid Filling dialog's
/// settings of that kind's template and the staged default word list with its scores. Walks
/// every pattern of every shipped library (or of the one named) and prints a row per pattern:
/// the median and worst processor and wall-clock seconds over the seeds, how the runs ended
/// (filled, proved unfillable, out of time), the fills' mean word score and the words used
/// twice. The shape library, whose outlines the wizard offers only to the vocabulary-puzzle and
/// word-search builders, goes down those two roads instead (see ShapeRoad.h), each build within
/// shapeLimit: the vocabulary builder improves its layout until it is stopped, so that limit is
/// the time of most of its builds. Returns the number of bad fills (a word used twice, or a word
/// not in the list), of shape runs that failed or whose layout failed its check, and of
/// libraries that are named or shipped but not read (so that a road with nothing on it fails).
int RunFillRoad(int seeds, std::chrono::seconds timeLimit, std::chrono::seconds shapeLimit,
                int patterns, const std::string &onlyLibrary);
