/*
 * Edits a resize placement in six linked number boxes. Any change runs highlight, which adjusts
 * the limits of the target square and reports the old squares concerned through OnHighlight.
 */
#include "app/ui/ResizeDi.h"

#include "ui_ResizeDi.h"

TResizeDi::TResizeDi(QWidget *parent, int oldWidth, int oldHeight, const TGridArea &area)
    : QDialog(parent), ui_(std::make_unique<Ui::ResizeDi>())
{
    ui_->setupUi(this);
    // The limits come before the values, because a spin box cuts a value down to its current
    // maximum.
    ui_->FromL->setMaximum(oldWidth);
    ui_->FromT->setMaximum(oldHeight);
    ui_->FromL->setValue(area.Left);
    ui_->FromT->setValue(area.Top);
    // Both corners belong to the area: Left 3 and Right 7 make a width of 5.
    ui_->NewW->setValue(area.Right - area.Left + 1);
    ui_->NewH->setValue(area.Bottom - area.Top + 1);
    for (QSpinBox *box : {ui_->NewW, ui_->NewH, ui_->FromL, ui_->FromT, ui_->NewL, ui_->NewT})
        connect(box, &QSpinBox::valueChanged, this, &TResizeDi::highlight);
}

TResizeDi::~TResizeDi() = default;

TResizePlacement TResizeDi::Placement() const
{
    return {ui_->NewW->value(),  ui_->NewH->value(), ui_->FromL->value(),
            ui_->FromT->value(), ui_->NewL->value(), ui_->NewT->value()};
}

void TResizeDi::SetPlacement(const TResizePlacement &placement)
{
    // The size goes first, since it sets the maximum for NewL and NewT.
    ui_->NewW->setValue(placement.NewWidth);
    ui_->NewH->setValue(placement.NewHeight);
    ui_->FromL->setValue(placement.FromLeft);
    ui_->FromT->setValue(placement.FromTop);
    ui_->NewL->setValue(placement.NewLeft);
    ui_->NewT->setValue(placement.NewTop);
    // Setting a box to the value it already has sends no signal, so this call makes sure the area
    // is reported.
    highlight();
}

void TResizeDi::highlight()
{
    ui_->NewL->setMaximum(ui_->NewW->value());
    ui_->NewT->setMaximum(ui_->NewH->value());
    // Read after the maximums are set, as lowering one can reduce NewL or NewT. With FromLeft 2,
    // NewWidth 10 and NewLeft 3 the last column reported is 9: eight columns, which fill new
    // columns 3 to 10.
    const TResizePlacement p = Placement();
    if (OnHighlight)
        OnHighlight({p.FromLeft, p.FromTop},
                    {p.FromLeft + p.NewWidth - p.NewLeft, p.FromTop + p.NewHeight - p.NewTop});
}
