// The worksheet layout of a print job: the grid at the top, the clues flowing through columns
// beside and below it and over the pages, fitted to one page when asked.
#include "common/RtfReader.h"
#include "common/ValueRollback.h"
#include "model/Grid.h"
#include "model/KeyGrids.h"
#include "output/ClueListFormatter.h"
#include "output/FontMapping.h"
#include "output/PrintedTextLimit.h"
#include "output/Printout.h"
#include "output/WorksheetFit.h"
#include "platform/qt/RichTextBridge.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <climits>

namespace {

// The gap between worksheet columns, in hundredths of a millimetre (200 twips).
constexpr int columnGap = 353;
// The fit trials end after this many.
constexpr int fitTrials = 16;
// How far back a column break looks for a blank line between lists, in characters.
constexpr int stepBackReach = 80;

int gridColumns(const TGrid &grid)
{
    return grid.Width() + (grid.Numbering.NumberSides ? 1 : 0);
}

int gridRows(const TGrid &grid)
{
    return grid.Height() + (grid.Numbering.NumberSides ? 1 : 0);
}

// A break that would leave a list's heading alone at a column's foot moves back to just after a
// blank line (the gap between two lists) among the last characters placed; a column keeps at
// least its first block.
QTextBlock stepBackToBlankLine(const QTextBlock &first, const QTextBlock &next)
{
    const int reach = next.position() - stepBackReach;
    for (QTextBlock b = next.previous();
         b.isValid() && b.position() >= first.position() && b.position() > reach; b = b.previous())
        if (b.text().isEmpty() && b.next() != next)
            return b.next();
    return next;
}

} // namespace

bool TPrintout::fitGridBesideColumns(int &square, int columnWidth, uint8_t &placement,
                                     bool below) const
{
    const int rows = gridRows(grid_), columns = gridColumns(grid_);
    if (static_cast<int64_t>(square) * rows + square / 2 > page_.PageHeight)
        square = static_cast<int>(page_.PageHeight / (rows + 0.5) + 0.5);
    const int gridWidth = square * columns + square / 2;
    if (!below && placement == 2 && page_.PageWidth - columnWidth < gridWidth) {
        square = std::max(1, static_cast<int>((page_.PageWidth - columnWidth) / (columns + 0.5)));
        return false;
    }
    if (page_.PageWidth < gridWidth) {
        square = static_cast<int>(page_.PageWidth / (columns + 0.5));
        placement = 0;
        return true;
    }
    const int free = page_.PageWidth - gridWidth;
    const int step = columnWidth + columnGap;
    if (below || free < step / 2 || (options_.Columns >= 4 && free < 3 * step / 4)) {
        placement = 0;
        return true;
    }
    return false;
}

TColumnFrame TPrintout::predictFrame(const TWorksheetSizes &sizes, int columnWidth)
{
    TColumnFrame frame;
    frame.Count = options_.Columns;
    frame.Width = columnWidth;
    frame.Top = page_.Y;
    frame.Puzzle = options_.Puzzle;
    frame.Below = options_.BelowOnly;
    frame.Placement = sizes.Placement;
    frame.Square = std::max(1, sizes.Square);
    frame.GridBottom = frame.Top;
    if (!frame.Puzzle)
        return frame;
    frame.Below = fitGridBesideColumns(frame.Square, columnWidth, frame.Placement, frame.Below);
    // The grids print one below the other, each followed by a square of space.
    const TValueRollback<int32_t> square(grid_.Layout.PuzzleSquareSize, frame.Square);
    std::vector<std::unique_ptr<TAuxiliaryGrid>> keys;
    if (options_.CodeGrid)
        keys = keyGrids();
    std::vector<const TGrid *> grids = {&grid_};
    for (const auto &key : keys)
        grids.push_back(&key->Grid());
    frame.GridLeft = INT_MAX;
    frame.GridRight = INT_MIN;
    for (const TGrid *grid : grids) {
        const int width = frame.Square * gridColumns(*grid);
        const int left = placementOffset(width, frame.Placement);
        frame.GridLeft = std::min(frame.GridLeft, left);
        frame.GridRight = std::max(frame.GridRight, left + width);
        frame.GridBottom += frame.Square * (gridRows(*grid) + 1);
    }
    return frame;
}

std::unique_ptr<QTextDocument> TPrintout::columnDocument(int columnWidth) const
{
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(device_);
    document->setDocumentMargin(0);
    document->setDefaultFont(QFontOf(TFont()));
    QTextCursor cursor(document.get());
    const TContentItem item = options_.FillInWords ? ciFillInWords : ciClues;
    TRichDocument list =
        ReadRtf(ClueListRtfDocument(grid_, item, TClueListContext{settings_.NoClueText}));
    // A clue taller than a column ends the job: what a page cannot show is never laid out.
    ClipParagraphs(list, MostCharactersOnAPage(page_.PageWidth, page_.PageHeight,
                                               grid_.ClueSettings.ClueFont.Size()));
    InsertRichDocument(cursor, list);
    document->setTextWidth(toDevice(columnWidth));
    return document;
}

