#pragma once

#include <QString>
#include <string>
#include <vector>

class QWidget;

/// Asks for a text file under the title (".txt" added when no extension is typed, an existing
/// file overwritten only when the user agrees) and writes the lines to it, each followed by
/// CR LF, as the 8-bit text they are. The file is replaced only once it is whole; a failure is
/// told in a message box. False when nothing was written.
bool SaveLinesToTextFile(QWidget *owner, const QString &title,
                         const std::vector<std::string> &lines);
