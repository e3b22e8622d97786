#pragma once

#include "output/PrintOptions.h"

#include <QDialog>
#include <memory>

class QPrintPreviewWidget;
class QPrinter;
class TGrid;

namespace Ui {
class PrintPrevDi;
}

/// The print preview: the pages of a job on the printer's paper with zoom, page thumbnails and
/// page tabs. It closes with OK when the user presses Print, and with Cancel when the program
/// loses the user's attention to another application; the dialog it was opened from then
/// closes with Cancel too.
class TPrintPrevDi : public QDialog
{
    Q_OBJECT

public:
    TPrintPrevDi(QWidget *owner, TGrid &grid, const TPrintOptions &options,
                 const TPrintSettings &settings);
    ~TPrintPrevDi() override;

    int PageCount() const;
    /// Sets the zoom list's item and the zoom it stands for.
    void SetZoomItem(int item);
    /// The zoom list's item that matches the preview's zoom, or -1.
    int ZoomItem() const;

private:
    void paintPages(QPrinter *printer);
    void previewChanged();
    void showZoomItem();

    std::unique_ptr<Ui::PrintPrevDi> ui_;
    TGrid &grid_;
    TPrintOptions options_;
    TPrintSettings settings_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPrinter> thumbnailPrinter_;
    QPrintPreviewWidget *thumbnails_ = nullptr;
    QPrintPreviewWidget *preview_ = nullptr;
    bool painting_ = false;
};
