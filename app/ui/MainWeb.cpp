// The main window's web export menu.
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "ui_Main.h"

// Connects the web export commands to the active puzzle window; the two interactive exports share
// a handler that differs only in its upload flag, and without a puzzle nothing happens.
void TMain::buildWebMenu()
{
    for (const auto &[action, upload] :
         {std::pair{ui_->Publishtotheweb1, true}, std::pair{ui_->Exporttofiles1, false}})
        connect(action, &QAction::triggered, this, [this, upload = upload] {
            if (TCWWin *window = ActivePuzzleWindow())
                window->ExportInteractivePuzzle(upload);
        });
    connect(ui_->ExportClick, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            window->ExportStaticWebPage();
    });
}
