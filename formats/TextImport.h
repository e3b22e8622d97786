#pragma once

#include "formats/ImportSession.h"

#include <string>

class TGrid;

/// Imports a tagged text puzzle: "<TITLE>", "<AUTHOR>" and "<COPYRIGHT>" lines with their values
/// on the next line, the grid as the first run of at least three non-empty lines of equal
/// length (tag lines never count), and the clues from the first line that names ACROSS. A file of
/// version 2 ("<ACROSS PUZZLE V2>") also gives its rebus squares and circles (REBUS) and its
/// notes (NOTEPAD, the puzzle's description, apart from the clues). The main window switches to
/// the puzzle view afterwards when Shift is held.
TImportResult ImportTextPuzzle(TImportTarget &target, const TImportRequest &request);
/// The same for the file's bytes, already read.
TImportResult ImportTextData(TImportTarget &target, const TImportRequest &request,
                             const std::string &data);
/// Refuses a text that is not a puzzle: throws ECaptionedError "Invalid text file format."
/// (caption "Open Puzzle").
[[noreturn]] void RaiseInvalidTextFormat();
