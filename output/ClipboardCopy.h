#pragma once

#include "output/ClueListFormatter.h"
#include "output/ContentItems.h"

class QMimeData;
class TGrid;

/// What the clipboard gets for a content item of the puzzle: for a grid picture (Puzzle,
/// Solution, Numbered solution) a bitmap at the screen's resolution, an SVG rendering and the
/// enhanced metafile ("image/x-emf"), and the same pictures of the code key or key-word grid for
/// their items; for a clue list (Clues, Fill-in words, Answers, Explanations) its plain text and
/// its rich-text document ("text/rtf"). Null for other items, and for a key the puzzle lacks.
QMimeData *ClipboardContent(TGrid &grid, TContentItem item, const TClueListContext &context,
                            int screenResolution);

/// Puts ClipboardContent on the system clipboard; false when the item has nothing to copy.
bool CopyToClipboard(TGrid &grid, TContentItem item, const TClueListContext &context,
                     int screenResolution);
