#pragma once

#include "model/FormattedOpts.h"
#include "output/ClueListFormatter.h"
#include "output/ContentItems.h"

#include <string>

class TGrid;

/// The whole puzzle as a rich-text document: the chosen grid pictures (old-style metafiles, with
/// an enhanced metafile beside them where the grid needs one) and clue lists, in clue columns
/// beside or below the pictures as the options ask. Bytes 128 to 255 are escaped.
std::string BuildRtfDocument(TGrid &grid, TContentSet items, const TRTFOpts &options,
                             const TClueListContext &context);
