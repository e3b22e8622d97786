#pragma once

#include <functional>
#include <string>

/// Style flags and button identifiers of the program's message boxes (the classic values, which
/// the program's callers and stored settings use).
enum MessageBoxStyle : unsigned
{
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_TASKMODAL = 0x2000,
};
constexpr unsigned MB_BUTTONMASK = 0xF;
constexpr unsigned MB_ICONMASK = 0xF0;

enum MessageBoxResult : int
{
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7
};

class QWidget;

/// The window that owns a message box, or null for the application's active window. Code below
/// the user interface only passes it on, so the declaration is all it needs, and every caller is
/// still checked to pass a window.
using TMessageOwner = QWidget *;

/// Shows one message box and returns the button pressed. Texts are UTF-8.
using MessageBoxHandler = std::function<int(TMessageOwner owner, const std::string &text,
                                            const std::string &caption, unsigned style)>;

/// Installs the handler that every message box goes through; returns the previous one.
/// The program installs a dialog; tests install scripted answers.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

/// The one message-box routine. Safe to call from any thread.
int RunMessageBox(TMessageOwner owner, const std::string &text, const std::string &caption,
                  unsigned style);
