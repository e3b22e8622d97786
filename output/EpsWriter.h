#pragma once

#include "output/ContentItems.h"

#include <string>

class TGrid;

/// The PostScript (EPSF 3.0) text of the item's grid (Puzzle, Solution or Numbered solution),
/// drawn with the squares' vector drawing at 100 units a square and scaled to the item's print
/// square size; the letters in the named PostScript font, "Helvetica" when empty. With a file
/// name the text is also written to that file. The grid's view and sizes are put back. Throws
/// EQvError for a font name that is no PostScript name.
std::string WriteEps(TGrid &grid, TContentItem item, const std::string &fileName,
                     const std::string &fontName);

/// The PostScript (EPSF 3.0) text of the item's grid by way of a PDF picture converted by
/// pdftops, which embeds the fonts: the program's own creator, the puzzle's title and today's
/// date in its comments. Throws EOutsideProgramError when the conversion fails.
std::string WriteEpsThroughPdf(TGrid &grid, TContentItem item);

/// Whether an EPS file carries a picture of itself for programs that cannot draw PostScript.
enum class TEpsPreview
{
    None,
    Tiff
};

/// Writes the PostScript text to an EPS file, whole or not at all: plain, or as a DOS EPS binary
/// file that adds a 72 dpi TIFF picture of the item. Nothing is written for an empty text.
void WriteEpsFile(TGrid &grid, TContentItem item, const std::string &text,
                  const std::string &fileName, TEpsPreview preview);
