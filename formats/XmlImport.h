#pragma once

#include "formats/ImportSession.h"

class TGrid;

/// Imports a puzzle XML file (".xml", or ".jpz" zipped or plain) into a new puzzle window made
/// from the template the file names or its kind asks for. The puzzle keeps the kind and
/// numbering the file gives it; clues that the grid cannot hold are named in one message.
TImportResult ImportXmlPuzzleFile(TImportTarget &target, const TImportRequest &request);
