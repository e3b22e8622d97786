#pragma once

#include "formats/PuzzleFormat.h"

/// The ".cmo" files of Crossword Maestro and Crossword Champion: titles, blocks and bars,
/// letters, and clues with their linked entries. What the file cannot hold is named in a
/// warning after the export.
class TCmoFormat : public TPuzzleFormat
{
public:
    std::string Name() const override { return "Maestro"; }
    std::string Extension() const override { return "cmo"; }
    std::vector<TOpenFilter> OpenFilters() const override;
    TFormatCapabilities Capabilities() const override;
    /// Also refuses a barred grid without blocks.
    bool Holds(const TGrid &grid) const override;
    TImportResult Read(TImportTarget &target, const TImportRequest &request) const override;
    void Write(TGrid &grid, const TExportSettings &settings,
               const std::string &fileName) const override;
};
