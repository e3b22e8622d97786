// Writing the native grid section.
#include "common/Charsets.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/GridFileServices.h"
#include "model/GridSectionParts.h"
#include "model/StringListStream.h"

#include <algorithm>
#include <utility>

namespace {

using TTaggedRecords = std::vector<std::pair<int32_t, std::string>>;

// The longest code writeCode stores: its length goes into a single byte, which holds at most 255.
constexpr size_t MaxCodeLetters = 255;

// The values go out bare, with no tags or lengths, so their order and widths are the format
// itself. Moving a line, or turning a byte into a 32-bit value, shifts everything that follows in
// the section.
void writeLayout(TStream &stream, const TGrid &grid)
{
    stream.WriteUInt8(grid.Symmetry());
    stream.WriteInt32(grid.Layout.LineColour);
    // The four percentages are written in the order listed here, each as a 32-bit value.
    for (const int pct : {grid.Layout.LetterSizePct, grid.Layout.LineWidthPct,
                          grid.Layout.NumberSizePct, grid.Layout.BarWidthPct})
        stream.WriteInt32(pct);
    stream.WriteInt32(grid.Layout.PuzzleSquareSize);
    stream.WriteInt32(grid.Layout.SolutionSquareSize);
    stream.WriteInt32(grid.Layout.Zoom);
    stream.WriteUInt8(grid.Layout.NoDoubleClickBars);
    stream.WriteUInt8(grid.Layout.NoDoubleClickBlocks);
    stream.WriteInt32(grid.ClueSquareColour());
    stream.WriteInt32(grid.Layout.BlockColour);
    stream.WriteUInt8(grid.Layout.ThickBorder);
    stream.WriteUInt8(grid.ClueBlockDefault());
    stream.WriteUInt8(grid.Numbering.NumberSides);
    stream.WriteUInt8(grid.Numbering.ColumnLabels);
    stream.WriteUInt8(grid.Numbering.RowLabels);
}

// The theme level is stored with its lowest bit inverted.
void writeFillSettings(TStream &stream, const TAutoFillRec &fill)
{
    WriteStreamString(stream, fill.BaseList);
    WriteStreamString(stream, fill.ThemeList);
    stream.WriteInt32(fill.MinScore);
    stream.WriteUInt8(fill.Optimization);
    // XOR with 1 swaps neighbouring values: 0 is stored as 1, 1 as 0, 2 as 3 and 3 as 2. The same
    // operation on the stored byte gives the level back.
    stream.WriteUInt8(fill.ThemeLevel ^ 1);
    stream.WriteUInt8(fill.Flags);
}

// The names follow only when the flag byte is 0. With the default lists in use the flag is the
// whole record, so a reader has to test it before expecting a list.
void writeWordLists(TStream &stream, const TGrid &grid)
{
    stream.WriteUInt8(grid.Words.UseDefaultLists);
    if (grid.Words.UseDefaultLists)
        return;
    // Only the name of each entry is kept, in list order; the rest of a TWordListEntry does not go
    // into this record.
    std::vector<std::string> names;
    for (const TWordListEntry &entry : grid.Words.WordLists)
        names.push_back(entry.Name);
    WriteStreamStringList(stream, names);
}

void writeClueProperties(TStream &stream, const TGrid &grid)
{
    const TCluePropRec &props = grid.ClueSettings.ClueProps;
    stream.WriteInt32(props.NumberGap);
    stream.WriteInt32(props.ClueGap);
    stream.WriteUInt8(props.BoldNumbers);
    stream.WriteUInt8(props.NumberAlign);
    stream.WriteUInt8(props.NumberPeriod);
    stream.WriteUInt8(props.HeadingStyle);
    stream.WriteUInt8(props.HeadingCentred);
    stream.WriteUInt8(props.ShowLengths);
    WriteStreamString(stream, props.AcrossHeading);
    WriteStreamString(stream, props.DownHeading);
    stream.WriteUInt8(props.ClueOrder);
    // The seed is present only for random order, so the byte just before it decides whether four
    // more bytes come ahead of the numbering scheme.
    if (props.ClueOrder == coRandom)
        stream.WriteInt32(static_cast<int32_t>(grid.ClueSettings.RandomSeed));
    stream.WriteUInt8(grid.Numbering.Scheme);
    stream.WriteUInt8(static_cast<uint8_t>(props.AcrossLetter));
    stream.WriteUInt8(static_cast<uint8_t>(props.DownLetter));
    WriteStreamString(stream, props.LinkText);
}

// The name is derived from the database path, the database folder and the file version together,
// so the same database can be stored differently for different versions.
void writeClueDatabaseName(TStream &stream, const TGrid &grid)
{
    // Without a database a 32-bit zero takes the place of the name, and the file services are not
    // asked for a path.
    if (!grid.ClueDatabase) {
        stream.WriteInt32(0);
        return;
    }
    TGridFileServices &services = GridFileServicesOf(grid);
    WriteStreamString(stream,
                      StoredClueDatabaseName(services.ClueDatabasePath(*grid.ClueDatabase),
                                             services.ClueDatabaseFolder(), grid.FileVersion));
}

// Packs two settings into one value: bit 0 for a locked grid and bit 1 for Italian blocks, so a
// grid with both gives 3. Both file layouts store this value, which means a change to the bits
// affects the old one as well.
int32_t lockFlags(const TGrid &grid)
{
    return (grid.Locked ? 1 : 0) | (grid.ItalianBlocks ? 2 : 0);
}

// Builds a fixed record of 40 bytes: a flag byte with 3 bytes of padding, seven 32-bit values (28
// bytes), then another flag byte with 7 bytes of padding. The zero bytes keep the later fields at
// their offsets, for example the first length at offset 4 and the second flag at 32.
std::string arrowFields(const TGrid &grid)
{
    TMemoryStream stream;
    stream.WriteUInt8(grid.Arrows.CustomArrows);
    stream.WriteBytes(std::string(3, '\0'));
    for (const int value :
         {grid.Arrows.ArrowHeadLength, grid.Arrows.ArrowHeadWidth, grid.Arrows.ArrowStraightStart,
          grid.Arrows.ArrowLineWidth, grid.Arrows.ArrowBendStart, grid.Arrows.ArrowBendEnd,
          grid.Arrows.ArrowBendSideOffset})
        stream.WriteInt32(value);
    stream.WriteUInt8(grid.Arrows.ArrowsForContinued);
    stream.WriteBytes(std::string(7, '\0'));
    return stream.Data();
}

// Combines the two form flags into one value by OR, so either can be set without the other. The
// caller leaves the record out when the form is the default one.
std::string puzFileFormValue(const TPuzFileForm &form)
{
    return CharValue((form.Utf8 ? PuzFormUtf8 : 0) | (form.Diagramless ? PuzFormDiagramless : 0));
}

// The records that tell older readers why they cannot read the file.
void addVersionNotes(TTaggedRecords &records, TGrid &grid)
{
    // The three tests are independent, so a grid can get several notes at once, or none.
    if (grid.Words.MinWordLength == 1)
        records.emplace_back(gtOneLetterWords,
                             "This puzzle has 1 letter words: needs later version of Quorvane.");
    if (!grid.FitsOlderReaders())
        records.emplace_back(gtNeedsVersion7, "This puzzle requires Quorvane 7+.");
    if (grid.Display.NoInternalLines || !grid.KeyWords.empty() || grid.HasPictures())
        records.emplace_back(gtNeedsVersion8, "This puzzle requires Quorvane 8+.");
}

void addKeyWordRecords(TTaggedRecords &records, const TGrid &grid)
{
    records.emplace_back(gtNoInternalLines, CharValue(grid.Display.NoInternalLines));
    records.emplace_back(gtKeyWordMode, CharValue(grid.KeyWordMode));
    // The key word list is left out when it is empty, while the mode, display and colour records
    // around it are written for every grid.
    if (!grid.KeyWords.empty())
        records.emplace_back(gtKeyWords, grid.SaveKeyWords());
    records.emplace_back(gtKeyWordsInPuzzle, CharValue(grid.Display.KeyWordsInPuzzle));
    records.emplace_back(gtKeyWordsInSolution, CharValue(grid.Display.KeyWordsInSolution));
    records.emplace_back(gtKeyWordColour, std::to_string(grid.Display.KeyWordColour));
}

void addTextRecords(TTaggedRecords &records, const TGrid &grid)
{
    records.emplace_back(gtMetadata, JoinTrimmedLines(grid.Info.Metadata));
    records.emplace_back(gtCustomMetadata, JoinTrimmedLines(grid.Info.CustomMetadata));
    // The hidden word records belong to word searches only; other kinds of grid get no such tags,
    // not even with empty values.
    if (grid.IsWordSearch()) {
        records.emplace_back(gtHiddenWordText, grid.HiddenWordText);
        records.emplace_back(gtHiddenWordLetters, grid.HiddenWordLetters);
    }
    if (grid.Display.ClueSquaresInSolution)
        records.emplace_back(gtClueSquaresInSolution, CharValue(1));
    // These four texts are also written by writeTitles in the clue font's character set. The
    // copies here are made from the wide text directly and do not depend on that character set.
    records.emplace_back(gtTitle, Utf8Units(grid.Info.Title));
    records.emplace_back(gtAuthor, Utf8Units(grid.Info.Author));
    records.emplace_back(gtCopyright, Utf8Units(grid.Info.Copyright));
    records.emplace_back(gtDescription, Utf8Units(grid.Info.Description));
}

// Collects the records in memory first, because their number has to be written ahead of them.
// Several settings are added only when they differ from a usual value, so a missing tag carries
// meaning too.
TTaggedRecords taggedRecords(TGrid &grid)
{
    TTaggedRecords records;
    records.emplace_back(gtItalianMargin, CharValue(grid.Display.ItalianMarginPct));
    records.emplace_back(gtStyleCheck, CharValue(grid.StyleCheck));
    // The number colour is recorded only when it differs from the letter font's colour, and the
    // letter font is written earlier in the section.
    if (grid.Display.NumberColour != grid.GetLetterFont().Color)
        records.emplace_back(gtNumberColour, std::to_string(grid.Display.NumberColour));
    addVersionNotes(records, grid);
    if (grid.Display.FullClueDividers)
        records.emplace_back(gtFullClueDividers, CharValue(1));
    // Five lines is the value that is left unsaid: 4 or 6 produces a record, 5 does not.
    if (grid.Display.ClueSquareLines != 5)
        records.emplace_back(gtClueSquareLines, CharValue(grid.Display.ClueSquareLines));
    if (grid.IsCoded() && !grid.Code.HintLetters.empty())
        records.emplace_back(gtHintLetters, grid.Code.HintLetters);
    records.emplace_back(gtTemplateName, grid.TemplateName);
    addKeyWordRecords(records, grid);
    addTextRecords(records, grid);
    records.emplace_back(gtKind, CharValue(grid.Kind));
    records.emplace_back(gtCustomArrows, CharValue(grid.Arrows.CustomArrows));
    // The arrow measurements accompany the flag only when custom arrows are on.
    if (grid.Arrows.CustomArrows)
        records.emplace_back(gtArrowFields, arrowFields(grid));
    records.emplace_back(gtWordSearchLines, CharValue(grid.Display.WordSearchLines));
    records.emplace_back(gtInstructions, Utf8Units(grid.Info.Instructions));
    if (grid.HasLinkedClues())
        records.emplace_back(gtLinkTexts, grid.SaveLinkEntryTexts());
    records.emplace_back(gtClueLabels, grid.SaveClueLabels());
    if (!grid.PuzFileForm.IsDefault())
        records.emplace_back(gtPuzFileForm, puzFileFormValue(grid.PuzFileForm));
    return records;
}

// Writes the number of records, then each one as a 32-bit tag followed by its value as a string.
// Every value is a string, whatever its meaning, so all records have the same outer shape.
void writeTaggedRecords(TStream &stream, TGrid &grid)
{
    const TTaggedRecords records = taggedRecords(grid);
    stream.WriteInt32(static_cast<int32_t>(records.size()));
    for (const auto &[tag, value] : records) {
        stream.WriteInt32(tag);
        WriteStreamString(stream, value);
    }
}

// The old layout keeps the block colours of formatted squares apart from their records.
void writeLegacyBlock(TStream &stream, const TGrid &grid)
{
    // Gathers the colours in square index order. No index is stored with them, so this order is
    // the only link between a colour and its formatted square.
    std::vector<TColor> colours;
    for (int i = 0; i < grid.SquareCount(); ++i)
        if ((grid.SquareAtIndex(i).Flags & sfFormatted) != 0)
            colours.push_back(grid.SquareAtIndex(i).BlockColor);
    // The block is put together in memory and then written as a single string, after the page
    // headers have been placed at its start.
    TMemoryStream rest;
    WriteStreamStringList(rest, grid.PageHeaders);
    // The number of bytes that follow this value: 4 for the count, 4 for each colour, 4 for the
    // next size and 12 for the last three values. Two colours give 28. Adding a field below means
    // changing this sum.
    rest.WriteInt32(static_cast<int32_t>(20 + 4 * colours.size()));
    rest.WriteInt32(static_cast<int32_t>(colours.size()));
    for (const TColor colour : colours)
        rest.WriteInt32(colour);
    // The size of the three 32-bit values that follow, of which only the first, the lock flags,
    // carries data.
    rest.WriteInt32(12);
    rest.WriteInt32(lockFlags(grid));
    rest.WriteInt32(0);
    rest.WriteInt32(0);
    WriteStreamString(stream, rest.Data());
}

// Converts the four texts to the clue font's character set. The old layout has no tagged records,
// so there this is the only form in which they are stored.
void writeTitles(TStream &stream, const TGrid &grid)
{
    for (const std::u16string *text :
         {&grid.Info.Title, &grid.Info.Author, &grid.Info.Copyright, &grid.Info.Description})
        WriteStreamString(stream, WideToAnsi(*text, grid.ClueSettings.ClueFont.Charset));
}

// Writes a field of constant size: a length byte, the letters, and zeros up to CodeFieldBytes.
// CodeFieldBytes must be at least MaxCodeLetters + 1, or the copy could run past the end of the
// field.
void writeCode(TStream &stream, const TGrid &grid)
{
    // A sequential code takes its order from CodeLetterOrder, and any other code uses the order
    // stored in the grid.
    std::string code = grid.Code.SequentialCode ? grid.CodeLetterOrder() : grid.Code.CodeOrder;
    code.resize(std::min(code.size(), MaxCodeLetters));
    std::string field(CodeFieldBytes, '\0');
    field[0] = static_cast<char>(code.size());
    std::copy(code.begin(), code.end(), field.begin() + 1);
    stream.WriteBytes(field);
}

// Squares go out in index order without a count, since the width and height at the start of the
// section already fix how many there are. Pictures have no such source, so their number precedes
// them.
void writeSquares(TStream &stream, TGrid &grid)
{
    for (int i = 0; i < grid.SquareCount(); ++i) {
        TSquare &square = grid.SquareAtIndex(i);
        square.SaveToStream(stream, grid.FileVersion);
        // A clue square has a second record directly after the common one. The type is tested
        // before the cast, because only squares of type stClue are treated as TClueSquare.
        if (square.SquareType == stClue)
            static_cast<const TClueSquare &>(square).SaveToStream(stream, false);
    }
    stream.WriteInt32(static_cast<int32_t>(grid.Pictures.size()));
    for (const auto &picture : grid.Pictures)
        picture->SaveToStream(stream);
}

} // namespace

