#pragma once

#include "formats/ImportSession.h"

#include <string>

class TGrid;

/// Imports a Crossword Maestro or Crossword Champion file: titles, the grid with its bars, and
/// the clues, linked entries included. The main window switches to the puzzle view afterwards
/// when Shift is held.
TImportResult ImportCmoFile(TImportTarget &target, const TImportRequest &request);
/// The same for the file's bytes, already read.
TImportResult ImportCmoData(TImportTarget &target, const TImportRequest &request,
                            const std::string &data);
