#include "output/Printout.h"

#include "common/RtfReader.h"
#include "common/ValueRollback.h"
#include "common/ui/RichTextBridge.h"
#include "model/Grid.h"
#include "model/KeyGrids.h"
#include "output/ClueListFormatter.h"
#include "output/ClueListPrinter.h"
#include "output/FontMapping.h"
#include "output/GridRendering.h"
#include "output/HeaderCodes.h"
#include "output/PageHeaders.h"
#include "platform/SafeFile.h"
#include "platform/qt/QPainterCanvas.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <system_error>

namespace {

// The room a page must at least leave for printing, in hundredths of a millimetre.
constexpr int minimumRoom = 1000;
// The gap between worksheet columns, in hundredths of a millimetre (200 twips).
constexpr int columnGap = 353;

QString pdfFileName(const std::string &name)
{
    return QString::fromStdString(name);
}

} // namespace

TPrintout::TPrintout(TGrid &grid, const TPrintOptions &options, const TPrintSettings &settings)
    : grid_(grid), options_(options), settings_(settings)
{
    InstallFontSubstitutes();
}

TPrintout::~TPrintout() = default;

bool TPrintout::Print(QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setDocName(QString::fromStdU16String(grid_.Title));
    printer.setCollateCopies(options_.Collate);
    int passes = std::max(1, options_.Copies);
    if (printer.supportsMultipleCopies()) {
        printer.setCopyCount(passes);
        passes = 1;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw EQvError("The printer could not be started.");
    device_ = &printer;
    painter_ = &painter;
    const TValueRollback<bool> target(printerTarget_, true);
    try {
        for (int pass = 0; pass < passes && !aborted_; ++pass)
            runPass(printer, painter);
    } catch (const EPrintAbort &) {
    }
    if (aborted_) {
        // A file target cannot be aborted: the part written so far is no document to keep.
        if (!printer.abort()) {
            painter.end();
            if (!printer.outputFileName().isEmpty())
                QFile::remove(printer.outputFileName());
        }
        return false;
    }
    painter.end();
    return true;
}

void TPrintout::PrintTo(QPagedPaintDevice &device)
{
    if (auto *printer = dynamic_cast<QPrinter *>(&device))
        printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(&device))
        throw EQvError("The printer could not be started.");
    PrintOn(device, painter);
    painter.end();
}

void TPrintout::PrintOn(QPagedPaintDevice &device, QPainter &painter)
{
    device_ = &device;
    painter_ = &painter;
    try {
        runPass(device, painter);
    } catch (const EPrintAbort &) {
    }
}

void TPrintout::PrintToPdf(const std::string &fileName, const QPageLayout &layout)
{
    try {
        SafeFile file(fileName);
        {
            QPdfWriter writer(pdfFileName(file.TempName()));
            writer.setPageLayout(
                QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(0, 0, 0, 0)));
            writer.setResolution(1200);
            writer.setTitle(QString::fromStdU16String(grid_.Title));
            writer.setCreator("Quorvane");
            PrintTo(writer);
        }
        file.Commit();
    } catch (const std::system_error &error) {
        throw EFileError("Cannot write " + fileName + ": " + error.code().message());
    }
}

void TPrintout::runPass(QPagedPaintDevice &device, QPainter &painter)
{
    pageCount_ = 0;
    firstPage_ = true;
    TValueRollback<bool> hatch(grid_.HatchBlocks, options_.HashedBlocks);
    measurePage(device);
    // Whatever margins the device keeps, the painter works from the paper's corner.
    painter.resetTransform();
    const QRect paint = device.pageLayout().paintRectPixels(dpi_);
    painter.translate(-paint.topLeft());
    newPage();
    if (options_.Columns >= 2) {
        printColumns();
        if (options_.Solution && options_.SolutionOnSeparatePage && !aborted_) {
            page_.Y = 1;
            newPage();
            printGrid({true, options_.NumberedSolution, options_.CodeSolution, 0});
        }
        page_.Y = 1;
        return;
    }
    const uint8_t placement = options_.Placement == 2 ? 0 : options_.Placement;
    processMessages();
    if (options_.Puzzle && !aborted_)
        printGrid({false, true, options_.CodeGrid, placement});
    processMessages();
    if (options_.Solution && !options_.SolutionOnSeparatePage && !aborted_)
        printGrid({true, options_.NumberedSolution, options_.CodeSolution, placement});
    processMessages();
    if (options_.FillInWords && !aborted_)
        printText(false, true);
    processMessages();
    if (options_.Clues && !aborted_)
        printText(options_.CluesWithAnswers, false);
    processMessages();
    if (options_.Solution && options_.SolutionOnSeparatePage && !aborted_)
        printGrid({true, options_.NumberedSolution, options_.CodeSolution, placement});
    page_.Y = 1;
}

