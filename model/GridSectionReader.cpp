// Reading the native grid section.
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/GridFileServices.h"
#include "model/GridHost.h"
#include "model/GridSectionParts.h"
#include "model/StringListStream.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Stored names are cut to this length before they are compared with the open lists.
constexpr size_t MaxWordListNameLength = 50;
constexpr int MaxRomanLabels = 16;
constexpr int MaxSquarePixels = 10000;
constexpr int32_t MaxFontPoints = 10000;
// The smallest sizes that a picture record and a tagged record can have. Dividing the bytes left
// by them caps a stored count before any loop trusts it.
constexpr int64_t MinPictureRecordBytes = 38;
constexpr int64_t MinTaggedRecordBytes = 8;
// Percentages of the square size, ten squares' worth either way at most.
constexpr int32_t MaxSquarePercent = 1000;

// The value is compared with the last enumerator before the cast, so the enum must start at 0 and
// have no gaps.
template <typename Enum> Enum readEnum(TStream &stream, Enum last)
{
    const uint8_t value = stream.ReadUInt8();
    if (value > last)
        throw EStreamError("A setting in the file has an unknown value");
    return static_cast<Enum>(value);
}

int32_t readPositive(TStream &stream)
{
    const int32_t value = stream.ReadInt32();
    if (value <= 0)
        throw EStreamError("A size in the file is not positive");
    return value;
}

// Percentages of the square size are multiplied by pixel sizes when the grid is drawn: a stored
// value beyond anything that draws is brought back to the nearest one that does, and the puzzle
// still opens.
int32_t readPercent(TStream &stream, int32_t lowest)
{
    // With a lowest of 0, a stored 1500 becomes 1000 and -20 becomes 0. Values within the range
    // pass unchanged.
    return std::clamp(stream.ReadInt32(), lowest, MaxSquarePercent);
}

bool readFlag(TStream &stream)
{
    return stream.ReadUInt8() != 0;
}

int32_t decimalValue(const std::string &text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: "255" gives 255, while "12a", an empty text and a value
    // too large for 32 bits are rejected.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw EStreamError("A number in the file is damaged");
    return value;
}

// The font record's size in points is turned into a pixel height; a size far beyond any real
// font's would overflow that arithmetic, so the record is looked at before it is read.
void readFont(TStream &stream, TFont &font)
{
    // The record starts with a length byte, the name and 9 more bytes, followed by the 4-byte
    // size, hence the 13. With a 5-letter name at position 100 the size is read at 115.
    const int64_t start = stream.Position();
    const uint8_t nameLength = stream.ReadUInt8();
    stream.RequireRemaining(nameLength + 13);
    stream.Seek(start + 1 + nameLength + 9);
    const int32_t size = stream.ReadInt32();
    if (size < -MaxFontPoints || size > MaxFontPoints)
        throw EStreamError("A font in the file has an impossible size");
    // Going back to the start lets ReadFontFromStream read the complete record itself.
    stream.Seek(start);
    ReadFontFromStream(stream, font);
}

std::string upperAscii(std::string text)
{
    // Changes ASCII letters alone, whatever the locale, which is enough for the fixed English
    // words it is compared with.
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool hasText(const std::vector<std::u16string> &lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const std::u16string &line) {
        return std::any_of(line.begin(), line.end(), [](char16_t c) { return c > u' '; });
    });
}

std::u16string utf8Text(const std::string &bytes)
{
    bool ok = false;
    // The ok flag is dropped on purpose here: bytes that cannot be decoded give an empty text
    // instead of an error.
    return FromUtf8Units(bytes, ok);
}

/// One reading of a grid section into a grid that has its width and height already.
class GridSectionReader
{
public:
    // Whether the old layout applies is settled here from the grid's FileVersion, so that must be
    // set before the reader is made.
    GridSectionReader(TGrid &grid, TStream &stream, bool readSquares, bool keepSettings,
                      bool blankAnswers)
        : grid_(grid), stream_(stream), services_(GridFileServicesOf(grid)),
          readSquares_(readSquares), keepSettings_(keepSettings), blankAnswers_(blankAnswers),
          oldLayout_(grid.FileVersion == OldGridFileVersion)
    {
    }

