#include "app/ui/GridSheet.h"

#include "model/Grid.h"
#include "output/GridRendering.h"
#include "platform/qt/QPainterCanvas.h"

#include <QPaintEvent>
#include <QPainter>

TGridSheet::TGridSheet(QWidget *parent) : QWidget(parent)
{
    setObjectName("GridSheet");
    setAutoFillBackground(true);
}

void TGridSheet::SetGrid(TGrid *grid, QWidget *control)
{
    grid_ = grid;
    control_ = control;
    update();
}

void TGridSheet::paintEvent(QPaintEvent *event)
{
    if (!grid_ || !control_ || !grid_->Numbering.NumberSides || grid_->Layout.SquareSize <= 0)
        return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    QPainterCanvas canvas(painter);
    // The labels lie one square up and left of the first square, as in a picture: the control
    // draws that square's corner half a line and the border margin in from its own.
    const int corner = grid_->Layout.LinePixels / 2 + grid_->Layout.BorderMargin;
    canvas.SetViewportOrg(
        {control_->x() + corner - grid_->Layout.LinePixels / 2 - grid_->Layout.SquareSize,
         control_->y() + corner - grid_->Layout.LinePixels / 2 - grid_->Layout.SquareSize});
    DrawPositionLabels(*grid_, canvas, 0, 0);
}
