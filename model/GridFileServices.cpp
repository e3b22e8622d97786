/*
 * Shows a puzzle file's message in an information box with OK.
 */
#include "model/GridFileServices.h"

#include "platform/MessageBox.h"

void TGridFileServices::ShowFileMessage(const std::string &text)
{
    RunMessageBox(nullptr, text, FileMessageCaption, MB_OK | MB_ICONINFORMATION);
}
