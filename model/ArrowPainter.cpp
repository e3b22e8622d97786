/*
 * Computes arrow shapes once and sends them to the canvas or, when that is null, to the scripter;
 * with neither, nothing is drawn.
 */
#include "model/ArrowPainter.h"

#include "common/Scripter.h"
#include "platform/Canvas.h"

#include <array>

TArrowPainter::TArrowPainter(TCanvas *canvas, TScripter *scripter, int ySign)
    : canvas_(canvas), scripter_(scripter), ySign_(ySign)
{
}

TPoint TArrowPainter::Along(TPoint p, TPoint direction, int length) const
{
    // With ySign -1, going 5 along ArrowUp from (10,10) gives (10,15), which is up where y grows
    // upwards.
    return {p.X + direction.X * length, p.Y + ySign_ * direction.Y * length};
}

void TArrowPainter::Line(TPoint from, TPoint to)
{
    if (canvas_) {
        canvas_->MoveTo(from.X, from.Y);
        canvas_->LineTo(to.X, to.Y);
    } else if (scripter_) {
        scripter_->MoveTo(from.X, from.Y);
        scripter_->LineToStroke(to.X, to.Y);
    }
}

void TArrowPainter::Head(TPoint base, TPoint direction, int halfWidth, int length)
{
    // Swapping the components gives the perpendicular for directions along an axis, not for
    // diagonals. Base (10,10), ArrowRight, halfWidth 3 and length 5 give (10,7), (10,13) and
    // (15,10).
    const TPoint side{direction.Y, direction.X};
    const std::array<TPoint, 3> points{
        TPoint{base.X - side.X * halfWidth, base.Y - side.Y * halfWidth},
        TPoint{base.X + side.X * halfWidth, base.Y + side.Y * halfWidth},
        Along(base, direction, length),
    };
    if (canvas_)
        canvas_->Polygon(points);
    else if (scripter_)
        scripter_->Polygon(points);
}
