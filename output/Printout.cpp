/*
 * Lays a puzzle out on pages and paints it on a printer, a PDF held in memory or another paged
 * device. The public calls prepare the device and painter, then run one or more passes; a pass
 * measures the paper, opens a page and prints the chosen sections in order. Sections share page_:
 * Y moves down as things are printed, and Y equal to HeaderBottom means that only headers, if any,
 * are on the page. Lengths are hundredths of a millimetre until toDevice turns them into pixels,
 * so measurePage must run before anything is placed.
 */
#include "output/Printout.h"

#include "common/RtfReader.h"
#include "common/StrConst.h"
#include "common/ValueRollback.h"
#include "model/Grid.h"
#include "model/KeyGrids.h"
#include "output/ClueListPrinter.h"
#include "output/FontMapping.h"
#include "output/GridRendering.h"
#include "output/HeaderCodes.h"
#include "output/PageHeaders.h"
#include "output/Paper.h"
#include "output/PdfDocumentInfo.h"
#include "platform/qt/QPainterCanvas.h"
#include "platform/qt/RichTextBridge.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

TPrintout::TPrintout(TGrid &grid, const TPrintOptions &options, const TPrintSettings &settings)
    : grid_(grid), options_(options), settings_(settings)
{
    InstallFontSubstitutes();
}

TPrintout::~TPrintout() = default;

