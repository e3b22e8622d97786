// The main window's web export menu.
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "ui_Main.h"

void TMain::buildWebMenu()
{
    connect(ui_->ExportClick, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            window->ExportStaticWebPage();
    });
}
