/*
 * Picks a printer's starting paper and derives the page layout for output that does not go to that
 * printer.
 */
#include "output/Paper.h"

#include "platform/LocalePaper.h"

#include <QPrinter>
#include <QPrinterInfo>

void SetDefaultPaper(QPrinter &printer)
{
    const QPrinterInfo queue(printer);
    // A queue can exist without reporting a usable default size; the locale's paper then applies
    // too.
    if (!queue.isNull() && queue.defaultPageSize().isValid()) {
        printer.setPageSize(queue.defaultPageSize());
        return;
    }
    const TPaperSize paper = LocalePaperSize();
    printer.setPageSize(QPageSize(QSizeF(paper.Width, paper.Height), QPageSize::Millimeter));
}

QPageLayout PaperOf(const QPrinter &printer)
{
    const QPageLayout layout = printer.pageLayout();
    // The units go along because the minimum margins are given in them.
    return QPageLayout(layout.pageSize(), layout.orientation(), layout.minimumMargins(),
                       layout.units());
}
