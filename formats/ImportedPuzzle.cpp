/*
 * Mends an imported puzzle and refuses one that could not be saved later. TImportSession calls
 * TidyImportedPuzzle first and RequireImportSaves after the links are repaired, so the sizes are
 * measured on the puzzle as the user will get it. Both work on the session's grid in place and
 * refuse by throwing through RefuseImport; the session is then unfinished, and its destructor
 * discards the grid.
 */
#include "formats/ImportedPuzzle.h"

#include "common/Charsets.h"
#include "formats/ImportSession.h"
#include "model/Grid.h"
#include "model/NativeFileCopy.h"
#include "model/NativeFileHeader.h"
#include "model/XmlPuzzleFile.h"

#include <algorithm>
#include <array>

namespace {

// One row ties a text of TGridInfo to its name in the refusal message and to its line form; the
// member pointer lets one loop in tidyInfo serve all rows.
struct TInfoField
{
    const char *Name;
    std::u16string TGridInfo::*Text;
    TInfoTextForm Form;
};

constexpr TInfoField InfoFields[] = {
    {"title", &TGridInfo::Title, TInfoTextForm::OneLine},
    {"author", &TGridInfo::Author, TInfoTextForm::OneLine},
    {"copyright", &TGridInfo::Copyright, TInfoTextForm::OneLine},
    {"notepad", &TGridInfo::Description, TInfoTextForm::Lines},
    {"instructions text", &TGridInfo::Instructions, TInfoTextForm::Lines},
};

void tidyInfo(TGridInfo &info)
{
    for (const TInfoField &field : InfoFields) {
        std::u16string &text = info.*field.Text;
        // The length is taken before tidying, so blanks that tidying would strip still count. It
        // counts UTF-16 units, and a text of exactly MaxInfoTextLength passes.
        if (text.size() > MaxInfoTextLength)
            RefuseImport("The puzzle's " + std::string(field.Name) +
                         " is too long: " + std::to_string(text.size()) +
                         " characters, where a puzzle keeps at most " +
                         std::to_string(MaxInfoTextLength) + ".");
        text = TidyInfoText(text, field.Form);
    }
    // Each name=value pair is one line of the native file.
    for (std::vector<std::u16string> *pairs : {&info.Metadata, &info.CustomMetadata})
        for (std::u16string &pair : *pairs)
            pair = TidyInfoText(pair, TInfoTextForm::OneLine);
}

// A hidden letter ("?") stays hidden.
void giveRebusSquaresLetters(TGrid &grid)
{
    std::array<bool, 256> alphaNumeric{};
    BuildAlphaNumericTable(alphaNumeric, grid.Charset());
    // Without the cast, a character above 127 could index below the table where char is signed:
    // byte 0xE9 would become -23 instead of 233.
    const auto isLetter = [&](char c) { return alphaNumeric[static_cast<uint8_t>(c)]; };
    for (int i = 0; i < grid.SquareCount(); ++i) {
        TSquare &square = grid.SquareAtIndex(i);
        const std::string &text = square.EntryText;
        if (!square.HasLetter() || text.empty() || square.Letter == '?' || isLetter(square.Letter))
            continue;
        // The search runs over the bytes of the grid's character set, the same set the table was
        // built for. With the letter "." and the text ".5A", the square gets "5".
        const auto letter = std::find_if(text.begin(), text.end(), isLetter);
        if (letter == text.end())
            RefuseImport("The rebus square in column " + std::to_string(square.Col()) + ", row " +
                         std::to_string(square.Row()) + " holds \"" +
                         WideToUtf8(grid.GridTextToWide(text)) +
                         "\", which has no letter or digit to show in the square.");
        square.Letter = *letter;
    }
}

[[noreturn]] void refuseUnsavable(const std::string &fileName, const char *form, size_t bytes,
                                  size_t limit)
{
    RefuseImport("The puzzle in " + fileName + " is too large to be kept: saved as " + form +
                 " it would take " + std::to_string(bytes) +
                 " bytes, and such a file may hold at most " + std::to_string(limit) + ".");
}

// Numbered as every save numbers it, and its clues as they stand: keeping them in step with the
// answers, a save only moves clues or takes them off.
std::string nativeFileOf(TGrid &grid)
{
    grid.Renumber();
    return NativeFileBytes(grid);
}

// The XML writer marks the grid it writes and the reading replaces its puzzle, so the document is
// measured of a copy: the puzzle as its native file reads back.
TPuzzleXmlSizes xmlSizesOf(TGrid &grid, const std::string &nativeFile)
{
    TNativeFileCopy copy(nativeFile, grid.Main());
    return MeasurePuzzleXml(copy.Grid());
}

} // namespace

// Renumbers the grid as a side effect. Each limit is inclusive: a file of exactly the limit
// passes.
void RequireImportSaves(TGrid &grid, const std::string &fileName)
{
    const std::string nativeFile = nativeFileOf(grid);
    const auto nativeLimit = static_cast<size_t>(MaxNativeFileBytes);
    if (nativeFile.size() > nativeLimit)
        refuseUnsavable(fileName, "a Quorvane puzzle", nativeFile.size(), nativeLimit);
    // The XML is measured from a copy read back from these bytes, so the native size has to pass
    // first.
    const TPuzzleXmlSizes xml = xmlSizesOf(grid, nativeFile);
    if (xml.Document > MaxXmlPuzzleFileSize)
        refuseUnsavable(fileName, "puzzle XML", xml.Document, MaxXmlPuzzleFileSize);
    // Reopened is the size of a native file, not of a document, hence the native limit.
    if (xml.Reopened > nativeLimit)
        refuseUnsavable(fileName, "puzzle XML, opened again and saved as a Quorvane puzzle",
                        xml.Reopened, nativeLimit);
}

void TidyImportedPuzzle(TGrid &grid)
{
    tidyInfo(grid.Info);
    giveRebusSquaresLetters(grid);
}
