#pragma once

#include "platform/Graphics.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// "(", ")" and "\" preceded by "\", and every byte from 128 to 255 (and every control byte)
/// as "\" with three octal digits, so that any text stands as one PostScript string literal.
std::string EscapePostScriptString(const std::string &text);

/// Writes the grid's drawing operations as PostScript commands into the owner's line list,
/// one command a line; colour, line-width and save/restore commands join the line before
/// them. The commands use the short procedures of the EPS prolog (b, d, n, cn, rt, a, m, t, s,
/// p, sh, st, sf). Texts are given as they stand: the scripter escapes every text it writes.
/// Numbers are written with "." as the decimal separator whatever the locale.
class TScripter
{
public:
    /// The owner's output lines; not owned.
    std::vector<std::string> *Lines = nullptr;
    /// The last colour written, as an RGB value; -1 when none, so the next colour is written.
    int32_t CurrentColor = -1;
    /// The PostScript font name with its leading "/".
    std::string FontName;
    /// The face name already names a style: the squares add no "-Bold" or "-Italic".
    bool FaceHasStyle = false;
    int32_t FontSize = 0;
    /// Set once a colour other than black and white has been set.
    bool ColorUsed = false;
    int32_t LineWidth = 0;

    /// A filled and outlined box: "height width left top b".
    void FillBox(const TRect &rect);
    /// The same box given by its left, top, width and height.
    void FillBox(int x, int y, int width, int height);
    void Circle(int x, int y, int radius);
    /// The circle whose diameter is the rectangle's width, centred in it.
    void CircleInRect(const TRect &rect);
    /// A part of the circle of CircleInRect, clear of the upper-left corner (where a number
    /// stands) when nearNumber is set, else of the upper-right corner.
    void ArcInRect(const TRect &rect, bool nearNumber);

    /// Text centred on x with its baseline at y plus the prolog's capital height.
    void TextCentredCap(int x, int y, const std::string &text);
    /// Text starting at x with its baseline at y plus the capital height.
    void TextCap(int x, int y, const std::string &text);
    /// Text centred on x with its baseline at y.
    void TextCentred(int x, int y, const std::string &text);
    /// Text ending at x with its baseline at y.
    void TextRight(int x, int y, const std::string &text);
    /// Text ending at x with its baseline at y plus the capital height.
    void TextRightCap(int x, int y, const std::string &text);

    void LineToStroke(int x, int y);
    void MoveTo(int x, int y);
    /// A closed, stroked and filled path through the points (at least one).
    void Polygon(std::span<const TPoint> points);
    /// Selects FontName at size.
    void SetFontSize(int size);

    void GSave();
    /// Restores the graphics state; the colour it restores is unknown here, so the next
    /// colour is written again.
    void GRestore();
    void SetLineWidth(int width);
    /// Writes the colour when it differs from the last one written.
    void SetColor(TColor color);

private:
    // Where a white colour command just written ends, to take it back when black follows.
    struct TWhiteCommand
    {
        size_t Line = 0;
        size_t End = 0;
        size_t Length = 0;
        int32_t ColorBefore = -1;
    };

    void AddLine(std::string line);
    void AppendToLastLine(const std::string &text);
    bool TakeBackWhite(const std::string &blackCommand);

    TWhiteCommand white_;
    bool whiteWritten_ = false;
};
