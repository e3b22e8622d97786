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

inline uint8_t GetRValue(TColor color) { return static_cast<uint8_t>(color & 0xFF); }
inline uint8_t GetGValue(TColor color) { return static_cast<uint8_t>((color >> 8) & 0xFF); }
inline uint8_t GetBValue(TColor color) { return static_cast<uint8_t>((color >> 16) & 0xFF); }
inline TColor RGB(uint8_t r, uint8_t g, uint8_t b) { return r | (g << 8) | (b << 16); }

/// Font style bits, as stored in files: 1 bold, 2 italic, 4 underline, 8 strike-out.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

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
