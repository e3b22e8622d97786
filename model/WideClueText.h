#pragma once

#include <string_view>

class TClue;
class TGrid;
struct TRichFont;

/// The grid's clue font as the one font of a rich clue text.
TRichFont ClueRichFont(const TGrid &grid);

/// Gives the clue a text that a file holds in Unicode: plain text in the clue font's character
/// set when that set holds every character, otherwise rich text in the clue font, whose mark-up
/// holds any character. The grid's rich-text font list gains the clue font when it lacks it.
void SetWideClueText(TGrid &grid, TClue &clue, std::u16string_view text);
