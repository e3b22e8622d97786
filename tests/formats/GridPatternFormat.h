#pragma once

#include "formats/PuzzleFormat.h"

/// A format of the tests only, to show what a new format takes: the held grid patterns, one
/// text line a row ("#" a block, "." an empty square, a letter a square with that letter).
class TGridPatternFormat : public TPuzzleFormat
{
public:
    std::string Name() const override { return "Grid pattern"; }
    std::string Extension() const override { return "grid"; }
    std::vector<TOpenFilter> OpenFilters() const override { return {{"Grid patterns", "*.grid"}}; }
    TFormatCapabilities Capabilities() const override { return fcRead | fcWrite; }
    TImportResult Read(TImportTarget &target, const TImportRequest &request) const override;
    void Write(TGrid &grid, const TExportSettings &settings,
               const std::string &fileName) const override;
};
