/*
 * Turns one content item of a puzzle into clipboard data in several formats at once, so that the
 * program pasting it can take the one it handles best. A key item is first resolved to a grid of
 * its own and sent through the same function again; pictures and text then take separate branches.
 * A null result means there is nothing to copy, and the clipboard keeps what it had.
 */
#include "output/ClipboardCopy.h"

#include "model/Grid.h"
#include "model/KeyGrids.h"
#include "output/GridRendering.h"
#include "output/KeyGridItems.h"
#include "output/PlainText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QMimeData *ClipboardContent(TGrid &grid, TContentItem item, const TClueListContext &context,
                            int screenResolution)
{
    if (IsKeyGridItem(item)) {
        const auto key = BuildKeyGridFor(grid, item);
        return key ? ClipboardContent(key->Grid(), DerivedGridItem(item), context, screenResolution)
                   : nullptr;
    }
    auto data = std::make_unique<QMimeData>();
    // The branches go by the order of the item values: pictures up to ciNumberedSolution, then
    // text up to ciExplanations. A new item value must be placed with both limits in mind.
    if (item <= ciNumberedSolution) {
        data->setImageData(
            RenderBitmap(grid, item, screenResolution, false, TBitmapColours::Millions));
        data->setData("image/svg+xml", QByteArray::fromStdString(RenderSvg(grid, item)));
        data->setData("image/x-emf", QByteArray::fromStdString(MakeEnhancedMetafile(grid, item)));
        return data.release();
    }
    if (item > ciExplanations)
        return nullptr;
    TPlainTextOpts options;
    options.Separator = " ";
    options.Charset = 1;
    data->setText(QString::fromStdString(BuildPlainText(grid, ContentBit(item), options, context)));
    data->setData("text/rtf", QByteArray::fromStdString(ClueListRtfDocument(grid, item, context)));
    return data.release();
}

bool CopyToClipboard(TGrid &grid, TContentItem item, const TClueListContext &context,
                     int screenResolution)
{
    QMimeData *data = ClipboardContent(grid, item, context, screenResolution);
    if (!data)
        return false;
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}