TColumnFrame TPrintout::fitColumns(int columnWidth)
{
    const TWorksheetSizes start{
        std::max(1, grid_.Layout.PuzzleSquareSize),
        options_.Puzzle && grid_.Layout.PuzzleSquareSize > MinWorksheetSquare, options_.Placement,
        std::max(1, grid_.ClueSettings.ClueFont.Size()), grid_.ClueSettings.ClueProps.ClueGap};
    const auto apply = [this](const TWorksheetSizes &sizes) {
        grid_.Layout.PuzzleSquareSize = sizes.Square;
        grid_.ClueSettings.ClueFont.SetSize(sizes.FontSize);
        grid_.ClueSettings.ClueProps.ClueGap = sizes.Spacing;
    };
    TWorksheetSizes sizes = start;
    for (int trial = 1; options_.PageFit && trial <= fitTrials; ++trial) {
        apply(sizes);
        const TColumnFrame frame = predictFrame(sizes, columnWidth);
        const auto document = columnDocument(columnWidth);
        const int placed = flowColumns(*document, frame, TColumnFlow::Measure);
        const int total = document->characterCount();
        if (placed >= total)
            return frame;
        sizes.Square = frame.Square;
        if (!NextFitTrial(sizes, start.Spacing, !frame.Below && frame.Placement == 0, placed,
                          total))
            break;
    }
    apply(start);
    return predictFrame(start, columnWidth);
}

int TPrintout::flowColumns(QTextDocument &document, const TColumnFrame &frame, TColumnFlow flow)
{
    auto *layout = document.documentLayout();
    const bool render = flow == TColumnFlow::Render;
    // The columns a grid on the first page covers start below it; a clue is never split, and
    // one taller than a whole column is printed clipped in the first column of a later page, so
    // every page takes at least one.
    QTextBlock block = document.begin();
    bool firstPage = true;
    while (block.isValid()) {
        for (int column = 0; column < frame.Count && block.isValid(); ++column) {
            // A column does not start with a blank line.
            while (block.isValid() && block.text().isEmpty())
                block = block.next();
            if (!block.isValid())
                break;
            const int x = page_.PageWidth / frame.Count * column;
            const bool underGrid =
                frame.Puzzle && firstPage &&
                (frame.Below || (x < frame.GridRight && x + frame.Width > frame.GridLeft));
            const int top = underGrid   ? frame.GridBottom + columnGap
                            : firstPage ? frame.Top
                                        : page_.Y;
            const double room = std::max(0.0, toDevice(page_.PageHeight - top));
            const double start = layout->blockBoundingRect(block).top();
            QTextBlock next = block;
            while (next.isValid()) {
                const double bottom = layout->blockBoundingRect(next).bottom();
                const bool forced = next == block && !firstPage && column == 0;
                if (bottom - start > room && !forced)
                    break;
                next = next.next();
            }
            if (next.isValid())
                next = stepBackToBlankLine(block, next);
            const QTextBlock last = next.isValid() ? next.previous() : document.lastBlock();
            const double end = std::min(layout->blockBoundingRect(last).bottom(), start + room);
            if (render && next != block && end > start) {
                painter_->save();
                painter_->translate(toDevice(settings_.LeftMargin + x),
                                    toDevice(settings_.TopMargin + top) - start);
                // Inside the blocks' own span: a neighbour touching it would count as inside and
                // be drawn.
                document.drawContents(painter_,
                                      QRectF(0, start, toDevice(frame.Width), end - start - 1));
                painter_->restore();
            }
            block = next;
            if (render) {
                processMessages();
                if (aborted_)
                    return block.isValid() ? block.position() : document.characterCount();
            }
        }
        if (!block.isValid() || !render)
            break;
        page_.Y = 1;
        newPage();
        firstPage = false;
    }
    return block.isValid() ? block.position() : document.characterCount();
}

void TPrintout::printColumns()
{
    const int count = options_.Columns;
    const int columnWidth = page_.PageWidth / count - columnGap;
    if (columnWidth < MinimumRoom)
        throw EPrintLayoutError("The page has no room for " + std::to_string(count) +
                                " columns. Print fewer columns.");
    // The fit trials change these for this job alone.
    const TValueRollback<int32_t> square(grid_.Layout.PuzzleSquareSize,
                                         grid_.Layout.PuzzleSquareSize);
    const TValueRollback<int32_t> spacing(grid_.ClueSettings.ClueProps.ClueGap,
                                          grid_.ClueSettings.ClueProps.ClueGap);
    const TValueRollback<TFont> font(grid_.ClueSettings.ClueFont, grid_.ClueSettings.ClueFont);
    TColumnFrame frame = fitColumns(columnWidth);
    if (frame.Puzzle) {
        grid_.Layout.PuzzleSquareSize = frame.Square;
        const TPrintedSpan span = printGrid({false, true, options_.CodeGrid, frame.Placement});
        frame.GridLeft = span.Left;
        frame.GridRight = span.Right;
        frame.GridBottom = page_.Y;
    }
    if (aborted_)
        return;
    const auto document = columnDocument(columnWidth);
    flowColumns(*document, frame, TColumnFlow::Render);
}