    /// Reads the section; the information the file carries for the user is in the report.
    TReadReport Read();

private:
    // The steps below share one stream position. Each must consume its whole part even when its
    // values are not wanted, or the next step starts in the wrong place.
    void readLayout();
    void readFillSettings();
    void readFonts();
    void readWordLists();
    void readClueProperties();
    void readClueDatabase();
    void readVersionBlock();
    void readLegacyBlock();
    void readTaggedRecords();
    void readTaggedRecord(int32_t tag, const std::string &value);
    void readSettingRecord(int32_t tag, const std::string &value);
    void readTitles();
    void readSquaresAndPictures();
    void readSquare(int index);
    void readPictures();
    void afterSquares();
    void applyScreenSettings();
    std::string wordListName(const std::string &name) const;

    TGrid &grid_;
    TStream &stream_;
    TGridFileServices &services_;
    // False when just the settings part is wanted: reading then ends after the titles, and the
    // records that belong to squares are ignored.
    const bool readSquares_;
    // True when the grid keeps its own settings. The stored ones are still read past.
    const bool keepSettings_;
    const bool blankAnswers_;
    const bool oldLayout_;
    // Colours from the legacy block, used up from the front as formatted squares are read.
    std::vector<TColor> blockColours_;
    // Set by the title record. The four title strings after the version block are then read and
    // ignored.
    bool titlesInTags_ = false;
    // Set by the metadata record. It tells readTitles to try UTF-8 before the font's character
    // set.
    bool titlesInUtf8_ = false;
    // Link texts and clue labels arrive ahead of the squares they belong to, so they wait here
    // until the squares are loaded. The two flags tell a missing record from an empty one.
    std::string linkTexts_;
    std::string clueLabels_;
    bool hasLinkTexts_ = false;
    bool hasClueLabels_ = false;
    TReadReport report_;
};

// Follows the order of the parts in the stream. The version block has to precede the titles,
// because its records decide how the titles are decoded and whether they count. The screen
// settings come after the squares, as they end by looking for an open square for the cursor.
TReadReport GridSectionReader::Read()
{
    services_.HideSearchDialogs();
    readLayout();
    readFillSettings();
    readFonts();
    readWordLists();
    readClueProperties();
    readClueDatabase();
    readVersionBlock();
    // Can turn the setting off but not on, and runs after the settings it depends on have been
    // read.
    if (grid_.IsUnnumbered() || grid_.ClueBlockDefault())
        grid_.Numbering.NumbersWhileEditing = false;
    readTitles();
    if (readSquares_)
        readSquaresAndPictures();
    if (!keepSettings_)
        applyScreenSettings();
    // A stored author of five X characters is treated as no author.
    if (grid_.Info.Author == u"XXXXX")
        grid_.Info.Author.clear();
    grid_.CheckGridStyle();
    grid_.Renumber();
    // The report is moved out, so a reader object serves for one reading.
    return std::move(report_);
}

void GridSectionReader::readLayout()
{
    if (keepSettings_) {
        stream_.RequireRemaining(LayoutFieldBytes);
        // The fields read below are 10 numbers of 4 bytes and 8 single bytes, 48 in all. A change
        // to them must change LayoutFieldBytes too. The bytes are required first, so that a
        // truncated file fails here.
        stream_.Seek(stream_.Position() + LayoutFieldBytes);
        return;
    }
    // The order of the reads is the file layout, so these lines cannot be rearranged.
    grid_.SetSymmetry(readEnum(stream_, symTopBottom));
    grid_.Layout.LineColour = stream_.ReadInt32();
    for (int *pct : {&grid_.Layout.LetterSizePct, &grid_.Layout.LineWidthPct,
                     &grid_.Layout.NumberSizePct, &grid_.Layout.BarWidthPct})
        *pct = readPercent(stream_, 0);
    // The square sizes and the zoom divide pixel sizes later on.
    grid_.Layout.PuzzleSquareSize = readPositive(stream_);
    grid_.Layout.SolutionSquareSize = readPositive(stream_);
    grid_.Layout.Zoom = readPositive(stream_);
    grid_.Layout.NoDoubleClickBars = readFlag(stream_);
    grid_.Layout.NoDoubleClickBlocks = readFlag(stream_);
    grid_.SetClueSquareColour(stream_.ReadInt32());
    grid_.Layout.BlockColour = stream_.ReadInt32();
    grid_.Layout.ThickBorder = readFlag(stream_);
    grid_.SetClueSquareBlocks(readFlag(stream_));
    grid_.Numbering.NumberSides = readFlag(stream_);
    grid_.Numbering.ColumnLabels = readEnum(stream_, slRoman);
    grid_.Numbering.RowLabels = readEnum(stream_, slRoman);
}

