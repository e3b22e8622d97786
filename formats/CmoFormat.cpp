/*
 * Connects the importer and the file builder to the common format interface. Export settings
 * become builder options, the builder returns both the bytes and a list of losses, and the losses
 * are told to the user once the file is written.
 */
#include "formats/CmoFormat.h"

#include "common/ReadReport.h"
#include "formats/CmoImport.h"
#include "formats/ExportFile.h"
#include "formats/ExportSettings.h"
#include "formats/PuzzleFileExport.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "platform/MessageBox.h"

std::vector<TOpenFilter> TCmoFormat::OpenFilters() const
{
    return {{"Crossword Maestro puzzles", "*.CMO"}};
}

TFormatCapabilities TCmoFormat::Capabilities() const
{
    return fcRead | fcWrite | fcBars;
}

bool TCmoFormat::Holds(const TGrid &grid) const
{
    return TPuzzleFormat::Holds(grid) && !(grid.HasBars() && !grid.HasBlocks());
}

TImportResult TCmoFormat::Read(TImportTarget &target, const TImportRequest &request) const
{
    return ImportCmoFile(target, request);
}

void TCmoFormat::Write(TGrid &grid, const TExportSettings &settings,
                       const std::string &fileName) const
{
    TCmoExportOptions options;
    // A setting missing from the list counts as off, since IsOn holds only for the value "1".
    options.Restrict = settings.IsOn("MaestroRestrict");
    options.Cryptic = settings.IsOn("MaestroCryptic");
    options.Barred = settings.IsOn("MaestroBarred");
    const TCmoFile file = BuildCmoFile(grid, options);
    // Written before any warning: if this throws, the user is not told of losses in a file that
    // was not made.
    WriteExportFile(fileName, file.Bytes);
    if (file.Losses.empty())
        return;
    std::string text = "The Maestro file cannot hold everything in this puzzle:";
    for (const std::string &line : file.Losses)
        text += "\r- " + line;
    grid.Host().Tell({text, "Export warning", MB_OK | MB_ICONINFORMATION});
}
