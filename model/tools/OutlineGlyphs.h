#pragma once

#include <string>
#include <vector>

/// The capital letters and digits as outlines of 5 x 7 cells, rows from the top, '#' inside.
/// Each glyph is one piece whose cells join by their sides, not only at corners, so that the
/// letter squares of a shape made from it meet in words.
namespace OutlineGlyphs {

constexpr int Width = 5;
constexpr int Height = 7;

/// The characters that have a glyph, in the order the shape library lists them.
const std::string &Letters();
const std::string &Digits();

/// The rows of the glyph of c; throws EQvError for a character without one.
const std::vector<std::string> &Rows(char c);

} // namespace OutlineGlyphs