std::string GridSectionReader::wordListName(const std::string &name) const
{
    // The file stores the word "Default" for the program's default list, which is replaced by the
    // name used here.
    return name == "Default" ? services_.DefaultWordListName() : name;
}

void GridSectionReader::readFillSettings()
{
    // Everything is read into locals first, so that with kept settings the stream moves on and the
    // grid stays untouched.
    TAutoFillRec fill;
    fill.BaseList = wordListName(ReadStreamString(stream_));
    fill.ThemeList = ReadStreamString(stream_);
    fill.MinScore = stream_.ReadInt32();
    fill.Optimization = readEnum(stream_, foNone);
    // Flips the lowest bit of the stored byte: 0 is read as 1 and 1 as 0.
    fill.ThemeLevel = stream_.ReadUInt8() ^ 1;
    fill.Flags = stream_.ReadUInt8();
    std::string defaultList = wordListName(ReadStreamString(stream_));
    std::string alphabet = ReadStreamString(stream_);
    if (keepSettings_)
        return;
    grid_.Words.FillSettings = std::move(fill);
    grid_.Words.DefaultListName = std::move(defaultList);
    grid_.Alphabet = std::move(alphabet);
    // Needs the alphabet, so it follows that assignment. For a coded puzzle the stored code
    // replaces this one when the squares are read.
    grid_.MakeRandomCode();
}

void GridSectionReader::readFonts()
{
    TFont letterFont = grid_.GetLetterFont();
    TFont clueFont = grid_.ClueSettings.ClueFont;
    readFont(stream_, letterFont);
    readFont(stream_, clueFont);
    // Even with kept settings the character sets are taken from the file, because the byte strings
    // that follow are decoded with the clue font's character set.
    if (keepSettings_) {
        TFont kept = grid_.GetLetterFont();
        kept.Charset = letterFont.Charset;
        grid_.SetLetterFont(kept);
        grid_.ClueSettings.ClueFont.Charset = clueFont.Charset;
    } else {
        grid_.SetLetterFont(letterFont);
        grid_.ClueSettings.ClueFont = clueFont;
    }
    // The numbers take the letter colour for now; a number-colour record read later overrides it.
    grid_.Display.NumberColour = grid_.GetLetterFont().Color;
}

void GridSectionReader::readWordLists()
{
    const bool useDefault = readFlag(stream_);
    // With the flag set, no list of names follows in the stream, so nothing more may be read.
    const std::vector<std::string> names =
        useDefault ? std::vector<std::string>() : ReadStreamStringList(stream_);
    if (keepSettings_)
        return;
    grid_.Words.UseDefaultLists = useDefault;
    if (useDefault)
        return;
    // Stored names are matched against the lists that are open now, and names without a match are
    // dropped.
    const std::vector<TWordListEntry> open = grid_.Main().OpenWordLists();
    grid_.Words.WordLists.clear();
    for (const std::string &stored : names) {
        const std::string name = stored.substr(0, MaxWordListNameLength);
        const auto found = std::find_if(open.begin(), open.end(),
                                        [&](const TWordListEntry &e) { return e.Name == name; });
        if (found != open.end())
            grid_.Words.WordLists.push_back(*found);
    }
    // If no stored name matches, the first open list stands in. With no open list the selection
    // stays empty.
    if (grid_.Words.WordLists.empty() && !open.empty())
        grid_.Words.WordLists.push_back(open.front());
}

