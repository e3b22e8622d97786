#include "model/GridFileServices.h"

#include "platform/MessageBox.h"

void TGridFileServices::ShowFileMessage(const std::string &text, bool error)
{
    RunMessageBox(nullptr, text, "Open Puzzle",
                  MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}
