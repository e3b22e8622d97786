#pragma once

#include "formats/ImportSession.h"

#include <string>

class TGrid;

/// Imports a Crossdown file: one fixed record with a square grid of up to 23 squares a side,
/// its clues and its author. The main window switches to the puzzle view afterwards when Shift
/// is held.
TImportResult ImportXwdFile(TImportTarget &target, const TImportRequest &request);
/// The same for the file's bytes, already read.
TImportResult ImportXwdData(TImportTarget &target, const TImportRequest &request,
                            const std::string &data);
