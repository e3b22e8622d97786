/*
 * Checks the text entered for sudoku symbols and library sizes, and computes preview resolutions
 * in whole numbers. Unusable text gives an empty optional, and the resolutions never fall below 1.
 */
#include "app/StartWizRules.h"

#include "common/TextUtils.h"

#include <algorithm>
#include <charconv>
#include <set>

std::optional<std::string> CheckedSudokuSymbols(const std::string &text, int boxWidth,
                                                int boxHeight)
{
    const std::string symbols(TrimBlanksAndControls(text));
    // The size is counted in bytes, and the product is widened first so that large box sides
    // cannot overflow int.
    if (static_cast<long long>(symbols.size()) != static_cast<long long>(boxWidth) * boxHeight)
        return std::nullopt;
    // A blank or a control character cannot stand in a square as a symbol.
    const bool printable = std::all_of(symbols.begin(), symbols.end(),
                                       [](char c) { return static_cast<unsigned char>(c) > ' '; });
    // A repeated symbol shrinks the set: "1123" has four characters but three distinct ones, and
    // is refused.
    const std::set<char> distinct(symbols.begin(), symbols.end());
    if (!printable || distinct.size() != symbols.size())
        return std::nullopt;
    return symbols;
}

std::string SudokuSizeText(int boxWidth, int boxHeight)
{
    const int n = boxWidth * boxHeight;
    // The limit itself is allowed: 4 x 8 boxes give "(Grid: 32x32)", 6 x 6 give "Too Large".
    if (n > MaxSudokuSymbols)
        return "Too Large";
    return "(Grid: " + std::to_string(n) + "x" + std::to_string(n) + ")";
}

namespace {

std::optional<int> sideOf(std::string_view text)
{
    // std::from_chars skips no blanks, and a width of two in "%2u" pads 9 to " 9".
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::pair<int, int>> ParseLibrarySize(const std::string &text)
{
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return std::nullopt;
    const auto width = sideOf(std::string_view(text).substr(0, x));
    const auto height = sideOf(std::string_view(text).substr(x + 1));
    if (!width || !height)
        return std::nullopt;
    return std::pair(*width, *height);
}

int PatternPreviewResolution(int previewHeight, int largerSide, int printSquare)
{
    const long long divisor =
        static_cast<long long>(std::max(largerSide, 1)) * std::max(printSquare, 1);
    // An inch is 2540 hundredths of a millimetre. A height of 206 with 15 squares of 800 gives 200
    // * 2540 / 12000 = 42.
    return static_cast<int>(std::max<long long>(1, (previewHeight - 6) * 2540LL / divisor));
}

int ShapePreviewResolution(int previewWidth, int largerSide, int printSquare)
{
    // The factor 10 here and 22860 = 9 * 2540 below make the 90 % without fractions.
    const long long divisor =
        static_cast<long long>(std::max(printSquare, 1)) * std::max(largerSide, 1) * 10;
    return static_cast<int>(std::max<long long>(1, previewWidth * 22860LL / divisor));
}
