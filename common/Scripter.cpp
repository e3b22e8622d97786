#include "common/Scripter.h"

#include <charconv>
#include <stdexcept>

namespace {

// A colour command that would make the last line longer than this starts a new line, which
// keeps the lines of the EPS file short.
constexpr size_t LongLine = 220;

constexpr TColor RgbBlack = 0x000000;
constexpr TColor RgbWhite = 0xFFFFFF;

std::string Number(int value)
{
    return std::to_string(value);
}

// A colour component from 0 to 1, in the shortest form with up to 15 significant digits.
std::string Component(uint8_t value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value / 255.0,
                                      std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

std::string ColorCommand(TColor rgb)
{
    return " " + Component(GetRValue(rgb)) + " " + Component(GetGValue(rgb)) + " " +
           Component(GetBValue(rgb)) + " st";
}

std::string Quoted(const std::string &text)
{
    return "(" + EscapePostScriptString(text) + ")";
}

} // namespace

std::string EscapePostScriptString(const std::string &text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            escaped += '\\';
            escaped += c;
        } else if (byte >= 128 || byte < 32 || byte == 127) {
            // Control bytes too: a line break inside a string would split the command's line.
            escaped += '\\';
            escaped += static_cast<char>('0' + (byte >> 6));
            escaped += static_cast<char>('0' + ((byte >> 3) & 7));
            escaped += static_cast<char>('0' + (byte & 7));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void TScripter::FillBox(const TRect &rect)
{
    AddLine(Number(rect.Bottom - rect.Top) + " " + Number(rect.Right - rect.Left) + " " +
            Number(rect.Left) + " " + Number(rect.Top) + " b");
}

void TScripter::FillBox(int x, int y, int width, int height)
{
    FillBox(TRect{x, y, x + width, y + height});
}

void TScripter::Circle(int x, int y, int radius)
{
    AddLine("newpath " + Number(x) + " " + Number(y) + " " + Number(radius) + " 0 360 arc stroke");
}

void TScripter::CircleInRect(const TRect &rect)
{
    Circle((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2,
           (rect.Right - rect.Left) / 2);
}

void TScripter::ArcInRect(const TRect &rect, bool nearNumber)
{
    AddLine("newpath " + Number((rect.Left + rect.Right) / 2) + " " +
            Number((rect.Top + rect.Bottom) / 2) + " " + Number((rect.Right - rect.Left) / 2) +
            (nearNumber ? " 170 110" : " 70 20") + " arc stroke");
}

void TScripter::TextCentredCap(int x, int y, const std::string &text)
{
    AddLine(Quoted(text) + " " + Number(y) + " " + Number(x) + " d");
}

void TScripter::TextCap(int x, int y, const std::string &text)
{
    AddLine(Quoted(text) + " " + Number(x) + " " + Number(y) + " n");
}

void TScripter::TextCentred(int x, int y, const std::string &text)
{
    AddLine(Quoted(text) + " cn " + Number(x) + " a " + Number(y) + " m sh");
}

void TScripter::TextRight(int x, int y, const std::string &text)
{
    AddLine(Quoted(text) + " rt " + Number(x) + " a " + Number(y) + " m sh");
}

void TScripter::TextRightCap(int x, int y, const std::string &text)
{
    AddLine(Quoted(text) + " rt " + Number(x) + " a " + Number(y) + " n");
}

void TScripter::LineToStroke(int x, int y)
{
    AddLine(Number(x) + " " + Number(y) + " t s");
}

void TScripter::MoveTo(int x, int y)
{
    AddLine(Number(x) + " " + Number(y) + " m");
}

void TScripter::Polygon(std::span<const TPoint> points)
{
    if (points.empty())
        throw std::invalid_argument("A polygon needs at least one point");
    std::string line = Number(points[0].X) + " " + Number(points[0].Y) + " m ";
    for (const TPoint &point : points.subspan(1))
        line += Number(point.X) + " " + Number(point.Y) + " t ";
    AddLine(line + "p");
}

void TScripter::SetFontSize(int size)
{
    AddLine(FontName + " sf " + Number(size) + " scalefont setfont");
    FontSize = size;
}

void TScripter::GSave()
{
    AppendToLastLine(" gsave");
}

void TScripter::GRestore()
{
    AppendToLastLine(" grestore");
    CurrentColor = -1;
}

void TScripter::SetLineWidth(int width)
{
    AppendToLastLine(" " + Number(width) + " setlinewidth");
    LineWidth = width;
}

void TScripter::SetColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    ColorUsed = ColorUsed || (rgb != RgbBlack && rgb != RgbWhite);
    if (rgb == CurrentColor)
        return;
    const std::string command = ColorCommand(rgb);
    if (rgb == RgbBlack && TakeBackWhite(command)) {
        CurrentColor = rgb;
        return;
    }
    const int32_t before = CurrentColor;
    if (Lines->empty() || Lines->back().size() >= LongLine)
        AddLine(command);
    else
        AppendToLastLine(command);
    if (rgb == RgbWhite) {
        const std::string &last = Lines->back();
        white_ = {Lines->size() - 1, last.size(), command.size(), before};
        whiteWritten_ = true;
    }
    CurrentColor = rgb;
}

// White set and at once replaced by black never coloured anything, so its command goes. The
// black command goes too when black was already the colour before the white one; otherwise
// black stays, so that the file's colour and CurrentColor agree (dropping both would leave
// whatever colour came before white, such as red, in force).
bool TScripter::TakeBackWhite(const std::string &blackCommand)
{
    if (!whiteWritten_ || Lines->size() != white_.Line + 1 || Lines->back().size() != white_.End)
        return false;
    std::string &line = Lines->back();
    line.erase(white_.End - white_.Length);
    if (white_.ColorBefore != RgbBlack)
        line += blackCommand;
    whiteWritten_ = false;
    return true;
}

void TScripter::AddLine(std::string line)
{
    Lines->push_back(std::move(line));
    whiteWritten_ = false;
}

// A command joined to the line before it; an empty list gets its first line instead.
void TScripter::AppendToLastLine(const std::string &text)
{
    if (Lines->empty())
        Lines->emplace_back();
    Lines->back() += text;
}
