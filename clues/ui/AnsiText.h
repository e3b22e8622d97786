#pragma once

#include "common/Charsets.h"

#include <QString>
#include <string>

// Clue databases hold 8-bit text in the system's code page; the dialogs show it as Qt text.

inline QString QStringOfAnsi(const std::string &text)
{
    const std::u16string wide = AnsiToWide(text, 1);
    return QString::fromStdU16String(wide);
}

inline std::string AnsiOfQString(const QString &text)
{
    return WideToAnsi(text.toStdU16String(), 1);
}