void TPrintout::processMessages() const
{
    if (printerTarget_)
        QCoreApplication::processEvents();
}

void TPrintout::measurePage(QPagedPaintDevice &device)
{
    dpi_ = std::max(1, device.logicalDpiX());
    const QRectF paper = device.pageLayout().fullRect(QPageLayout::Millimeter);
    paperWidth_ = static_cast<int>(paper.width() * 100 + 0.5);
    paperHeight_ = static_cast<int>(paper.height() * 100 + 0.5);
    page_.PageWidth = paperWidth_ - settings_.LeftMargin - settings_.RightMargin;
    page_.PageHeight = paperHeight_ - settings_.TopMargin - settings_.BottomMargin;
    if (page_.PageWidth < minimumRoom || page_.PageHeight < minimumRoom)
        throw EPrintLayoutError("The page margins leave no room to print on. Make them smaller "
                                "with Page setup.");
}

void TPrintout::newPage()
{
    if (pageOpen_ && page_.Y != 0)
        device_->newPage();
    pageOpen_ = true;
    ++pageCount_;
    page_.Y = 0;
    page_.HeaderBottom = 0;
    if (options_.Headers && (firstPage_ || options_.HeadersOnEachPage))
        printHeaders();
    firstPage_ = false;
}

std::unique_ptr<QTextDocument> TPrintout::headerDocument(const std::string &rtf, double width)
{
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(device_);
    document->setDocumentMargin(0);
    document->setDefaultFont(QFontOf(TFont()));
    QTextCursor cursor(document.get());
    try {
        InsertRichDocument(cursor, ReadRtf(rtf));
    } catch (const ERtfError &) {
        cursor.insertText(QString::fromStdString(rtf));
    }
    ExpandHeaderCodes(grid_, *document, pageCount_);
    document->setTextWidth(width);
    return document;
}

void TPrintout::printHeaders()
{
    const int set = options_.HeaderSet == 1 || (options_.HeaderSet == 2 && pageCount_ > 1) ? 1 : 0;
    const auto texts = HeaderSetTexts(grid_.PageHeaders, settings_.DefaultHeaders, set);
    const double left = toDevice(settings_.LeftMargin), width = toDevice(page_.PageWidth);
    const double bottom = toDevice(settings_.TopMargin + page_.PageHeight);
    // Headers 1 and 2 share a line; header 3 runs the whole width below them.
    const std::array<std::pair<double, double>, 3> spans = {std::pair{left, width / 2 - width / 10},
                                                            std::pair{left + width / 2, width / 2},
                                                            std::pair{left, width}};
    double lineHeight = 0;
    for (size_t i = 0; i < 3; ++i) {
        const auto document = headerDocument(texts[i], spans[i].second);
        const bool empty = document->toPlainText().trimmed().isEmpty();
        const double top = toDevice(settings_.TopMargin + page_.Y);
        const double height = empty ? 0 : document->size().height();
        if (!empty) {
            painter_->save();
            painter_->translate(spans[i].first, top);
            document->drawContents(painter_, QRectF(0, 0, spans[i].second, bottom - top));
            painter_->restore();
        }
        lineHeight = std::max(lineHeight, height);
        if (i == 1 || i == 2) {
            page_.Y += toHiMetric(lineHeight);
            lineHeight = 0;
        }
    }
    page_.Y = std::min(page_.Y, page_.PageHeight);
    if (page_.Y != 0)
        page_.Y += 500;
    page_.HeaderBottom = page_.Y;
}