void GridSectionReader::readClueProperties()
{
    // Starts from the grid's current values, so a property that is not read here keeps its
    // setting.
    TCluePropRec props = grid_.ClueSettings.ClueProps;
    props.NumberGap = stream_.ReadInt32();
    props.ClueGap = stream_.ReadInt32();
    props.BoldNumbers = readFlag(stream_);
    props.NumberAlign = stream_.ReadUInt8();
    props.NumberPeriod = readFlag(stream_);
    props.HeadingStyle = stream_.ReadUInt8();
    props.HeadingCentred = readFlag(stream_);
    props.ShowLengths = stream_.ReadUInt8();
    props.AcrossHeading = ReadStreamString(stream_);
    props.DownHeading = ReadStreamString(stream_);
    props.ClueOrder = readEnum(stream_, coRandom);
    // The seed is in the stream just for the random order. Reading it in another case would shift
    // everything after it by 4 bytes.
    if (props.ClueOrder == coRandom)
        grid_.ClueSettings.RandomSeed = stream_.ReadUInt32();
    // The numbering scheme and the random seed are taken from the file even with kept settings,
    // and so is the clue order below.
    grid_.Numbering.Scheme = readEnum(stream_, nsNone);
    props.AcrossLetter = static_cast<char>(stream_.ReadUInt8());
    props.DownLetter = static_cast<char>(stream_.ReadUInt8());
    props.LinkText = ReadStreamString(stream_);
    if (keepSettings_)
        grid_.ClueSettings.ClueProps.ClueOrder = props.ClueOrder;
    else
        grid_.ClueSettings.ClueProps = std::move(props);
}

void GridSectionReader::readClueDatabase()
{
    const std::string stored = ReadStreamString(stream_);
    std::string fillIn = ReadStreamString(stream_);
    // Both strings have been consumed by now, so returning leaves the stream at the next part.
    if (keepSettings_)
        return;
    grid_.ClueSettings.FillInText = std::move(fillIn);
    const std::string path = ClueDatabasePathFor(stored, services_.ClueDatabaseFolder());
    // The new database is opened before the old one is released, so if opening throws, the grid
    // still holds its old one. An empty path leaves the grid without a database.
    TClueDatabase *database =
        path.empty() ? nullptr : services_.OpenClueDatabase(path, TDatabaseOpening::Quiet);
    grid_.Main().ReleaseClueDatabase(grid_.ClueDatabase);
    grid_.ClueDatabase = database;
}

void GridSectionReader::readVersionBlock()
{
    if (oldLayout_) {
        // The old block begins with its length in bytes, so it can be passed over as if it were
        // one string. Otherwise readLegacyBlock reads that same length and goes on inside the
        // block.
        if (keepSettings_)
            ReadStreamString(stream_);
        else
            readLegacyBlock();
        return;
    }
    std::vector<std::string> headers = ReadStreamStringList(stream_);
    // Bit 0 is the lock and bit 1 the Italian blocks, so a stored 3 sets both.
    const int32_t lock = stream_.ReadInt32();
    if (!keepSettings_) {
        grid_.PageHeaders = std::move(headers);
        grid_.Locked = (lock & 1) != 0;
        grid_.ItalianBlocks = (lock & 2) != 0;
    }
    readTaggedRecords();
}

// Each length of the legacy block may end it early: a length of 0 leaves the rest out.
void GridSectionReader::readLegacyBlock()
{
    if (stream_.ReadInt32() == 0)
        return;
    grid_.PageHeaders = ReadStreamStringList(stream_);
    if (stream_.ReadInt32() == 0)
        return;
    const int32_t count = stream_.ReadInt32();
    // A colour takes 4 bytes, so 40 remaining bytes allow at most 10. The test keeps a damaged
    // count from growing the list without end.
    if (count < 0 || count > stream_.Remaining() / 4)
        throw EStreamError("The block colours of the file are damaged");
    for (int32_t i = 0; i < count; ++i)
        blockColours_.push_back(stream_.ReadInt32());
    if (stream_.ReadInt32() == 0)
        return;
    const int32_t lock = stream_.ReadInt32();
    grid_.Locked = (lock & 1) != 0;
    grid_.ItalianBlocks = (lock & 2) != 0;
    // The last number and string are read and dropped, to bring the stream to the end of the
    // block.
    stream_.ReadInt32();
    ReadStreamString(stream_);
}

