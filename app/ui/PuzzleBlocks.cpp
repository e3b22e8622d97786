// Fill Blocks: a pattern of alternate blocks laid on a puzzle window's grid.
#include "app/ui/CWWin.h"
#include "app/ui/FillBlockDi.h"
#include "model/AlternateBlocks.h"
#include "model/Grid.h"

void TCWWin::FillBlocks1Click()
{
    if (!grid_ || grid_->RefuseInViewMode())
        return;
    if (const std::optional<TFillBlockStart> start = AskFillBlockStart(*this))
        FillAlternateBlocks(*grid_, *start);
    grid_->RenumberAndShowStats();
}
