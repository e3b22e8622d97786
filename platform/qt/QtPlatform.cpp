#include "platform/qt/QtPlatform.h"

#include "platform/RegHive.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtUiDispatcher.h"

#include <QSettings>
#include <filesystem>

void InstallQtPlatform()
{
    SetUiDispatcher(std::make_unique<QtUiDispatcher>());
    SetMessageBoxHandler(OnUiThreadMessageBoxes(ShowQtMessageBox));
    // Qt's own dialogs remember their state in a settings file of their own; it goes beside
    // the user's settings, where the uninstaller finds it, rather than among other programs'.
    const QString userSettings = QString::fromStdString(
        std::filesystem::path(RegistryFileName(HKEY_CURRENT_USER)).parent_path().string());
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, userSettings);
}
