#pragma once

#include "model/CluePlainText.h"

#include <string>

class TClue;
class TGrid;
class TMyRichEdit;

// Moving clue texts between a clue and a rich-edit control. A clue holds plain 8-bit text in
// the clue font's character set, or clue mark-up: "{" and the body of the control's RTF stream
// after its font table, its font numbers referring to the grid's font list.

/// Stores the control's whole content into the clue and marks the grid modified: an empty
/// control gives empty plain text; text all in the clue font gives plain text; anything else
/// gives clue mark-up, the grid's font list taking the fonts it lacks.
void SaveClueFromRichEdit(TClue &clue, TMyRichEdit &edit, TGrid &grid);

/// Puts a clue (or none) into the control. Without keepFormat the control takes the clue font
/// first. A plain clue loses its trailing blanks (a clue of blanks keeps one) in the control and
/// in store. A suffix, when given, is shown after the clue as " (" suffix ")".
void LoadClueToRichEdit(TClue *clue, TMyRichEdit &edit, TGrid &grid, bool keepFormat,
                        const std::string &suffix = {});

/// Puts plain 8-bit text into the control: in place of the selection in selection mode, else
/// as the whole text in the clue font.
void PutPlainClueText(TMyRichEdit &edit, const TGrid &grid, const std::string &text);