void GridSectionReader::readTaggedRecords()
{
    // These records may be absent, and a record for full dividers can just switch them on. Without
    // the reset, the values of an earlier puzzle would remain.
    if (!keepSettings_) {
        grid_.Display.FullClueDividers = false;
        grid_.Display.ClueSquareLines = 5;
    }
    const int32_t count = stream_.ReadInt32();
    // A record has at least a 4-byte tag and a 4-byte length, so 100 remaining bytes allow at most
    // 12 records.
    if (count < 0 || count > stream_.Remaining() / MinTaggedRecordBytes)
        throw EStreamError("The tagged records of the file are damaged");
    for (int32_t i = 0; i < count; ++i) {
        const int32_t tag = stream_.ReadInt32();
        // The value is read whole before its tag is looked at, so an unknown tag is skipped
        // without losing the position.
        readTaggedRecord(tag, ReadStreamString(stream_));
    }
    // Waits until all records are read, since the kind of puzzle may come from any of them.
    if (!keepSettings_ && (grid_.IsWordSearch() || grid_.IsSudoku()))
        services_.HideClueMenu();
}

// Sorts a record by its tag: messages, titles and the kind of puzzle are handled in every mode,
// records tied to the squares just when squares are read, and what is left goes to the settings
// unless the grid keeps its own.
void GridSectionReader::readTaggedRecord(int32_t tag, const std::string &value)
{
    // A text in this range ends the reading and is shown as the error, while the information texts
    // below are collected and reading continues. Both are decoded with the clue font's character
    // set, which readFonts has set by now.
    if (tag >= gtFirstErrorText && tag <= gtLastErrorText)
        throw ECaptionedError(WideToUtf8(AnsiToWide(value, grid_.ClueSettings.ClueFont.Charset)),
                              FileMessageCaption);
    if (tag >= gtFirstInfoText && tag <= gtLastInfoText) {
        report_.Add({WideToUtf8(AnsiToWide(value, grid_.ClueSettings.ClueFont.Charset)),
                     FileMessageCaption, MB_OK | MB_ICONINFORMATION});
        return;
    }
    std::u16string *title = nullptr;
    switch (tag) {
    case gtCustomMetadata:
        // Existing custom metadata is replaced with kept settings or when it holds nothing but
        // blanks. Otherwise the grid's own lines stay.
        if (keepSettings_ || !hasText(grid_.Info.CustomMetadata))
            grid_.Info.CustomMetadata = SplitLines(utf8Text(value));
        return;
    case gtTitle:
        titlesInTags_ = true;
        title = &grid_.Info.Title;
        break;
    case gtAuthor:
        title = &grid_.Info.Author;
        break;
    case gtCopyright:
        title = &grid_.Info.Copyright;
        break;
    case gtDescription:
        title = &grid_.Info.Description;
        break;
    case gtKind: {
        const uint8_t kind = ReadCharValue(value);
        // Checked before the cast, so that Kind does not receive a value outside its enum.
        if (kind > pkWordSearch)
            throw EStreamError("The file holds an unknown kind of puzzle");
        grid_.Kind = static_cast<TPuzzleKind>(kind);
        return;
    }
    default:
        break;
    }
    if (title) {
        // With kept settings the file's text replaces the grid's, otherwise it fills a field that
        // is still empty.
        if (keepSettings_ || title->empty())
            *title = utf8Text(value);
        return;
    }
    // When squares are not read, these tags fall through to readSettingRecord, which ignores them.
    if (readSquares_) {
        switch (tag) {
        case gtKeyWords:
            grid_.LoadKeyWords(value);
            return;
        case gtInstructions:
            grid_.Info.Instructions = utf8Text(value);
            return;
        case gtLinkTexts:
            linkTexts_ = value;
            hasLinkTexts_ = true;
            return;
        case gtClueLabels:
            clueLabels_ = value;
            hasClueLabels_ = true;
            return;
        case gtPuzFileForm: {
            const uint8_t form = ReadCharValue(value);
            // A stored 1 sets the first flag, 2 the second and 3 both.
            grid_.PuzFileForm = {(form & PuzFormUtf8) != 0, (form & PuzFormDiagramless) != 0};
            return;
        }
        default:
            break;
        }
    }
    if (!keepSettings_)
        readSettingRecord(tag, value);
}

