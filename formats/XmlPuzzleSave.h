#pragma once

#include <string>

class TGrid;

/// The document that a save as puzzle XML writes to the named file (File > Save and Save As of a
/// ".xml" name, and the XML export). A clue-square problem refuses the save with ECaptionedError
/// (caption "Save"); without raise, a clue square with more arrows than clues is let pass.
/// A document that File > Open would refuse is refused with ESaveRefused, before any file is
/// touched: the open of these very bytes (ImportXmlPuzzleContent) decides, so that whatever is
/// saved opens again. Unwritten clues give the one-time hint "There are unwritten clues".
std::string PuzzleXmlDocument(TGrid &grid, const std::string &fileName, bool raise);
