#pragma once

#include "output/ContentItems.h"

#include <memory>
#include <string>
#include <vector>

class TExporter;
class TExportSettings;
class TGrid;

/// One format the export dialog offers: its name (the "format" value of a settings list), the
/// extension of its files, the content items it can hold, and its writer.
class TExportFormat
{
public:
    virtual ~TExportFormat() = default;

    virtual std::string Name() const = 0;
    /// The extension of its files without the dot; empty where an option chooses it.
    virtual std::string Extension() const = 0;
    /// The items it holds of a puzzle of this grid, before the puzzle's kind narrows them.
    virtual TContentSet ItemsFor(const TGrid &grid) const = 0;
    /// One export holds several items (check boxes) rather than one (radio buttons).
    virtual bool TakesSeveralItems() const { return false; }
    /// An export without a file name copies to the clipboard.
    virtual bool CopiesToClipboard() const { return false; }
    /// Whether the export dialog offers it for the grid.
    virtual bool Offers(const TGrid &) const { return true; }
    /// Writes the exporter's puzzle to the file; an empty name copies to the clipboard.
    virtual void Export(TExporter &exporter, const TExportSettings &settings,
                        const std::string &fileName) const = 0;
};

/// The export formats in the order of the export dialog, numbered from 0: the documents, then
/// every puzzle file format of the format registry that writes.
const std::vector<std::unique_ptr<TExportFormat>> &ExportFormats();
/// The format of a number. Throws EExportError "Invalid export format" for any other number.
const TExportFormat &ExportFormatAt(int format);
/// The number of the format whose name is exactly this. Throws EExportError
/// "Invalid export format" for any other name.
int FormatIndexOfName(const std::string &name);
