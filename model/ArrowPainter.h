#pragma once

#include "platform/Graphics.h"

class TCanvas;
class TScripter;

/// Draws the parts of arrows (stems and filled heads) on a canvas or, without one, as
/// PostScript commands. Directions are given as seen on the screen, y growing downwards; the
/// grid's y sign turns them for devices whose y axis points up.
class TArrowPainter
{
public:
    TArrowPainter(TCanvas *canvas, TScripter *scripter, int ySign);

    /// The point reached from p by going length along the screen direction (dx, dy).
    TPoint Along(TPoint p, TPoint direction, int length) const;
    void Line(TPoint from, TPoint to);
    /// A filled triangle whose base of halfWidth either side is centred on base and whose tip
    /// lies length further on in the screen direction.
    void Head(TPoint base, TPoint direction, int halfWidth, int length);

private:
    TCanvas *canvas_;
    TScripter *scripter_;
    int ySign_;
};

/// The screen directions of arrow heads.
constexpr TPoint ArrowUp{0, -1};
constexpr TPoint ArrowDown{0, 1};
constexpr TPoint ArrowLeft{-1, 0};
constexpr TPoint ArrowRight{1, 0};
