#pragma once

#include "platform/MessageBox.h"

#include <memory>
#include <string>

class QMessageBox;
class QWidget;

/// Builds the dialog for one message box: plain text, the caption, the style's buttons in their
/// classic order, its icon and its default button; Ctrl+C copies its caption and text. owner
/// null means the active window.
std::unique_ptr<QMessageBox> MakeQtMessageBox(QWidget *owner, const std::string &text,
                                              const std::string &caption, unsigned style);

/// The button identifier (IDOK ...) of the button the user pressed in a box made by
/// MakeQtMessageBox; a box closed without a button gives Cancel when the style has one, else its
/// first button.
int QtMessageBoxResult(const QMessageBox &box, unsigned style);

/// The program's message-box handler: shows the box modally and returns the button pressed.
/// owner null means the active window. Must run on the user-interface thread; see
/// OnUiThreadMessageBoxes.
int ShowQtMessageBox(QWidget *owner, const std::string &text, const std::string &caption,
                     unsigned style);

/// Wraps a handler so that it always runs on the user-interface thread through the UI
/// dispatcher; a worker thread that shows a box waits for the answer.
MessageBoxHandler OnUiThreadMessageBoxes(MessageBoxHandler handler);
