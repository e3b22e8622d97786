#pragma once

#include "install/Uninstall.h"

#include <memory>

class QMessageBox;

/// The uninstaller's last box: the notice's text, caption and style as every message box has
/// them, and its details, when it has any, behind the box's "Show Details..." button in a field
/// of their own that scrolls, so that the box fits the screen however long the list is.
std::unique_ptr<QMessageBox> MakeUninstallDoneBox(const TUninstallNotice &notice);

/// Shows the box and waits until it is answered. A notice without details goes through the
/// message-box routine, as every other box does.
void ShowUninstallDone(const TUninstallNotice &notice);
