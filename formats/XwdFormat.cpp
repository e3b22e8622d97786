/*
 * Links Crossdown files to their reader and writer, passing the arguments on.
 */
#include "formats/XwdFormat.h"

#include "formats/CrossdownWriter.h"
#include "formats/XwdImport.h"

std::vector<TOpenFilter> TXwdFormat::OpenFilters() const
{
    return {{"Crossdown puzzles", "*.XWD"}};
}

TFormatCapabilities TXwdFormat::Capabilities() const
{
    // Rebus, circles and bars, which puzzle XML declares, are not claimed here.
    return fcRead | fcWrite;
}

TImportResult TXwdFormat::Read(TImportTarget &target, const TImportRequest &request) const
{
    return ImportXwdFile(target, request);
}

void TXwdFormat::Write(TGrid &grid, const TExportSettings &, const std::string &fileName) const
{
    ExportCrossdown(grid, fileName);
}
