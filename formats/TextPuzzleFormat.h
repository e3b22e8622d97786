#pragma once

#include "formats/PuzzleFormat.h"

/// Tagged text puzzles: titles, the grid as lines of letters and the clues. The program reads
/// them; its plain-text export is a document of its own.
class TTextPuzzleFormat : public TPuzzleFormat
{
public:
    std::string Name() const override { return "Text puzzle"; }
    std::string Extension() const override { return "txt"; }
    std::vector<TOpenFilter> OpenFilters() const override;
    TFormatCapabilities Capabilities() const override { return fcRead; }
    TImportResult Read(TImportTarget &target, const TImportRequest &request) const override;
};
