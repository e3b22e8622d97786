#pragma once

#include "output/ExportFormat.h"

class TPuzzleFormat;

/// A puzzle file format of the format registry as the export dialog offers it: the puzzle's data
/// in the format's file, offered for the puzzles the format holds.
class TPuzzleFileExportFormat : public TExportFormat
{
public:
    explicit TPuzzleFileExportFormat(const TPuzzleFormat &format) : format_(format) {}

    std::string Name() const override;
    std::string Extension() const override;
    TContentSet ItemsFor(const TGrid &) const override { return ContentBit(ciPuzzleData); }
    bool Offers(const TGrid &grid) const override;
    void Export(TExporter &exporter, const TExportSettings &settings,
                const std::string &fileName) const override;

private:
    const TPuzzleFormat &format_;
};
