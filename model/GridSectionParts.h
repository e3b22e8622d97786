#pragma once

// What the writer and the reader of the native grid section share: the tags of its tagged
// records, its fixed texts and the forms of a few values.

#include <cstdint>
#include <string>
#include <vector>

class TGrid;
class TGridFileServices;

/// The file version whose layout has the legacy block and no extras.
constexpr int OldGridFileVersion = 4;
/// Bytes of the layout fields that a reader keeping its own settings passes over.
constexpr int LayoutFieldBytes = 48;
/// Bytes of the code-order field of a coded puzzle.
constexpr int CodeFieldBytes = 256;
/// Bytes of the custom-arrow record of tag 25.
constexpr size_t ArrowFieldBytes = 40;

enum TGridTag : int32_t
{
    gtItalianMargin = 1,
    gtStyleCheck = 2,
    gtNumberColour = 3,
    gtFullClueDividers = 4,
    gtClueSquareLines = 5,
    gtHintLetters = 6,
    gtTemplateName = 7,
    gtNoInternalLines = 8,
    gtKeyWordMode = 9,
    gtKeyWords = 10,
    gtKeyWordsInPuzzle = 11,
    gtKeyWordsInSolution = 12,
    gtKeyWordColour = 13,
    gtMetadata = 14,
    gtCustomMetadata = 15,
    gtHiddenWordText = 16,
    gtHiddenWordLetters = 17,
    gtClueSquaresInSolution = 18,
    gtTitle = 19,
    gtAuthor = 20,
    gtCopyright = 21,
    gtDescription = 22,
    gtKind = 23,
    gtCustomArrows = 24,
    gtArrowFields = 25,
    gtWordSearchLines = 26,
    gtInstructions = 27,
    gtLinkTexts = 28,
    gtClueLabels = 29,
    gtPuzFileForm = 30,
    gtOneLetterWords = 1000,
    gtNeedsVersion7 = 1001,
    gtNeedsVersion8 = 1002,
    gtFirstErrorText = 1003,
    gtLastErrorText = 1999,
    gtFirstInfoText = 2000,
    gtLastInfoText = 2999,
};

/// The bits of the record of tag gtPuzFileForm.
constexpr int PuzFormUtf8 = 1;
constexpr int PuzFormDiagramless = 2;

/// The services of the grid, or the defaults when it has none.
TGridFileServices &GridFileServicesOf(const TGrid &grid);

/// A one-byte value as a one-character string, and back (an empty string is a damaged value).
std::string CharValue(int value);
uint8_t ReadCharValue(const std::string &value);

/// UTF-16 text as the UTF-8 that the stream strings use, and back; nullopt-like empty result
/// with ok false for bytes that are not such UTF-8.
std::string Utf8Units(const std::u16string &text);
std::u16string FromUtf8Units(const std::string &bytes, bool &ok);

/// Lines joined with CR LF, with blanks at both ends of the whole text removed.
std::string JoinTrimmedLines(const std::vector<std::u16string> &lines);
std::vector<std::u16string> SplitLines(const std::u16string &text);

/// The clue-database name stored for a database path: the file name alone inside the program's
/// clue-database folder, else the full path; the old layout stores the ".CDB" extension.
std::string StoredClueDatabaseName(const std::string &path, const std::string &folder,
                                   int fileVersion);
/// The path a stored clue-database name stands for: its file name alone, in the program's
/// clue-database folder (a ".CDB" extension read as ".csv"); empty when it names no file.
std::string ClueDatabasePathFor(const std::string &stored, const std::string &folder);
