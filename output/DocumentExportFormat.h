#pragma once

#include "output/ExportFormat.h"

#include <vector>

/// What a document format is: the export dialog's name, the extension of its files, the items it
/// holds, how it takes them, and its writer.
struct TDocumentFormat
{
    const char *Name;
    /// Empty where an option chooses the extension.
    const char *Extension;
    TContentSet Items;
    bool SeveralItems;
    bool Clipboard;
    void (*Write)(TExporter &exporter, const TExportSettings &settings,
                  const std::string &fileName);
    /// Takes out of the items what a puzzle of the grid's kind cannot show in it; none for a
    /// format that shows every item it holds.
    TContentSet (*Narrow)(const TGrid &grid, TContentSet items) = nullptr;
};

/// The documents and pictures the program exports, in the order of the export dialog: rich text,
/// plain text, PDF, picture, metafile, EPS and PDF image.
const std::vector<TDocumentFormat> &DocumentFormats();

/// A document format as the export dialog offers it.
class TDocumentExportFormat : public TExportFormat
{
public:
    explicit TDocumentExportFormat(const TDocumentFormat &format) : format_(format) {}

    std::string Name() const override { return format_.Name; }
    std::string Extension() const override { return format_.Extension; }
    TContentSet ItemsFor(const TGrid &grid) const override;
    bool TakesSeveralItems() const override { return format_.SeveralItems; }
    bool CopiesToClipboard() const override { return format_.Clipboard; }
    void Export(TExporter &exporter, const TExportSettings &settings,
                const std::string &fileName) const override;

private:
    TDocumentFormat format_;
};