void GridSectionReader::readSettingRecord(int32_t tag, const std::string &value)
{
    // Records are applied in file order, so a later one overrides an earlier one that sets the
    // same value. Unknown tags are ignored, which lets files with newer records open.
    switch (tag) {
    case gtItalianMargin:
        grid_.Display.ItalianMarginPct = ReadCharValue(value);
        break;
    case gtStyleCheck: {
        const uint8_t check = ReadCharValue(value);
        if (check > scTwoLetter)
            throw EStreamError("Unknown grid style check");
        grid_.StyleCheck = static_cast<TStyleCheck>(check);
        break;
    }
    case gtNumberColour:
        grid_.Display.NumberColour = decimalValue(value);
        break;
    case gtFullClueDividers:
        // The presence of the record switches the setting on, whatever its value holds. Clue
        // squares in the solution and one-letter words work the same way.
        grid_.Display.FullClueDividers = true;
        break;
    case gtClueSquareLines:
        grid_.Display.ClueSquareLines = ReadCharValue(value);
        // The byte can be 1 to 255. Zero is refused, since a clue square needs at least one line.
        if (grid_.Display.ClueSquareLines == 0)
            throw EStreamError("Clue squares of the file have no lines");
        break;
    case gtHintLetters:
        grid_.Code.HintLetters = value;
        break;
    case gtTemplateName: {
        grid_.TemplateName = value;
        // The template's name can decide the kind of puzzle, in any mixture of cases, and word
        // search is looked for first. A kind record that comes later replaces this choice.
        const std::string upper = upperAscii(value);
        if (upper.find("WORD SEARCH") != std::string::npos)
            grid_.Kind = pkWordSearch;
        else if (upper.find("SUDOKU") != std::string::npos)
            grid_.Kind = pkSudoku;
        break;
    }
    case gtNoInternalLines:
        grid_.Display.NoInternalLines = ReadCharValue(value) != 0;
        break;
    case gtKeyWordMode:
        grid_.KeyWordMode = ReadCharValue(value) != 0;
        break;
    case gtKeyWordsInPuzzle:
        grid_.Display.KeyWordsInPuzzle = ReadCharValue(value) != 0;
        break;
    case gtKeyWordsInSolution:
        grid_.Display.KeyWordsInSolution = ReadCharValue(value) != 0;
        break;
    case gtKeyWordColour:
        grid_.Display.KeyWordColour = decimalValue(value);
        break;
    case gtMetadata:
        grid_.Info.Metadata = SplitLines(utf8Text(value));
        titlesInUtf8_ = true;
        break;
    case gtHiddenWordText:
        grid_.HiddenWordText = value;
        break;
    case gtHiddenWordLetters:
        grid_.HiddenWordLetters = value;
        break;
    case gtClueSquaresInSolution:
        grid_.Display.ClueSquaresInSolution = true;
        break;
    case gtCustomArrows:
        grid_.Arrows.CustomArrows = ReadCharValue(value) != 0;
        break;
    case gtArrowFields: {
        // One flag, 3 unused bytes, seven 4-byte numbers and another flag make 33 bytes. The last
        // 7 of the 40 are not read.
        if (value.size() != ArrowFieldBytes)
            throw EStreamError("The arrow settings of the file are damaged");
        TMemoryStream fields(value);
        grid_.Arrows.CustomArrows = fields.ReadUInt8() != 0;
        fields.ReadBytes(3);
        for (int *field : {&grid_.Arrows.ArrowHeadLength, &grid_.Arrows.ArrowHeadWidth,
                           &grid_.Arrows.ArrowStraightStart, &grid_.Arrows.ArrowLineWidth,
                           &grid_.Arrows.ArrowBendStart, &grid_.Arrows.ArrowBendEnd,
                           &grid_.Arrows.ArrowBendSideOffset})
            *field = readPercent(fields, -MaxSquarePercent);
        grid_.Arrows.ArrowsForContinued = fields.ReadUInt8() != 0;
        break;
    }
    case gtWordSearchLines:
        grid_.Display.WordSearchLines = ReadCharValue(value);
        break;
    case gtOneLetterWords:
        grid_.Words.MinWordLength = 1;
        break;
    default:
        break;
    }
}

