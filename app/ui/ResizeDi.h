#pragma once

#include "app/PuzzleResize.h"
#include "platform/Graphics.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class ResizeDi;
}

/// The dialog of a new re-sized puzzle: the new grid's size, the old square copied first and
/// the new square it goes to. Every change shows the part of the old grid to be copied.
class TResizeDi : public QDialog
{
    Q_OBJECT

public:
    /// oldWidth and oldHeight bound the first square copied; area gives the first choice.
    TResizeDi(QWidget *parent, int oldWidth, int oldHeight, const TGridArea &area);
    ~TResizeDi() override;

    TResizePlacement Placement() const;
    void SetPlacement(const TResizePlacement &placement);
    /// Called with the old squares to be copied, corner to corner, after every change.
    std::function<void(TPoint, TPoint)> OnHighlight;

private:
    void highlight();

    std::unique_ptr<Ui::ResizeDi> ui_;
};
