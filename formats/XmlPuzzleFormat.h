#pragma once

#include "formats/PuzzleFormat.h"

/// The puzzle XML of solving programs (".xml", or ".jpz" zipped or plain): it holds every kind
/// of puzzle the program makes.
class TXmlPuzzleFormat : public TPuzzleFormat
{
public:
    std::string Name() const override { return "XML puzzle"; }
    std::string Extension() const override { return "xml"; }
    std::vector<TOpenFilter> OpenFilters() const override;
    TFormatCapabilities Capabilities() const override;
    TImportResult Read(TImportTarget &target, const TImportRequest &request) const override;
    void Write(TGrid &grid, const TExportSettings &settings,
               const std::string &fileName) const override;
};
