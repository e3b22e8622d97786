// The puzzle window's square-properties command and the dialog it shows for the grid.
#include "app/ui/CWWin.h"
#include "app/ui/PropertyBox.h"
#include "model/Grid.h"

void TCWWin::SquarePropertiesClick()
{
    if (grid_ && FillStateValue == 0)
        grid_->EditSquareProperties();
}

bool TCWWin::EditSquareProperties(TPropSquare &preview, unsigned differing)
{
    TPropertyBox dialog(this, *grid_, preview, differing);
    return dialog.exec() == QDialog::Accepted;
}
