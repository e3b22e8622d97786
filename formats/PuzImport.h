#pragma once

#include "formats/ImportSession.h"

#include <string>

class TGrid;

/// Imports an Across file (version 1 layout): its grid, titles, clues, notes and extra sections.
/// A file whose solution is locked is read with every letter as "?", and the report says that
/// the solution is restricted. The main window switches to the puzzle view afterwards when Shift
/// is held.
TImportResult ImportPuzFile(TImportTarget &target, const TImportRequest &request);
/// The same for the file's bytes, already read.
TImportResult ImportPuzData(TImportTarget &target, const TImportRequest &request,
                            const std::string &data);
