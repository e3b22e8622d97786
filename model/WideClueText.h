#pragma once

#include <string_view>

class TClue;
class TGrid;
struct TRichCharFormat;
struct TRichDocument;

/// The format a rich clue text starts in: the clue font at its size, in black.
TRichCharFormat ClueRichFormat(const TGrid &grid);

/// A rich clue text holding the clue font as its one font, and no text yet.
TRichDocument ClueRichDocument(const TGrid &grid);

/// Gives the clue the document as its rich mark-up; the grid's rich-text font list gains the fonts
/// that the document uses and the list lacks.
void SetClueDocument(TGrid &grid, TClue &clue, const TRichDocument &document);

/// Gives the clue a text that a file holds in Unicode: plain text in the clue font's character
/// set when that set holds every character, otherwise rich text in the clue font, whose mark-up
/// holds any character and each line break as a line break of its paragraph. The grid's
/// rich-text font list gains the clue font when it lacks it.
void SetWideClueText(TGrid &grid, TClue &clue, std::u16string_view text);
