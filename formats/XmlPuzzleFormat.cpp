/*
 * Routes puzzle XML to its importer and its save check, which both run ImportXmlPuzzleContent.
 */
#include "formats/XmlPuzzleFormat.h"

#include "formats/ExportFile.h"
#include "formats/XmlImport.h"
#include "formats/XmlPuzzleSave.h"

std::vector<TOpenFilter> TXmlPuzzleFormat::OpenFilters() const
{
    return {{"Solver puzzle files", "*.jpz"}, {"XML puzzles", "*.xml"}};
}

TFormatCapabilities TXmlPuzzleFormat::Capabilities() const
{
    return fcRead | fcWrite | fcRebus | fcCircles | fcBars | fcPictures | fcClueSquares |
           fcCodedPuzzles | fcWordSearches | fcSudoku;
}

TImportResult TXmlPuzzleFormat::Read(TImportTarget &target, const TImportRequest &request) const
{
    return ImportXmlPuzzleFile(target, request);
}

void TXmlPuzzleFormat::Write(TGrid &grid, const TExportSettings &,
                             const std::string &fileName) const
{
    // The document is built and checked before WriteExportFile runs, so a refused save throws with
    // the file untouched; false lets surplus arrows pass.
    WriteExportFile(fileName, PuzzleXmlDocument(grid, fileName, false));
}
