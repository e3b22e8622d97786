// The text conversions of puzzle XML: grid texts go with the letter font's character set, clue
// texts with the clue font's.
#include "common/Charsets.h"
#include "model/Grid.h"

std::u16string TGrid::GridTextToWide(const std::string &text) const
{
    return AnsiToWide(text, Charset());
}

std::u16string TGrid::ClueTextToWide(const std::string &text) const
{
    return AnsiToWide(text, ClueSettings.ClueFont.Charset);
}

std::string TGrid::WideToGridText(std::u16string_view text) const
{
    return WideToAnsi(text, Charset());
}

std::string TGrid::WideToClueText(std::u16string_view text) const
{
    return WideToAnsi(text, ClueSettings.ClueFont.Charset);
}

std::string TGrid::GridTextToUtf8(const std::string &text) const
{
    return WideToUtf8(GridTextToWide(text));
}

const TSquare &TGrid::SquareInReadingOrder(int index, TWordDirection d) const
{
    if (d == wdAcross)
        return GetSquare(index % width_ + 1, index / width_ + 1);
    return GetSquare(index / height_ + 1, index % height_ + 1);
}
