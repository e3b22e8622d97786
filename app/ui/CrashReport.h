#pragma once

#include <cstdint>
#include <string>

class QWidget;

/// Tells the user that an unexpected error ended a long operation: the report names the
/// program's build date, the operation's progress code, the fill seed and the error, and is put
/// on the clipboard so that it can be sent on. User-interface thread only.
void ShowCrashReport(QWidget *owner, const std::string &message, int progress, uint32_t seed);
