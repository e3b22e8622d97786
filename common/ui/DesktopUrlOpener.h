#pragma once

#include <string>

/// Hands an address to the desktop: web (http, https) and mail addresses to the user's browser
/// or mail program, a local file or folder that exists to its handler. Any other address is
/// refused with a message, since its scheme might name any program on the machine. Whether an
/// address may open at all is OpenAddress's decision; this only carries it out.
void OpenWithDesktop(const std::string &address);

/// Asks the user whether an address that is not a web address opens anyway.
bool AgreeToOpen(const std::string &address);

/// Makes OpenWithDesktop the program's URL opener and AgreeToOpen its question; called once at
/// start.
void InstallDesktopUrlOpener();