bool TPrintout::Print(QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setDocName(QString::fromStdU16String(grid_.Info.Title));
    printer.setCollateCopies(options_.Collate);
    int passes = std::max(1, options_.Copies);
    // Copies of 3 become one pass with a copy count of 3 when the printer can repeat pages itself,
    // else three passes; 0 or less still prints once.
    if (printer.supportsMultipleCopies()) {
        printer.setCopyCount(passes);
        passes = 1;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw EQvError("The printer could not be started.");
    // Both pointers are borrowed and of use only while the passes run; Print, PrintOn and
    // pdfDocument each set them before the first pass.
    device_ = &printer;
    painter_ = &painter;
    const TValueRollback<bool> target(printerTarget_, true);
    // EPrintAbort only serves to leave a pass early, hence the empty handler; aborted_ decides
    // below whether the job counts as cancelled.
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

void TPrintout::Preview(QPagedPaintDevice &device)
{
    const TValueRollback<bool> hairlines(grid_.Layout.Hairlines,
                                         grid_.Layout.Hairlines || !grid_.Layout.ThickBorder);
    const TValueRollback<bool> marks(markPrintableArea_, true);
    PrintTo(device);
}

void TPrintout::PrintToPdf(const std::string &fileName)
{
    const std::string document = pdfDocument(settings_.Paper, 1);
    if (!aborted_)
        WritePictureFile(fileName, document);
}

bool TPrintout::PrintToFile(const QPrinter &printer, const std::string &fileName)
{
    const TValueRollback<bool> target(printerTarget_, true);
    const std::string document = pdfDocument(PaperOf(printer), std::max(1, options_.Copies));
    if (aborted_)
        return false;
    WritePictureFile(fileName, document);
    return true;
}

// Qt's PDF writer reports no failure of the file it writes, so it writes into memory, and the
// file is written through checked calls.
std::string TPrintout::pdfDocument(const QPageLayout &paper, int passes)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The block makes sure that painter and writer are finished before the buffer is read, as
        // the end of a PDF is written only then.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(paper.pageSize(), paper.orientation(), QMarginsF()));
        writer.setResolution(1200);
        writer.setTitle(QString::fromStdU16String(grid_.Info.Title));
        writer.setCreator(QString::fromStdString(ProductName()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw EFileError("The PDF document could not be started.");
        device_ = &writer;
        painter_ = &painter;
        try {
            for (int pass = 0; pass < passes && !aborted_; ++pass)
                runPass(writer, painter);
        } catch (const EPrintAbort &) {
        }
        if (!painter.end())
            throw EFileError("The PDF document could not be completed.");
    }
    if (aborted_)
        return {};
    std::string document = buffer.data().toStdString();
    if (!document.starts_with("%PDF-"))
        throw EFileError("The PDF document could not be completed.");
    SetPdfDocumentInfo(document, ProgramPdfInfo(grid_.Info.Title, grid_.Info.Author));
    return document;
}

void TPrintout::runPass(QPagedPaintDevice &device, QPainter &painter)
{
    // Page numbers restart with each pass, so the headers of a second copy read like those of the
    // first. pageOpen_ is kept, which lets newPage ask for a fresh sheet.
    pageCount_ = 0;
    firstPage_ = true;
    TValueRollback<bool> hatch(grid_.HatchBlocks, options_.HashedBlocks);
    measurePage(device);
    // Whatever margins the device keeps, the painter works from the paper's corner.
    painter.resetTransform();
    const QRect paint = device.pageLayout().paintRectPixels(dpi_);
    // With a paint area that starts 100 pixels in, this shifts the origin by -100, so that 0 is
    // the paper's edge; the reset before it keeps the shifts of several passes from adding up.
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
    // Between sections a Cancel click gets its chance: this call may set aborted_, and the next
    // condition reads it.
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
    // Leaves the last sheet marked as used even if nothing was printed on it, so that the next
    // copy starts on a sheet of its own.
    page_.Y = 1;
}

void TPrintout::processMessages() const
{
    // With printerTarget_ false no events are handled, so a preview or PrintToPdf cannot be
    // re-entered through the user interface from here; Cancel from another thread still works.
    if (printerTarget_)
        QCoreApplication::processEvents();
}

void TPrintout::measurePage(QPagedPaintDevice &device)
{
    dpi_ = std::max(1, device.logicalDpiX());
    const QRectF paper = device.pageLayout().fullRect(QPageLayout::Millimeter);
    paperWidth_ = static_cast<int>(paper.width() * 100 + 0.5);
    paperHeight_ = static_cast<int>(paper.height() * 100 + 0.5);
    // On A4 with the default margins this gives 21000 - 2400 - 2300 = 16300 across and 29700 -
    // 2500 - 2300 = 24900 down. The check below comes before anything is drawn.
    page_.PageWidth = paperWidth_ - settings_.LeftMargin - settings_.RightMargin;
    page_.PageHeight = paperHeight_ - settings_.TopMargin - settings_.BottomMargin;
    if (page_.PageWidth < MinimumRoom || page_.PageHeight < MinimumRoom)
        throw EPrintLayoutError("The page margins leave no room to print on. Make them smaller "
                                "with Page setup.");
}

void TPrintout::newPage()
{
    // A device starts with one blank sheet, which the first call takes over; later calls ask for a
    // new one only if something stands on the current sheet.
    if (pageOpen_ && page_.Y != 0)
        device_->newPage();
    pageOpen_ = true;
    if (markPrintableArea_)
        markPrintableArea();
    // Counted before the headers are printed, because they show the number and choose their set by
    // it.
    ++pageCount_;
    page_.Y = 0;
    page_.HeaderBottom = 0;
    if (options_.Headers && (firstPage_ || options_.HeadersOnEachPage))
        printHeaders();
    firstPage_ = false;
}

// Dotted silver lines along the printable area's edges, each across the whole paper.
void TPrintout::markPrintableArea()
{
    const QMarginsF edges = settings_.Paper.margins(QPageLayout::Millimeter) * 100;
    const double width = toDevice(paperWidth_), height = toDevice(paperHeight_);
    const double left = toDevice(edges.left()), right = toDevice(paperWidth_ - edges.right());
    const double top = toDevice(edges.top()), bottom = toDevice(paperHeight_ - edges.bottom());
    QPen pen(QColor(0xC0, 0xC0, 0xC0), 0, Qt::DotLine);
    pen.setCosmetic(true);
    painter_->save();
    painter_->setPen(pen);
    painter_->drawLine(QLineF(left, 0, left, height));
    painter_->drawLine(QLineF(right, 0, right, height));
    painter_->drawLine(QLineF(0, top, width, top));
    painter_->drawLine(QLineF(0, bottom, width, bottom));
    painter_->restore();
}

std::unique_ptr<QTextDocument> TPrintout::headerDocument(const std::string &rtf, double width)
{
    auto document = std::make_unique<QTextDocument>();
    // Makes the layout measure fonts at the output's resolution; without it the text would be laid
    // out for the screen.
    document->documentLayout()->setPaintDevice(device_);
    document->setDocumentMargin(0);
    document->setDefaultFont(QFontOf(TFont()));
    QTextCursor cursor(document.get());
    try {
        InsertRichDocument(cursor, ReadRtf(rtf));
    } catch (const ERtfError &) {
        // A header that is not RTF is taken as plain text. ReadRtf runs before the insertion, so
        // its failure leaves the document empty.
        cursor.insertText(QString::fromStdString(rtf));
    }
    // The codes are expanded before the height is asked for, since the expanded text decides where
    // lines wrap.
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
        // Headers 1 and 2 advance Y together by the taller of them: heights of 300 and 500 move it
        // by 500, not 800.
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
    for (const auto &key : keyGrids()) {
        if (aborted_)
            break;
        const TPrintedSpan printed = printOneGrid(key->Grid(), keyMode, true);
        span = {std::min(span.Left, printed.Left), std::max(span.Right, printed.Right)};
    }
    return span;
}

std::vector<std::unique_ptr<TAuxiliaryGrid>> TPrintout::keyGrids()
{
    std::vector<std::unique_ptr<TAuxiliaryGrid>> keys;
    if (!grid_.IsWordSearch() && grid_.KeyWords.size() == 1)
        keys.push_back(BuildKeyWordGrid(grid_));
    if (grid_.IsCoded())
        keys.push_back(BuildCodeKeyGrid(grid_));
    std::erase(keys, nullptr);
    return keys;
}

int TPrintout::placementOffset(int width, uint8_t placement) const
{
    return placement == 1   ? (page_.PageWidth - width) / 2
           : placement == 2 ? page_.PageWidth - width
                            : 0;
}

TPrintout::TPrintedSpan TPrintout::printOneGrid(TGrid &grid, const TGridPrintMode &mode,
                                                bool keyGrid)
{
    const bool solutionView = mode.SolutionView, numbered = mode.Numbered;
    const TContentItem item = !solutionView ? ciPuzzle : numbered ? ciNumberedSolution : ciSolution;
    int q =
        std::max(1, solutionView ? grid.Layout.SolutionSquareSize : grid.Layout.PuzzleSquareSize);
    const bool labels = grid.Numbering.NumberSides && (numbered || !solutionView);
    const int c = grid.Width() + (labels ? 1 : 0), r = grid.Height() + (labels ? 1 : 0);
    // A page holding only headers still counts as empty, so asking for a separate page does not
    // leave a blank one behind. Key grids are exempt and stay with their puzzle's grid.
    if ((options_.SeparatePages || (solutionView && options_.SolutionOnSeparatePage)) && !keyGrid &&
        page_.Y != page_.HeaderBottom)
        newPage();
    // The 64-bit product keeps a huge square size from overflowing. On an empty page a grid that
    // is too large does not ask for another sheet, which would be no roomier; it shrinks below.
    if (page_.Y > page_.PageHeight - MinimumRoom ||
        (page_.PageHeight - page_.Y < static_cast<int64_t>(q) * r && page_.Y != page_.HeaderBottom))
        newPage();
    // A grid that cannot fit even below the headers of an empty page shrinks to the room there
    // is, rather than to the whole page height over the headers.
    const int room = page_.PageHeight - page_.Y;
    int offset = 0;
    if (room < static_cast<int64_t>(q) * r || page_.PageWidth < static_cast<int64_t>(q) * c) {
        // With 21 squares each way, q 700, a width of 16300 and a room of 14000, this takes the
        // least of 700, 776 and 666. The grid then needs 13986 and stands at the left, as offset
        // remains 0. Headers that fill the page make room negative and end in the exception.
        q = std::min({q, page_.PageWidth / c, room / r});
        if (q < 1)
            throw EPrintLayoutError("The page has no room for the grid.");
    } else {
        offset = placementOffset(q * c, mode.Placement);
    }

    {
        TGridRenderState state(grid);
        state.SetView(item);
        grid.Numbering.NumbersWhileEditing = numbered;
        grid.SetSquareSize(q);
        TFont font = grid.GetLetterFont();
        // Letters in a numbered grid are four fifths as high: for q 700 and 60 percent the height
        // is -336 instead of -420.
        font.SetHeight(numbered && !grid.IsUnnumbered() ? q * grid.Layout.LetterSizePct * -4 / 500
                                                        : -(grid.Layout.LetterSizePct * q) / 100);
        grid.SetLetterFont(font);
        QPainterCanvas canvas(*painter_);
        canvas.SetMapMode(MM_ANISOTROPIC);
        // 2540 units cover dpi_ pixels, so one unit of the drawing is a hundredth of a millimetre.
        // The mapping mode comes first because, as in GDI, the fixed modes ignore the extents.
        canvas.SetWindowExt({2540, 2540});
        canvas.SetViewportExt({dpi_, dpi_});
        canvas.SetViewportOrg({static_cast<int>(toDevice(settings_.LeftMargin + offset)),
                               static_cast<int>(toDevice(settings_.TopMargin + page_.Y))});
        // A negative origin moves the drawing right and down. With labels it moves by a whole
        // square more, which makes place for the row and column of side numbers: LinePixels 20 and
        // q 700 give -710.
        const int x = -(grid.Layout.LinePixels / 2) - (labels ? q : grid.Layout.BorderMargin);
        canvas.SetWindowOrg({x, x});
        const TGridPictureGeometry geometry = GridPictureGeometry(grid, item, q);
        DrawGridPicture(grid, canvas, item, geometry, [&canvas] { canvas.SetWindowOrg({0, 0}); });
    }
    // The extra square is the gap below the grid. Y may now lie past the page's end; a grid that
    // follows finds too little room and starts a page.
    page_.Y += (r + 1) * q;
    page_.GridOffset = offset;
    return {offset, offset + q * c};
}

void TPrintout::printText(bool withAnswers, bool fillIn)
{
    TClueListPrinter(*this, withAnswers, fillIn).Run();
}
