#include "formats/PuzFormat.h"

#include "formats/ExportFile.h"
#include "formats/ExportSettings.h"
#include "formats/PuzImport.h"
#include "formats/PuzzleFileExport.h"

std::vector<TOpenFilter> TPuzFormat::OpenFilters() const
{
    return {{"Across puzzles", "*.PUZ"}};
}

TFormatCapabilities TPuzFormat::Capabilities() const
{
    return fcRead | fcWrite | fcRebus | fcCircles;
}

TImportResult TPuzFormat::Read(TImportTarget &target, const TImportRequest &request) const
{
    return ImportPuzFile(target, request);
}

void TPuzFormat::Write(TGrid &grid, const TExportSettings &settings,
                       const std::string &fileName) const
{
    TPuzExportOptions options;
    options.Restrict = settings.IsOn("AcRestrict");
    options.Scramble = settings.IsOn("AcScrambleSolution");
    if (options.Scramble)
        options.ScrambleKey = settings.NumberOr("AcScrambleKey", 0);
    WriteExportFile(fileName, BuildPuzFile(grid, options));
}
