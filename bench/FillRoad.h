#pragma once

#include <chrono>

/// The program's own road to a fill, as a setter takes it: a pattern of the shipped American
/// grid library, AutoFill with the Grid Filling dialog's settings for a new grid, and the staged
/// default word list with its scores. Prints a row per pattern (median and worst processor
/// seconds over the seeds, the fills' mean word score, words used twice) and returns the number
/// of bad fills (a word used twice, or a word not in the list).
int RunFillRoad(int seeds, std::chrono::seconds timeLimit, int patterns);
