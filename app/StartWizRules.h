#pragma once

#include <optional>
#include <string>

// The arithmetic and checks of the new-puzzle wizard, apart from its pages.

/// The largest sudoku the wizard makes: boxes whose width times height is above it are "Too
/// Large".
constexpr int MaxSudokuSymbols = 32;

/// The symbols of a sudoku of boxes width x height: the text trimmed, which must hold exactly
/// width x height symbols, none twice and none a blank. Nothing when it does not.
std::optional<std::string> CheckedSudokuSymbols(const std::string &text, int boxWidth,
                                                int boxHeight);

/// What the wizard shows beside custom sudoku boxes: "Too Large" above MaxSudokuSymbols, else
/// "(Grid: nxn)".
std::string SudokuSizeText(int boxWidth, int boxHeight);

/// The width and height of an entry of a grid library's size list ("%2ux%2u"); nothing when the
/// text is not of that form.
std::optional<std::pair<int, int>> ParseLibrarySize(const std::string &text);

/// The resolution (pixels per inch) at which a grid whose larger side has that many squares,
/// each printSquare hundredths of a millimetre, fills a preview's height less 6 pixels.
int PatternPreviewResolution(int previewHeight, int largerSide, int printSquare);

/// The resolution at which a shape's larger side fills 90 % of a preview's width.
int ShapePreviewResolution(int previewWidth, int largerSide, int printSquare);
