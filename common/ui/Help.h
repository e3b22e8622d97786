#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

/// The help contexts that have pages of their own besides the dialogs': the contents, and the
/// keyboard and mouse pages.
enum THelpContext : int
{
    hcContents = 0,
    hcKeyboard = 17,
    hcMouse = 18,
};

/// The folder of the user manual's pages; set once at start.
void SetHelpFolder(const std::string &folder);
const std::string &HelpFolder();

/// The page (file name, optionally with "#" and an anchor) that explains a help context; the
/// contents for a context without a page of its own.
std::string HelpPageOf(int context);

/// A page made when it is shown (the keyboard page from the program's own key tables) in place
/// of a file of that name.
void SetGeneratedHelpPage(const std::string &fileName, std::function<QString()> make);

/// The help context of a window: F1 in it, and ShowHelp from it without a context, show that
/// context's page.
void SetHelpContext(QWidget &window, int context);
int HelpContextOf(const QWidget &window);

/// Gives a dialog its help context and a "&Help" button (named "HelpBtn") that shows its page,
/// placed after the button given, in the same row.
void AddHelpButton(QWidget &dialog, int context, QWidget &after);

/// Shows the page of a help context in the help window of the window it is asked from (one per
/// window, usable beside a modal dialog, since it belongs to it).
void ShowHelp(QWidget *from, int context);

/// F1 in a dialog shows its help context's page, or the contents when it has none. Windows
/// without a context of their own that are not dialogs keep F1 for themselves.
void InstallHelpKey();
