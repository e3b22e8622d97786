#pragma once

#include "formats/PuzzleFormat.h"

/// The ".puz" files of the Across solving program: blocks and letters, rebus squares and
/// circles, with a solution that may be restricted or scrambled.
class TPuzFormat : public TPuzzleFormat
{
public:
    std::string Name() const override { return "Across Lite (puz)"; }
    std::string Extension() const override { return "puz"; }
    std::vector<TOpenFilter> OpenFilters() const override;
    TFormatCapabilities Capabilities() const override;
    TImportResult Read(TImportTarget &target, const TImportRequest &request) const override;
    void Write(TGrid &grid, const TExportSettings &settings,
               const std::string &fileName) const override;
};
