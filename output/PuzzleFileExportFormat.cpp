/*
 * Adapts a puzzle file format to the interface of the export dialog: each call is handed on to the
 * format object, which has to outlive the adapter.
 */
#include "output/PuzzleFileExportFormat.h"

#include "formats/PuzzleFormat.h"
#include "output/Exporter.h"

std::string TPuzzleFileExportFormat::Name() const
{
    return format_.Name();
}

std::string TPuzzleFileExportFormat::Extension() const
{
    return format_.Extension();
}

bool TPuzzleFileExportFormat::Offers(const TGrid &grid) const
{
    return format_.Holds(grid);
}

void TPuzzleFileExportFormat::Export(TExporter &exporter, const TExportSettings &settings,
                                     const std::string &fileName) const
{
    format_.Write(exporter.Grid(), settings, fileName);
}
