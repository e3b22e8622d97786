#pragma once

#include "common/Exceptions.h"
#include "output/ClueListFormatter.h"
#include "output/ContentItems.h"
#include "output/PlainTextOpts.h"

#include <string>

class TGrid;

/// The message with which a grid with bars refuses the plain-text rendering.
inline constexpr const char *BarsInTextMessage =
    "Grid contains bars with can't be exported to text";

/// Thrown when a grid that is not a sudoku has bars, which text cannot show.
class EBarsInText : public EQvError
{
public:
    EBarsInText() : EQvError(BarsInTextMessage) {}
};

/// The puzzle as plain text: the chosen grids row by row, then the chosen clue lists, word lists
/// and code key, lines ended by CR LF; 8-bit text in the puzzle's character sets, or UTF-8 when
/// options.Charset asks. Throws EBarsInText for a grid with bars (other than a sudoku's).
std::string BuildPlainText(TGrid &grid, TContentSet items, const TPlainTextOpts &options,
                           const TClueListContext &context);

/// The clue-list text with its tabs replaced by the separator ("TB" stands for a tab): a tab
/// right after a line end is dropped, a second tab after a replaced one is skipped, and with a
/// number width the digits and "/" before a tab are padded on the left to that width.
std::string ConvertClueTabs(const std::string &text, const std::string &separator, int numberWidth);
