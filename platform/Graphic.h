#pragma once

class TCanvas;
struct TRect;

/// A picture that can be drawn stretched into a rectangle of any canvas: raster images hand
/// their pixels to the canvas, vector pictures replay their drawing onto it.
class TGraphic
{
public:
    virtual ~TGraphic() = default;

    /// The natural size in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    bool Empty() const { return Width() <= 0 || Height() <= 0; }

    /// Draws the picture stretched to fill rect (logical coordinates of the canvas).
    virtual void Draw(TCanvas &canvas, const TRect &rect) const = 0;
};
