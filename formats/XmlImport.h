#pragma once

#include "formats/ImportSession.h"

class TGrid;
struct TXmlPuzzleImport;

/// Imports a puzzle XML file (".xml", or ".jpz" zipped or plain) into a new puzzle window made
/// from the template the file names or its kind asks for. The puzzle keeps the kind and
/// numbering the file gives it; clues that the grid cannot hold are named in one message.
TImportResult ImportXmlPuzzleFile(TImportTarget &target, const TImportRequest &request);
/// The same import of a document already read from its bytes (ReadXmlPuzzleContent). Whatever
/// this refuses, File > Open refuses: a save of puzzle XML checks its document by it.
TImportResult ImportXmlPuzzleContent(TImportTarget &target, const TImportRequest &request,
                                     const TXmlPuzzleImport &content);
