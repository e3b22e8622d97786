/*
 * Connects the .puz importer and exporter to the format interface, turning the export dialog's
 * named settings into the options BuildPuzFile takes.
 */
#include "formats/PuzFormat.h"

#include "common/Charsets.h"
#include "formats/ExportFile.h"
#include "formats/ExportSettings.h"
#include "formats/PuzImport.h"
#include "formats/PuzzleFileExport.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "platform/MessageBox.h"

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
    // The fallback 0 lies outside 1000 to 9999, so scrambling without a key is refused by
    // keyDigits. Scramble also wins over Restrict when both are on.
    if (options.Scramble)
        options.ScrambleKey = settings.NumberOr("AcScrambleKey", 0);
    // The bytes are built in full before WriteExportFile is called, so a puzzle that BuildPuzFile
    // refuses never reaches the file.
    WriteExportFile(fileName, BuildPuzFile(grid, options));
    // Empty for a UTF-8 puzzle, so the notice appears just for version 1.3 files.
    const std::u16string lacking = PuzUnwritableCharacters(grid);
    if (!lacking.empty())
        grid.Host().Tell({"A .puz file of version 1.3 cannot hold these characters of the "
                          "puzzle's texts; they were written as the nearest characters it holds "
                          "or as \"?\":\r" +
                              WideToUtf8(lacking),
                          "Export warning", MB_OK | MB_ICONINFORMATION});
}
