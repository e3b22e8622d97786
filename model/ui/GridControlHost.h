#pragma once

#include "model/GridHost.h"

#include <QPointer>

class TGridWidget;

/// The part of a grid's window host that belongs to the control showing the grid: repainting,
/// scrolling the cursor into view, the mouse pointer, the control's size, its focus and the
/// clipboard, all passed on to the grid widget. A puzzle window derives from it and adds the
/// window's own part; until it is given a widget these calls do nothing.
class TGridControlHost : public TGridHost
{
public:
    /// The widget the calls go to; it may be destroyed before the host.
    void SetGridWidget(TGridWidget *widget) { widget_ = widget; }
    TGridWidget *GridWidget() const { return widget_; }

    void InvalidateRect(const TRect &rect) override;
    void InvalidateGrid() override;
    bool ScrollToCursor() override;
    void SetLongHint(const std::string &text) override;
    void MovePointerTo(TPoint point) override;
    void ControlSizeChanged(TSize size) override;
    bool HasFocus() const override;
    std::u16string ClipboardText() override;

private:
    QPointer<TGridWidget> widget_;
};
