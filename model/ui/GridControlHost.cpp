/*
 * Forwards a grid's requests to its widget through a QPointer, which turns null when the widget is
 * destroyed, so the calls that need the widget test it first.
 */
#include "model/ui/GridControlHost.h"

#include "model/ui/GridWidget.h"

void TGridControlHost::InvalidateRect(const TRect &rect)
{
    if (widget_)
        widget_->InvalidateGridRect(rect);
}

void TGridControlHost::InvalidateGrid()
{
    if (widget_)
        widget_->InvalidateAll();
}

bool TGridControlHost::ScrollToCursor()
{
    return widget_ && widget_->ScrollToCursor();
}

void TGridControlHost::SetLongHint(const std::string &text)
{
    if (!widget_)
        return;
    widget_->setToolTip({});
    widget_->setStatusTip(QString::fromStdString(text));
}

void TGridControlHost::MovePointerTo(TPoint point)
{
    if (widget_)
        widget_->MovePointerTo(point);
}

void TGridControlHost::ControlSizeChanged(TSize)
{
    // The size passed in is ignored, because FitToGrid asks the grid itself.
    if (widget_)
        widget_->FitToGrid();
}

bool TGridControlHost::HasFocus() const
{
    return widget_ && widget_->HasInputFocus();
}

std::u16string TGridControlHost::ClipboardText()
{
    // A static call, so it needs no widget.
    return TGridWidget::ClipboardText();
}
