#pragma once

#include "formats/PuzzleFormat.h"

/// The ".xwd" files of Crossdown: one fixed record with a square grid of up to 23 squares a
/// side, its clues and its author.
class TXwdFormat : public TPuzzleFormat
{
public:
    std::string Name() const override { return "Crossdown"; }
    std::string Extension() const override { return "xwd"; }
    std::vector<TOpenFilter> OpenFilters() const override;
    TFormatCapabilities Capabilities() const override;
    TImportResult Read(TImportTarget &target, const TImportRequest &request) const override;
    void Write(TGrid &grid, const TExportSettings &settings,
               const std::string &fileName) const override;
};
