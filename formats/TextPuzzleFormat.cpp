/*
 * Passes an open of a tagged text file straight to its importer; this format has no writer.
 */
#include "formats/TextPuzzleFormat.h"

#include "formats/TextImport.h"

std::vector<TOpenFilter> TTextPuzzleFormat::OpenFilters() const
{
    return {{"Text files", "*.TXT", false}};
}

TImportResult TTextPuzzleFormat::Read(TImportTarget &target, const TImportRequest &request) const
{
    return ImportTextPuzzle(target, request);
}
