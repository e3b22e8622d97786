#include "platform/qt/QtPlatform.h"

#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtUiDispatcher.h"

void InstallQtPlatform()
{
    SetUiDispatcher(std::make_unique<QtUiDispatcher>());
    SetMessageBoxHandler(OnUiThreadMessageBoxes(ShowQtMessageBox));
}