// Brings clues and answers into step before anything is written. WriteGridSection does not do this
// itself, so a caller that goes to it directly writes the clues as they stand.
void TGrid::SaveToStream(TStream &stream)
{
    SyncCluesWithAnswers(false);
    WriteGridSection(stream);
}

// Writes the parts in a fixed sequence. Most of them have no tag, so a reader must take them in
// exactly this order, and new data fits best as another tagged record.
void TGrid::WriteGridSection(TStream &stream)
{
    stream.WriteInt32(width_);
    stream.WriteInt32(height_);
    writeLayout(stream, *this);
    writeFillSettings(stream, Words.FillSettings);
    WriteStreamString(stream, GetDefaultWordList());
    WriteStreamString(stream, Alphabet);
    WriteFontToStream(stream, letterFont_);
    WriteFontToStream(stream, ClueSettings.ClueFont);
    writeWordLists(stream, *this);
    writeClueProperties(stream, *this);
    writeClueDatabaseName(stream, *this);
    WriteStreamString(stream, ClueSettings.FillInText);
    // The version picks one of two layouts for the same stretch of the section. The old one has no
    // tagged records, so whatever is stored only there, such as key words or instructions, is not
    // written for that version.
    if (FileVersion == OldGridFileVersion) {
        writeLegacyBlock(stream, *this);
    } else {
        WriteStreamStringList(stream, PageHeaders);
        stream.WriteInt32(lockFlags(*this));
        writeTaggedRecords(stream, *this);
    }
    writeTitles(stream, *this);
    WriteStreamStringList(stream, rtfFontList_);
    // The code field is present only in coded grids, so a reader needs to know the kind of grid
    // before it reaches this point.
    if (IsCoded())
        writeCode(stream, *this);
    writeSquares(stream, *this);
}
