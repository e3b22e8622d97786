/*
 * Holds the table of document formats and the class methods that read it. Each row pairs a set of
 * content items with a writer function, and ItemsFor and Export just follow the row they were
 * given, so a new format needs a row and a writer but no new class.
 */
#include "output/DocumentExportFormat.h"

#include "model/Grid.h"
#include "output/ExportWriters.h"

#include <initializer_list>

namespace {

// Sets one bit for each item number, at compile time: items({0, 1, 2}) is 1 + 2 + 4 = 7.
constexpr TContentSet items(std::initializer_list<int> list)
{
    TContentSet set = 0;
    for (const int item : list)
        set |= TContentSet{1} << item;
    return set;
}

constexpr TContentSet pictureItems = items({0, 1, 2, 7, 8, 9, 10});

// A word search's plain text has no solution grid, a coded puzzle's no puzzle grid.
TContentSet plainTextItems(const TGrid &grid, TContentSet set)
{
    if (grid.IsWordSearch())
        return set & ~ContentBit(ciSolution);
    if (grid.IsCoded())
        return set & ~ContentBit(ciPuzzle);
    return set;
}

} // namespace

const std::vector<TDocumentFormat> &DocumentFormats()
{
    // Built on the first call and kept, so the reference stays valid. Rows that leave out the last
    // field get a null Narrow, and ItemsFor returns their items unchanged.
    static const std::vector<TDocumentFormat> formats = {
        {"Rich text", "rtf", items({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}), true, true,
         ExportRichText},
        {"Plain text", "txt", items({0, 1, 3, 4, 5, 6, 8, 11, 12, 14}), true, true, ExportPlainText,
         plainTextItems},
        {"PDF", "pdf", items({0, 1, 2, 3, 4, 7, 8, 12}), true, false, ExportPdf},
        {"Picture", "", pictureItems, false, true, ExportPicture},
        {"Metafile", "", pictureItems, false, true, ExportMetafile},
        {"EPS", "eps", pictureItems, false, false, ExportEps},
        {"PDF image", "pdf", pictureItems, false, false, ExportPdfImage},
    };
    return formats;
}

TContentSet TDocumentExportFormat::ItemsFor(const TGrid &grid) const
{
    return format_.Narrow ? format_.Narrow(grid, format_.Items) : format_.Items;
}

void TDocumentExportFormat::Export(TExporter &exporter, const TExportSettings &settings,
                                   const std::string &fileName) const
{
    format_.Write(exporter, settings, fileName);
}
