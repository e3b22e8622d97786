#pragma once

#include "platform/Graphics.h"

/// The screen colours of the main window's settings that grid drawing uses; each default is the
/// setting's own default.
struct TGridColours
{
    TColor Cursor = 0x0000FF;             // "Cursor Colour"
    TColor SelectedBackground = 0x80FFFF; // "Selected Background"
    TColor SelectedForeground = 0x000080; // "Selected Foreground"
    TColor SelectedKeyWord = 0x0000FF;    // "Selected Keyword"
    TColor GivenLetter = 0xFF0000;        // "Puz vis col"
    TColor AltSelectedBackground = clAqua;

    bool operator==(const TGridColours &other) const = default;
};