void GridSectionReader::readTitles()
{
    for (std::u16string *field :
         {&grid_.Info.Title, &grid_.Info.Author, &grid_.Info.Copyright, &grid_.Info.Description}) {
        // All four strings are read in every case, even where the field is then left alone,
        // because the squares follow them directly.
        const std::string bytes = ReadStreamString(stream_);
        // Reading without squares fills empty fields and leaves filled ones as they are.
        if (titlesInTags_ || (!readSquares_ && !field->empty()))
            continue;
        bool ok = false;
        // Where UTF-8 is not expected, or the bytes fail to decode as such, ok stays false and the
        // clue font's character set is used instead.
        std::u16string text = titlesInUtf8_ ? FromUtf8Units(bytes, ok) : std::u16string();
        *field = ok ? std::move(text) : AnsiToWide(bytes, grid_.ClueSettings.ClueFont.Charset);
    }
}

void GridSectionReader::readSquaresAndPictures()
{
    grid_.SetRtfFontList(ReadStreamStringList(stream_));
    std::string storedCode;
    if (grid_.IsCoded()) {
        const std::string field = stream_.ReadBytes(CodeFieldBytes);
        // The first byte is the length and the letters follow: a first byte of 26 takes the next
        // 26 of the 256 bytes. The cast keeps lengths above 127 from turning negative.
        storedCode = field.substr(1, static_cast<uint8_t>(field[0]));
        grid_.Code.CodeOrder = storedCode;
    }
    for (int i = 0; i < grid_.SquareCount(); ++i)
        readSquare(i);
    grid_.CheckLinks();
    afterSquares();
    // The stored code is kept in a local for this comparison. A puzzle that is not coded gets
    // false.
    grid_.Code.SequentialCode = grid_.IsCoded() && storedCode == grid_.CodeLetterOrder();
    readPictures();
    if (hasLinkTexts_)
        grid_.LoadLinkEntryTexts(linkTexts_);
    if (hasClueLabels_)
        grid_.LoadClueLabels(clueLabels_);
}

// The square object must be of the class its stored type asks for before its record is read
// into it, so the type is looked at first.
void GridSectionReader::readSquare(int index)
{
    const int64_t start = stream_.Position();
    stream_.RequireRemaining(4);
    // The type is the fourth byte of the record. The stream goes back to the start afterwards, as
    // LoadFromStream reads the record from its first byte.
    stream_.Seek(start + 3);
    const bool clueSquare = stream_.ReadUInt8() == stClue;
    stream_.Seek(start);
    TSquare *square = &grid_.SquareAtIndex(index);
    // From here on the square is the one returned by the conversion, and the earlier pointer must
    // not be used.
    if (clueSquare && square->SquareType != stClue)
        square = &grid_.ConvertToClueSquare(*square);
    else if (!clueSquare && square->SquareType == stClue)
        square = &grid_.ConvertToPlainSquare(static_cast<TClueSquare &>(*square));
    square->LoadFromStream(stream_, grid_.FileVersion);
    // Each formatted square takes the next colour of the legacy block, so squares must be read in
    // index order. Once the colours run out, the remaining squares get none.
    if (oldLayout_ && (square->Flags & sfFormatted) != 0 && !blockColours_.empty()) {
        square->SetBlockColor(blockColours_.front());
        blockColours_.erase(blockColours_.begin());
    }
    // A clue square has a second record right after the common one. The cast is valid because the
    // conversion above has ensured the class.
    if (clueSquare)
        static_cast<TClueSquare *>(square)->LoadFromStream(stream_, false);
}

