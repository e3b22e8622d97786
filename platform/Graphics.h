#pragma once

#include <cstdint>
#include <string>

/// A colour: 0x00BBGGRR, or a system colour with the top bit set.
using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
constexpr TColor clWindow = static_cast<TColor>(0x80000005);
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clPurple = 0x800080;
constexpr TColor clBlue = 0xFF0000;

inline uint8_t GetRValue(TColor color)
{
    return static_cast<uint8_t>(color & 0xFF);
}
inline uint8_t GetGValue(TColor color)
{
    return static_cast<uint8_t>((color >> 8) & 0xFF);
}
inline uint8_t GetBValue(TColor color)
{
    return static_cast<uint8_t>((color >> 16) & 0xFF);
}
inline TColor RGB(uint8_t r, uint8_t g, uint8_t b)
{
    return r | (g << 8) | (b << 16);
}

/// Font style bits, as stored in files: 1 bold, 2 italic, 4 underline, 8 strike-out.
enum TFontStyle : uint8_t
{
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8
};

/// A font description. Size is in points; Height in device pixels, negative for the character
/// height without internal leading. Setting one recomputes the other at PixelsPerInch.
class TFont
{
public:
    std::string Name = "Arial";
    uint8_t Style = 0;
    TColor Color = clWindowText;
    uint8_t Charset = 1;
    int PixelsPerInch = 96;

    int Size() const;
    void SetSize(int points);
    int Height() const { return height_; }
    void SetHeight(int pixels) { height_ = pixels; }

    bool operator==(const TFont &other) const = default;

private:
    int height_ = -13;
};

/// The RGB value of a colour: system colours (top bit set) take their usual desktop values;
/// other colours lose any flag bits above the 24 colour bits.
TColor ColorToRGB(TColor color);

/// A point in a canvas's logical coordinates.
struct TPoint
{
    int X = 0;
    int Y = 0;

    bool operator==(const TPoint &other) const = default;
};

/// A width and height.
struct TSize
{
    int Width = 0;
    int Height = 0;

    bool operator==(const TSize &other) const = default;
};

/// A rectangle; like every rectangle a canvas takes, it holds the left and top edges and excludes
/// the right and bottom ones.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(TPoint point) const
    {
        return point.X >= Left && point.X < Right && point.Y >= Top && point.Y < Bottom;
    }
    /// The same rectangle with Left <= Right and Top <= Bottom.
    TRect Normalized() const;
    /// The common part of two rectangles; empty (all zero) when they do not overlap.
    TRect Intersected(const TRect &other) const;

    bool operator==(const TRect &other) const = default;
};

enum TPenStyle : uint8_t
{
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear
};

/// How the pen combines with what is already drawn: normally it paints; pmNop paints nothing,
/// which moves the current point along a figure without leaving a trace.
enum TPenMode : uint8_t
{
    pmCopy,
    pmNop
};

/// The pen that draws lines and outlines. Width is in logical units; 0 and 1 give the one-pixel
/// cosmetic line, wider pens have round ends and joins.
struct TPen
{
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;

    bool operator==(const TPen &other) const = default;
};

/// bsDiagCross hatches with crossed diagonal lines in the brush colour and leaves the gaps
/// untouched.
enum TBrushStyle : uint8_t
{
    bsSolid,
    bsClear,
    bsDiagCross
};

/// The brush that fills shapes.
struct TBrush
{
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;

    bool operator==(const TBrush &other) const = default;
};

/// Text alignment flags (the classic values, which metafile records carry): one horizontal
/// choice combined with one vertical choice.
enum TextAlignFlags : unsigned
{
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};
constexpr unsigned TA_HORZMASK = TA_LEFT | TA_RIGHT | TA_CENTER;
constexpr unsigned TA_VERTMASK = TA_TOP | TA_BOTTOM | TA_BASELINE;

/// The direction in which arcs run from their start to their end point, seen on the device.
enum TArcDirection : int
{
    AD_COUNTERCLOCKWISE = 1,
    AD_CLOCKWISE = 2
};

/// Mapping modes from logical units to device pixels (the classic values): MM_TEXT one pixel
/// per unit, y down; MM_HIMETRIC 0.01 mm and MM_TWIPS 1/1440 inch, both with y up;
/// MM_ANISOTROPIC scaled by the window and viewport extents.
enum TMapMode : int
{
    MM_TEXT = 1,
    MM_HIMETRIC = 3,
    MM_TWIPS = 6,
    MM_ANISOTROPIC = 8
};