TPrintout::TPrintedSpan TPrintout::printGrid(const TGridPrintMode &mode)
{
    TPrintedSpan span = printOneGrid(grid_, mode, false);
    if (!mode.WithKeyGrids)
        return span;
    TGridPrintMode keyMode = mode;
    keyMode.Numbered = true;
    keyMode.WithKeyGrids = false;
    std::vector<std::unique_ptr<TAuxiliaryGrid>> keys;
    if (!grid_.IsWordSearch() && grid_.KeyWords.size() == 1)
        keys.push_back(BuildKeyWordGrid(grid_));
    if (grid_.IsCoded())
        keys.push_back(BuildCodeKeyGrid(grid_));
    for (const auto &key : keys) {
        if (!key || aborted_)
            continue;
        const TPrintedSpan printed = printOneGrid(key->Grid(), keyMode, true);
        span = {std::min(span.Left, printed.Left), std::max(span.Right, printed.Right)};
    }
    return span;
}

TPrintout::TPrintedSpan TPrintout::printOneGrid(TGrid &grid, const TGridPrintMode &mode,
                                                bool keyGrid)
{
    const bool solutionView = mode.SolutionView, numbered = mode.Numbered;
    const TContentItem item = !solutionView ? ciPuzzle : numbered ? ciNumberedSolution : ciSolution;
    int q = std::max(1, solutionView ? grid.SolutionSquareSize : grid.PuzzleSquareSize);
    const bool labels = grid.NumberSides && (numbered || !solutionView);
    const int c = grid.Width() + (labels ? 1 : 0), r = grid.Height() + (labels ? 1 : 0);
    if ((options_.SeparatePages || (solutionView && options_.SolutionOnSeparatePage)) && !keyGrid &&
        page_.Y != page_.HeaderBottom)
        newPage();
    if (page_.Y > page_.PageHeight - minimumRoom ||
        (page_.PageHeight - page_.Y < static_cast<int64_t>(q) * r && page_.Y != page_.HeaderBottom))
        newPage();
    // A grid that cannot fit even below the headers of an empty page shrinks to the room there
    // is, rather than to the whole page height over the headers.
    const int room = page_.PageHeight - page_.Y;
    int offset = 0;
    if (room < static_cast<int64_t>(q) * r || page_.PageWidth < static_cast<int64_t>(q) * c) {
        q = std::min({q, page_.PageWidth / c, room / r});
        if (q < 1)
            throw EPrintLayoutError("The page has no room for the grid.");
    } else if (mode.Placement == 1) {
        offset = (page_.PageWidth - q * c) / 2;
    } else if (mode.Placement == 2) {
        offset = page_.PageWidth - q * c;
    }

    {
        TGridRenderState state(grid);
        state.SetView(item);
        grid.NumbersWhileEditing = numbered;
        grid.SetSquareSize(q);
        TFont font = grid.GetLetterFont();
        font.SetHeight(numbered && !grid.IsUnnumbered() ? q * grid.LetterSizePct * -4 / 500
                                                        : -(grid.LetterSizePct * q) / 100);
        grid.SetLetterFont(font);
        QPainterCanvas canvas(*painter_);
        canvas.SetMapMode(MM_ANISOTROPIC);
        canvas.SetWindowExt({2540, 2540});
        canvas.SetViewportExt({dpi_, dpi_});
        canvas.SetViewportOrg({static_cast<int>(toDevice(settings_.LeftMargin + offset)),
                               static_cast<int>(toDevice(settings_.TopMargin + page_.Y))});
        const int x = -(grid.LinePixels / 2) - (labels ? q : grid.BorderMargin);
        canvas.SetWindowOrg({x, x});
        const TGridPictureGeometry geometry = GridPictureGeometry(grid, item, q);
        DrawGridPicture(grid, canvas, item, geometry, [&canvas] { canvas.SetWindowOrg({0, 0}); });
    }
    page_.Y += (r + 1) * q;
    page_.GridOffset = offset;
    return {offset, offset + q * c};
}

