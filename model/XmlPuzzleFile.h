#pragma once

#include <string>
#include <string_view>
#include <vector>

class TGrid;

// Puzzle XML files: ".xml" documents, plain or zipped as ".jpz", opened into a new grid and
// saved from one.

/// The largest puzzle XML file that is read, zipped or plain.
constexpr size_t MaxXmlPuzzleFileSize = 16 * 1024 * 1024;

/// What an XML puzzle file holds for the import: the puzzle element's text, the size of its
/// grid and the template its kind asks for.
struct TXmlPuzzleImport
{
    std::string PuzzleXml;
    int Width = 0;
    int Height = 0;
    /// The grid's template attribute, else "Word search", "Sudoku" or "Coded" by the puzzle's
    /// kind, else empty. It comes from the file: it names a template only when a template of
    /// that name is listed.
    std::string TemplateName;
};

/// Reads a ".xml" or ".jpz" file for the import. A zip archive is told by its content, not its
/// name. Every refusal is an ECaptionedError with the caption "File Open".
TXmlPuzzleImport ReadXmlPuzzleFile(const std::string &fileName);
/// ReadXmlPuzzleFile for content already in memory.
TXmlPuzzleImport ReadXmlPuzzleContent(std::string content);

/// The texts of the clues that a document of the puzzle would not carry: the spare clues, clues
/// where no clued entry starts, later members' own texts, and every clue of a puzzle written
/// without clue lists (sudoku, word search, coded).
std::vector<std::string> CluesLeftOutOfXml(const TGrid &grid);

/// What a save as puzzle XML writes of the grid, before the save checks it: the document's text,
/// the clue-square problem it found (empty when none) and whether some entry has no clue.
struct TPuzzleXmlWriting
{
    std::string Text;
    std::string Error;
    bool Unwritten = false;
};
/// Writes the document a save as puzzle XML writes of the grid (every clue's format, citations
/// and hint addresses, pictures at their own size), without the save's checks and hints.
TPuzzleXmlWriting WritePuzzleXml(TGrid &grid);

/// What a save as puzzle XML makes of a puzzle: the bytes of its document, and the bytes of the
/// native file of the puzzle that the document opens as (0 when it does not open: too large, or
/// refused by the reader).
struct TPuzzleXmlSizes
{
    size_t Document = 0;
    size_t Reopened = 0;
};
/// Writes the document a save as puzzle XML writes of the grid, without the save's checks and
/// hints, and reads it back into the grid as File > Open reads it, over the grid's own settings.
/// Writing marks a grid and reading replaces its puzzle: measure a copy.
TPuzzleXmlSizes MeasurePuzzleXml(TGrid &copy);
