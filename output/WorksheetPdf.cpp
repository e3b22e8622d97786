/*
 * Prints a grid's worksheet to a PDF file without asking the user anything. Options start from
 * fixed defaults, then take the saved "Word Print" value or, if there is none, a layout chosen by
 * the number of words.
 */
#include "output/WorksheetPdf.h"

#include "common/StrConst.h"
#include "model/Grid.h"
#include "output/ClueListFormatter.h"
#include "output/PrintOptions.h"
#include "output/Printout.h"
#include "platform/Registry.h"

#include <algorithm>
#include <optional>

namespace {

// An empty result means nothing was saved, which differs from a saved 0 with its flags off.
std::optional<int> savedWorksheetChoices()
{
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(ProductKey()) || reg.GetDataType("Word Print") != rdInteger)
        return std::nullopt;
    return reg.ReadInteger("Word Print");
}

} // namespace

void SavePdf(TGrid &grid, const std::string &fileName, const TPrintSettings &settings)
{
    SyncClueFontSize(grid);
    TPrintOptions options;
    options.Copies = 1;
    options.Puzzle = true;
    options.FillInWords = grid.IsWordSearch();
    options.Clues = grid.HasCluesToShow();
    options.Columns = options.Clues ? 4 : 1;
    options.BelowOnly = !options.Clues;
    options.PageFit = true;
    options.Headers = true;
    options.HeaderSet = 0;
    if (const std::optional<int> bits = savedWorksheetChoices()) {
        options.Headers = (*bits & 0x02) != 0;
        options.PageFit = (*bits & 0x04) != 0;
        options.HeaderSet = (*bits & 0x10) != 0 ? 1 : 0;
        // Without clues the single column and the grid at the left stand, whatever was saved.
        if (options.Clues) {
            options.Columns = std::clamp((*bits >> 16) & 0xFFFF, 1, 20);
            options.BelowOnly = (*bits & 0x08) != 0;
        }
    } else if (options.Clues) {
        // 30 words go below the grid in four columns, 31 beside it, and 101 get five columns.
        const int words = grid.CountWords(wdAcross, false) + grid.CountWords(wdDown, false);
        options.PageFit = true;
        options.Columns = words > 100 ? 5 : 4;
        options.BelowOnly = words <= 30;
    }
    options.Placement = options.BelowOnly || !options.Clues ? 0 : 2;
    TPrintout(grid, options, settings).PrintToPdf(fileName);
}