void TPrintout::printText(bool withAnswers, bool fillIn)
{
    TClueListPrinter(*this, withAnswers, fillIn).Run();
}

bool TPrintout::fitGridBesideColumns(int &square, int columnWidth, uint8_t &placement) const
{
    const bool labels = grid_.NumberSides;
    const int rows = grid_.Height() + (labels ? 1 : 0), columns = grid_.Width() + (labels ? 1 : 0);
    if (static_cast<int64_t>(square) * rows + square / 2 > page_.PageHeight)
        square = static_cast<int>(page_.PageHeight / (rows + 0.5) + 0.5);
    int gridWidth = square * columns + square / 2;
    if (placement == 2 && page_.PageWidth - columnWidth < gridWidth) {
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
    if (free < step / 2 || (options_.Columns >= 4 && free < 3 * step / 4)) {
        placement = 0;
        return true;
    }
    return false;
}

void TPrintout::printColumns()
{
    const int count = options_.Columns;
    const int columnWidth = page_.PageWidth / count - columnGap;
    if (columnWidth < minimumRoom)
        throw EPrintLayoutError("The page has no room for " + std::to_string(count) +
                                " columns. Print fewer columns.");
    uint8_t placement = options_.Placement;
    int square = std::max(1, grid_.PuzzleSquareSize);
    bool below = options_.BelowOnly;
    if (options_.Puzzle)
        below = fitGridBesideColumns(square, columnWidth, placement) || below;
    if (below)
        placement = 0;

    const int layoutTop = page_.Y;
    int gridLeft = 0, gridRight = 0, gridBottom = layoutTop;
    if (options_.Puzzle) {
        const TValueRollback<int32_t> size(grid_.PuzzleSquareSize, std::max(1, square));
        const TPrintedSpan span = printGrid({false, true, options_.CodeGrid, placement});
        gridLeft = span.Left;
        gridRight = span.Right;
        gridBottom = page_.Y;
    }
    if (aborted_)
        return;

    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(device_);
    document->setDocumentMargin(0);
    document->setDefaultFont(QFontOf(TFont()));
    {
        QTextCursor cursor(document.get());
        const TContentItem item = options_.FillInWords ? ciFillInWords : ciClues;
        InsertRichDocument(cursor, ReadRtf(ClueListRtfDocument(
                                       grid_, item, TClueListContext{settings_.NoClueText})));
    }
    document->setTextWidth(toDevice(columnWidth));
    auto *layout = document->documentLayout();

    // The columns a grid on the first page covers start below it; a clue is never split, and
    // one taller than a whole column is printed clipped in the first column of a later page, so
    // every page takes at least one.
    QTextBlock block = document->begin();
    bool firstPage = true;
    while (block.isValid()) {
        for (int column = 0; column < count && block.isValid(); ++column) {
            const int x = page_.PageWidth / count * column;
            const bool underGrid = options_.Puzzle && firstPage &&
                                   (below || (x < gridRight && x + columnWidth > gridLeft));
            const int top = underGrid ? gridBottom + columnGap : firstPage ? layoutTop : page_.Y;
            const double room = toDevice(page_.PageHeight - top);
            const double start = layout->blockBoundingRect(block).top();
            double end = start;
            QTextBlock next = block;
            while (next.isValid()) {
                const double bottom = layout->blockBoundingRect(next).bottom();
                const bool forced = next == block && !firstPage && column == 0;
                if (bottom - start > room && !forced)
                    break;
                end = std::min(bottom, start + std::max(room, 0.0));
                next = next.next();
                processMessages();
                if (aborted_)
                    return;
            }
            if (end > start) {
                painter_->save();
                painter_->translate(toDevice(settings_.LeftMargin + x),
                                    toDevice(settings_.TopMargin + top) - start);
                // Inside the blocks' own span: a neighbour touching it would count as inside and be
                // drawn.
                document->drawContents(painter_,
                                       QRectF(0, start, toDevice(columnWidth), end - start - 1));
                painter_->restore();
            }
            block = next;
        }
        if (block.isValid()) {
            page_.Y = 1;
            newPage();
            firstPage = false;
        }
    }
}
