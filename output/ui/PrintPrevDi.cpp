/*
 * Shows a print job as pages on screen and lets the user zoom, turn pages and press Print; the
 * printing itself is left to the caller. Two preview widgets, one large and one of thumbnails,
 * each have their own printer and ask paintPages to draw the job on it. When the large preview has
 * changed, previewChanged brings the page tabs, the Print button and the zoom box into line with
 * it. SetZoomItem carries the zoom from the box to the preview, and ZoomItem reads it back.
 */
#include "output/ui/PrintPrevDi.h"

#include "common/Exceptions.h"
#include "output/Printout.h"
#include "ui_PrintPrevDi.h"

#include <QGuiApplication>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTimer>
#include <array>
#include <cmath>

namespace {

// The place in this array is the item's index in the zoom box: item 2 is 150 percent, a zoom
// factor of 1.5. The fitted views follow as items 5 to 7, so a change here must be matched in the
// box.
constexpr std::array<int, 5> zoomPercents = {50, 100, 150, 200, 400};
constexpr int pageWidthItem = 5, pageHeightItem = 6, wholePageItem = 7;

} // namespace

TPrintPrevDi::TPrintPrevDi(QWidget *owner, TGrid &grid, const TPrintOptions &options,
                           const TPrintSettings &settings)
    : QDialog(owner), ui_(std::make_unique<Ui::PrintPrevDi>()), grid_(grid), options_(options),
      settings_(settings), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      thumbnailPrinter_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    ui_->setupUi(this);
    // The form's size is taken as meant for an 800 by 600 screen and grows with the real one: on
    // 1600 by 1200 both sides double. Multiplying before dividing keeps the integer division from
    // cutting the ratio to a whole number.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(width() * screen->size().width() / 800, height() * screen->size().height() / 600);
    for (QPrinter *printer : {printer_.get(), thumbnailPrinter_.get()}) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageLayout(settings_.Paper);
    }
    // The pages are drawn for the preview's own printers, which never print.
    thumbnails_ = new QPrintPreviewWidget(thumbnailPrinter_.get(), ui_->Panes);
    thumbnails_->setObjectName("Thumbnails");
    thumbnails_->setMinimumWidth(110);
    thumbnails_->setViewMode(QPrintPreviewWidget::AllPagesView);
    thumbnails_->fitInView();
    preview_ = new QPrintPreviewWidget(printer_.get(), ui_->Panes);
    preview_->setObjectName("Preview");
    ui_->Panes->addWidget(thumbnails_);
    ui_->Panes->addWidget(preview_);
    ui_->Panes->setStretchFactor(1, 4);

    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &TPrintPrevDi::paintPages);
    connect(thumbnails_, &QPrintPreviewWidget::paintRequested, this, &TPrintPrevDi::paintPages);
    // The preview draws its pages while the window is being shown, before the tab strip is;
    // tabs added then would leave the strip no room, so the tabs follow once showing is done.
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, &TPrintPrevDi::previewChanged,
            Qt::QueuedConnection);
    connect(ui_->ZoomBox, &QComboBox::activated, this, &TPrintPrevDi::SetZoomItem);
    connect(ui_->PageNavigator, &QTabBar::currentChanged, this, [this](int index) {
        // Tabs count from 0 and pages from 1. The index is -1 when no tab is left, and a tab that
        // already matches the page is passed over, so the tab set by previewChanged does not turn
        // the page again.
        if (index >= 0 && index + 1 != preview_->currentPage())
            preview_->setCurrentPage(index + 1);
    });
    connect(ui_->PrintBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Another application taking the user's attention closes the preview, and the dialog it was
    // opened from, without printing; a box or menu of this program does not.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // A non-zero result means Print was already pressed, and that answer must stand.
                if (state == Qt::ApplicationActive || !isVisible() || result() != 0)
                    return;
                reject();
                if (auto *owner = qobject_cast<QDialog *>(parentWidget()))
                    owner->reject();
            });
    SetZoomItem(wholePageItem);
}

TPrintPrevDi::~TPrintPrevDi() = default;

int TPrintPrevDi::PageCount() const
{
    return preview_->pageCount();
}

// A job that fails closes the preview, as there is nothing to show.
void TPrintPrevDi::paintPages(QPrinter *printer)
{
    painting_ = true;
    try {
        TPrintout(grid_, options_, settings_).Preview(*printer);
    } catch (const EQvError &) {
        // Closing waits for the event loop, so the dialog is not rejected while the widget is
        // still in the middle of drawing.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
    painting_ = false;
}

void TPrintPrevDi::previewChanged()
{
    const int pages = preview_->pageCount();
    // Only the surplus or missing tabs at the end are touched: going from 5 pages to 3 removes
    // tabs 5 and 4.
    while (ui_->PageNavigator->count() > pages)
        ui_->PageNavigator->removeTab(ui_->PageNavigator->count() - 1);
    while (ui_->PageNavigator->count() < pages)
        ui_->PageNavigator->addTab(QString::number(ui_->PageNavigator->count() + 1));
    if (pages > 0)
        ui_->PageNavigator->setCurrentIndex(std::max(0, preview_->currentPage() - 1));
    ui_->PrintBtn->setEnabled(!painting_ && pages > 0 &&
                              !QPrinterInfo::availablePrinters().isEmpty());
    showZoomItem();
}

void TPrintPrevDi::SetZoomItem(int item)
{
    if (item >= 0 && item < static_cast<int>(zoomPercents.size())) {
        preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview_->setZoomFactor(zoomPercents[static_cast<size_t>(item)] / 100.0);
    } else if (item == pageWidthItem) {
        preview_->fitToWidth();
    } else if (item == pageHeightItem || item == wholePageItem) {
        preview_->fitInView();
    }
    ui_->ZoomBox->setCurrentIndex(item);
}

int TPrintPrevDi::ZoomItem() const
{
    switch (preview_->zoomMode()) {
    case QPrintPreviewWidget::FitToWidth:
        return pageWidthItem;
    case QPrintPreviewWidget::FitInView:
        // Items 6 and 7 both set FitInView, so only the box itself can tell them apart.
        return ui_->ZoomBox->currentIndex() == pageHeightItem ? pageHeightItem : wholePageItem;
    default:
        break;
    }
    // The factor is a floating-point number, so a difference under half a percent counts as a
    // match.
    for (size_t i = 0; i < zoomPercents.size(); ++i)
        if (std::abs(preview_->zoomFactor() * 100 - zoomPercents[i]) < 0.5)
            return static_cast<int>(i);
    return -1;
}

void TPrintPrevDi::showZoomItem()
{
    ui_->ZoomBox->setCurrentIndex(ZoomItem());
}
