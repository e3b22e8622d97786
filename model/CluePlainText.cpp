/*
 * Reduces a clue to bare text: plain clues come back as stored, rich ones are parsed, stripped of
 * mark-up and converted through the grid.
 */
#include "model/CluePlainText.h"

#include "common/RtfReader.h"
#include "common/RtfWriter.h"
#include "model/Clue.h"
#include "model/Grid.h"

std::string GetCluePlainText(const TClue *clue, const TGrid &grid)
{
    if (!clue || clue->Text.empty())
        return {};
    if (clue->PlainText)
        return clue->Text;
    return grid.WideToClueText(RichTextToPlainText(ReadClueMarkup(grid.RtfFontList(), clue->Text)));
}
