#pragma once

#include "app/ImportSession.h"

#include <string>

class TGrid;

/// What a .puz import gives the main window.
struct TPuzImportResult
{
    TGrid *Grid = nullptr;
    bool Scrambled = false; // the file's solution is locked: every letter was read as "?"
};

/// Imports an Across file (version 1 layout): its grid, titles, clues, notes and extra sections.
/// The main window shows ShowRestrictedSolutionMessage afterwards when the solution was
/// scrambled, and switches to the puzzle view when Shift is held.
TPuzImportResult ImportPuzFile(TImportTarget &target, const TImportRequest &request);
/// The same for the file's bytes, already read.
TPuzImportResult ImportPuzData(TImportTarget &target, const TImportRequest &request,
                               const std::string &data);
/// Tells that a scrambled puzzle was opened without its solution.
void ShowRestrictedSolutionMessage();