void GridSectionReader::afterSquares()
{
    for (int i = 0; i < grid_.SquareCount(); ++i) {
        TSquare &square = grid_.SquareAtIndex(i);
        if (blankAnswers_ && square.IsLetterSquare()) {
            square.Letter = UnfilledLetterCode;
            square.EntryText.clear();
        }
        for (const TWordDirection d : {wdAcross, wdDown}) {
            TClue *clue = square.Clue(d);
            if (!clue)
                continue;
            if (blankAnswers_)
                clue->Citation.clear();
            clue->Answer = grid_.GetWord(square.Position(), d, false);
        }
    }
    // Key words were loaded before the squares, so the letters for their display texts can be
    // worked out just now.
    for (const auto &keyWord : grid_.KeyWords)
        if (!keyWord->DisplayText.empty())
            keyWord->DisplayLetters = grid_.GetKeyWordText(*keyWord, true);
}

void GridSectionReader::readPictures()
{
    const int32_t count = stream_.ReadInt32();
    // With 100 bytes remaining, at most 2 pictures of 38 bytes or more can follow.
    if (count < 0 || count > stream_.Remaining() / MinPictureRecordBytes)
        throw EStreamError("The pictures of the file are damaged");
    for (int32_t i = 0; i < count; ++i) {
        auto picture = std::make_unique<TPasteImage>();
        picture->LoadFromStream(stream_);
        // Tested before the picture joins the grid, so a rejected one is freed by its unique_ptr
        // and not counted as an arrow.
        if (!picture->FitsGrid(grid_.Width(), grid_.Height()))
            throw EStreamError("A picture of the file lies outside the grid");
        if (picture->ArrowKind != 0)
            ++grid_.ArrowCount;
        grid_.Pictures.push_back(std::move(picture));
    }
}

void GridSectionReader::applyScreenSettings()
{
    // Roman labels are used up to 16 columns or rows; a 17th turns that side to numbers.
    if (grid_.Numbering.ColumnLabels == slRoman && grid_.Width() > MaxRomanLabels)
        grid_.Numbering.ColumnLabels = slNumbers;
    if (grid_.Numbering.RowLabels == slRoman && grid_.Height() > MaxRomanLabels)
        grid_.Numbering.RowLabels = slNumbers;
    // Stored sizes and zooms may be anything positive: the product is taken in floating point,
    // exact for every size that fits the screen, and kept to what the screen can show.
    const double pixels = std::floor(static_cast<double>(services_.ScreenPixelsPerInch()) *
                                     grid_.Layout.PuzzleSquareSize * grid_.Layout.Zoom / 254000);
    // At 96 pixels per inch, a size of 700 and a zoom of 100 give 26.4, so 26 pixels. Clamping
    // before the cast keeps the value within what an int can hold, and the minimum of 1 prevents
    // squares without size.
    grid_.Layout.SquareSize = static_cast<int>(std::clamp(pixels, 1.0, double{MaxSquarePixels}));
    // The zoom and the margin come after the square size has been set, since the margin is taken
    // from it.
    grid_.Host().ApplyZoom();
    if (grid_.Numbering.NumberSides)
        services_.SetGridMargin(grid_.Layout.SquareSize);
    grid_.CursorToFirstOpenSquare();
}

} // namespace

TReadReport TGrid::LoadFromStream(TStream &stream, bool readSquares, bool keepSettings,
                                  bool blankAnswers)
{
    // The grid must already have its width, height and FileVersion. Damage is reported by an
    // exception, and values read before it stay in the grid.
    return GridSectionReader(*this, stream, readSquares, keepSettings, blankAnswers).Read();
}
