#pragma once

#include <string>

class TGrid;
struct TJavaAppProps;

/// What the applet's binary data file is made from besides the grid and the settings.
struct TAppletBinaryInput
{
    /// The clue font's character set and the one chosen for the applet's texts.
    int FontCharset = 0;
    int ChosenCharset = 0;
    /// Clue hint links are shown (URLCOLOR's condition).
    bool HintLinks = false;
    /// Stands in for a clue without text.
    std::string NoClueText;
};

/// The binary data file and what became of the clues' formatting.
struct TAppletBinary
{
    std::string Bytes;
    /// A clue's formatting could not be carried, so its plain text was used.
    bool FormattingLost = false;
};

/// The applet's binary data file (big-endian): buttons, options, the grid's squares, numbers
/// and colours, the solution and the clue lists. A grid the format cannot carry (more than 127
/// squares a side, clue squares, pictures, clue orders other than numbered or by position, texts
/// over 255 characters) throws ECaptionedError with the Java export error.
TAppletBinary BuildAppletBinary(TGrid &grid, const TJavaAppProps &props,
                                const TAppletBinaryInput &input);

/// The tag-mode text of a formatted clue in the applet's own mark-up: "<<" becomes "<" and the
/// tags b, i, /b and /i become one style byte (1 plain, 2 bold, 3 italic, 4 bold italic). False
/// for any other tag.
bool ClueMarkupToJava(const std::string &tagged, std::string &out);
