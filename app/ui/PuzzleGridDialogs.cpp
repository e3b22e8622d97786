// The puzzle window's dialogs for the puzzle's settings: grid properties, the grid font, clue
// properties and the view the grid shows.

#include "app/ui/CWWin.h"
#include "app/ui/CluePropDi.h"
#include "app/ui/Main.h"
#include "model/Grid.h"

void TCWWin::EditClueFormat()
{
    if (grid_ && !filler_)
        ::EditClueFormat(main_, *grid_);
}
