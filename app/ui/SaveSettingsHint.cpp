/*
 * Shows one fixed message telling the user that templates carry settings over to later puzzles; it
 * saves nothing itself and ignores which button closed the box.
 */
#include "app/ui/SaveSettingsHint.h"

#include "platform/MessageBox.h"

void ShowSaveSettingsHint(QWidget *owner)
{
    RunMessageBox(owner,
                  "Settings can be saved for future puzzles by using \"templates\". Making a new "
                  "puzzle with a template will re-use settings saved in that template.\r\rSee "
                  "\"Templates|Save As Template\" on the File menu, or read the Help topic on "
                  "Templates for more information",
                  "Save settings", MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
}
