#pragma once

#include <cstdint>

/// The HTML options of a web page, kept as five bytes by the applet dialog and as bits of an
/// integer by the static page dialog.
struct THtmlOptions
{
    /// The clues of one direction in one paragraph.
    uint8_t OnePara = 0;
    /// The page carries the style sheet of the clue font.
    uint8_t FontInfo = 0;
    /// A line break instead of a paragraph between clues.
    uint8_t SmallSpace = 0;
    /// Grid pictures in black and white.
    uint8_t MonoGifs = 0;
    /// Bit 0: clue hint URLs as links; bit 1 is set whenever the options dialog stores them.
    uint8_t Links = 0;

    bool HintLinks() const { return (Links & 1) != 0; }
};
