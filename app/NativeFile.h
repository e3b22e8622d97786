#pragma once

#include "common/ReadReport.h"
#include "common/TextUtils.h"
#include "model/NativeFileHeader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGrid;
class TGridFileServices;
class TGridHost;
class TMainServices;
class TStream;

/// How the opener reaches a puzzle file, by its extension.
enum class TPuzzleFileKind
{
    Native,     // ".qvn", ".qv4", ".bak", ".ctm"
    OldVersion, // ".cwd": versions 1 to 3.11
    Imported,   // a file a format of the format registry reads
    Unknown,    // "File not a crossword file"
};

/// The reader for a file name (extension compared in any letter case; no extension is native).
TPuzzleFileKind PuzzleFileKindOf(const std::string &fileName);
/// The name with ".qvn" appended when it has no extension.
std::string WithNativeExtension(const std::string &fileName);
/// The file version a file name is written in: 4 for ".QV4" in any letter case, else 6.
int32_t NativeFileVersionFor(const std::string &fileName);

/// What the opener asks of one reading of a grid section.
struct TNativeLoadRequest
{
    bool ReadSquares = true;   // take the stored layout: the squares, pictures and key words
    bool KeepSettings = false; // the file will take a template's settings afterwards
    bool BlankAnswers = false; // Ctrl held: no letters and no citations
    bool AsTemplate = false;   // a template: new random code and clue order
};

/// A grid read from a native file, with what the file tells the user.
struct TNativeRead
{
    std::unique_ptr<TGrid> Grid;
    TReadReport Report;
};

/// Reads the rest of a native file (after its start) into a new grid of the start's size,
/// without a window. Any failure throws EQvError "File could not be opened." with the reason
/// nested in it (an error message the file itself carries is a nested ECaptionedError); nothing
/// of the file is then kept.
TNativeRead ReadNativeGrid(TStream &stream, const TNativeFileStart &start,
                           const TNativeLoadRequest &request, TMainServices &main, TGridHost &host,
                           TGridFileServices *services);

/// Reads the rest of a native file into an existing grid (a template's settings into an open
/// puzzle); the squares only from a file of the grid's own size. The section is read into a scratch
/// grid first, so a damaged file leaves the grid as it was; failures throw as ReadNativeGrid.
/// Returns what the file tells the user.
TReadReport ReadNativeGridInto(TGrid &grid, TStream &stream, const TNativeFileStart &start,
                               const TNativeLoadRequest &request);

/// Opens a native puzzle file or template by name into a new grid without a window, for those
/// who read a file without showing it (what the file tells the user is not kept). Returns
/// null for an empty file (the opener makes a new puzzle from the default template instead).
/// Throws EFileError when the file cannot be read and EQvError with the text to show for a file
/// that is not valid.
std::unique_ptr<TGrid> LoadNativePuzzleFile(const std::string &fileName,
                                            const TNativeLoadRequest &request, TMainServices &main,
                                            TGridHost &host, TGridFileServices *services);

/// The whole native puzzle file or template; throws EFileError when it cannot be read or is
/// larger than MaxNativeFileBytes.
std::string ReadNativeFile(const std::string &fileName);

/// The whole native file of a grid: the header of the file name's version, then the section.
/// The file is read back on a scratch grid: when the reader would refuse it, ESaveRefused
/// carries the message to show.
std::string SaveNativePuzzleToString(TGrid &grid, const std::string &fileName);

/// Writes a whole puzzle file, replacing an old file only once the new one is safely written;
/// with makeBackup the old file is first kept under the same name with the extension ".BAK",
/// unless such a backup exists already. Throws EFileError when the file cannot be written.
void WritePuzzleFile(const std::string &fileName, const std::string &data, bool makeBackup);

/// Saves the grid under the file name, replacing an old file only once the new one is safely
/// written; with makeBackup the old file is first kept under the same name with the extension
/// ".BAK", unless such a backup exists already. The clues that the save takes off the grid (their
/// answer is no longer there) are named in a message first. The grid is marked unmodified only
/// after the file is written: a failed save throws and leaves the grid marked as changed, and
/// a file its reader would refuse is not written at all (ESaveRefused).
void SaveNativePuzzle(TGrid &grid, const std::string &fileName, bool makeBackup);
/// Names the clues a save leaves out of the file in one message (caption "Save") that the
/// grid's window shows; nothing for none.
void TellCluesLeftOutOfSave(TGrid &grid, const std::vector<std::string> &texts);
