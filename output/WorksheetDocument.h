#pragma once

#include "output/ClueListFormatter.h"
#include "output/WorksheetChoices.h"

#include <functional>
#include <string>
#include <vector>

class TGrid;

/// The paper and its margins, in hundredths of a millimetre.
struct TWorksheetPage
{
    int Width = 21000;
    int Height = 29700;
    int Left = 2400;
    int Right = 2300;
    int Top = 2500;
    int Bottom = 2300;
};

/// How many pages a rich-text document fills once laid out; throws when it cannot tell.
using TPageCounter = std::function<int(const std::string &rtf)>;

/// What the worksheet document is built from besides the grid and the choices.
struct TWorksheetSources
{
    TWorksheetPage Page;
    TClueListContext Context;
    /// The default page headers, for a grid without headers of its own.
    std::vector<std::string> DefaultHeaders;
    /// Counts the pages of a trial layout; used only when the choices ask to fit one page.
    TPageCounter CountPages;
};

/// The worksheet as a rich-text document for a word processor: the paper and margins, the main
/// page header with its codes filled in (when headers are chosen), the puzzle with its clues or
/// fill-in words in columns beside or below it, and the solution on a page of its own when
/// asked. To fit one page the grid, the space between clues and the clue font shrink over up to
/// six trial layouts. The grid's square size, clue properties, clue font and font list are put
/// back afterwards however the building ends.
std::string BuildWorksheetDocument(TGrid &grid, const TWorksheetChoices &choices,
                                   const TWorksheetSources &sources);
