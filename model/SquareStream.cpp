// The square record and the clue-square block of the native grid section.
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/GridSectionParts.h"
#include "model/StringListStream.h"

#include <algorithm>

namespace {

// Writes and reads the record of one square, and separately the arrows and lines of a clue square.
// A record starts with flags, packed marks and fixed bytes; the flags then tell whether
// formatting, an across clue and a down clue follow, in that order. Versions other than
// OldFileVersion end with a counted list of tagged extras. Saving and loading must keep the same
// order, since only the extras carry tags. Loading first restores the defaults, so parts left out
// of a record come back as defaults, and it keeps the grid's ArrowCount in step with the flags.
constexpr int OldFileVersion = OldGridFileVersion;
constexpr int32_t MaxSquareExtras = 1000;
constexpr int32_t MinExtraRecordSize = 8; // tag and string length
// An arrow's start moves by a quarter of the square per step: four steps reach the next square.
constexpr int32_t MaxArrowOffset = 4;

// These numbers are stored in files, so an existing one must keep its meaning; a new extra needs a
// new number.
enum SquareExtraTag : int32_t
{
    xtEntryText = 1,
    xtCircle = 2,
    xtCornerText = 3,
    xtNumberText = 4,
    xtClueLineCount = 5,
    xtPicture = 6,
    xtPictureRebus = 7,
};

enum PackedMark : uint8_t
{
    pmFormatInSolution = 1,
    pmBlankInPuzzle = 2,
    pmNoClueBoth = 4,
    pmSolutionOnly = 8,
    pmNoClueAcross = 16,
    pmNoClueDown = 32,
    pmFixedNumber = 64,
};

uint8_t packMarks(const TSquare &s)
{
    uint8_t marks = 0;
    if (s.FormatInSolution != 0)
        marks |= pmFormatInSolution;
    if (s.BlankInPuzzle != 0)
        marks |= pmBlankInPuzzle;
    // Bits 4, 16 and 32 overlap on purpose of the layout: NoClue = 3 sets all three, 52 in total,
    // while NoClue = 1 sets only 16.
    if ((s.NoClue & 3) == 3)
        marks |= pmNoClueBoth;
    if (s.SolutionOnly != 0)
        marks |= pmSolutionOnly;
    if ((s.NoClue & 1) != 0)
        marks |= pmNoClueAcross;
    if ((s.NoClue & 2) != 0)
        marks |= pmNoClueDown;
    if (s.FixedNumber != 0)
        marks |= pmFixedNumber;
    return marks;
}

void unpackMarks(uint8_t marks, TSquare &s)
{
    s.FormatInSolution = (marks & pmFormatInSolution) != 0;
    s.BlankInPuzzle = (marks & pmBlankInPuzzle) != 0;
    s.SolutionOnly = (marks & pmSolutionOnly) != 0;
    s.FixedNumber = (marks & pmFixedNumber) != 0;
    // Accepts either form: the bit for both directions alone gives 3, and so do the two single
    // bits together.
    s.NoClue = ((marks & pmNoClueAcross) != 0 ? 1 : 0) | ((marks & pmNoClueDown) != 0 ? 2 : 0) |
               ((marks & pmNoClueBoth) != 0 ? 3 : 0);
}

void writeFormatting(TStream &stream, const TSquare &s, int fileVersion)
{
    stream.WriteUInt8(s.Italic);
    stream.WriteUInt8(s.Bold);
    // Both layouts take 14 bytes, but the old one has a zero byte before the colours and only
    // three bytes of block colour.
    if (fileVersion == OldFileVersion) {
        stream.WriteUInt8(0);
        stream.WriteInt32(s.BackColor);
        stream.WriteInt32(s.LetterColor);
        // Lowest byte first: a block colour of 0x123456 is written as 56, 34, 12.
        for (int shift = 0; shift < 24; shift += 8)
            stream.WriteUInt8(static_cast<uint8_t>(static_cast<uint32_t>(s.BlockColor) >> shift));
        return;
    }
    stream.WriteInt32(s.BackColor);
    stream.WriteInt32(s.LetterColor);
    stream.WriteInt32(s.BlockColor);
}

// The old layout's block colour bytes are dropped: its block colours come from the legacy block.
void readFormatting(TStream &stream, TSquare &s, int fileVersion)
{
    s.Italic = stream.ReadUInt8();
    s.Bold = stream.ReadUInt8();
    if (fileVersion == OldFileVersion) {
        // The bytes that are not used must still be read, or the following fields would start at
        // the wrong place.
        stream.ReadUInt8();
        s.BackColor = stream.ReadInt32();
        s.LetterColor = stream.ReadInt32();
        stream.ReadBytes(3);
        return;
    }
    s.BackColor = stream.ReadInt32();
    s.LetterColor = stream.ReadInt32();
    s.BlockColor = stream.ReadInt32();
}

// The picture goes through memory because an extra is stored as a string, whose length stands
// before its data.
std::string pictureBytes(const TGridImage &picture)
{
    TMemoryStream stream;
    picture.SaveToStream(stream);
    return stream.Data();
}

// Only values that differ from the defaults in resetStoredProperties are written. They are
// collected first because their number precedes them.
void writeExtras(TStream &stream, const TSquare &s)
{
    std::vector<std::pair<int32_t, std::string>> extras;
    if (!s.EntryText.empty())
        extras.emplace_back(xtEntryText, s.EntryText);
    if (s.Circle != 0)
        extras.emplace_back(xtCircle, CharValue(s.Circle));
    if (!s.CornerText.empty())
        extras.emplace_back(xtCornerText, s.CornerText);
    if (!s.NumberText.empty())
        extras.emplace_back(xtNumberText, s.NumberText);
    // Five lines is what loading assumes without this extra, so the two places must use the same
    // number.
    if (s.SquareType == stClue && s.ClueLineCount != 5)
        extras.emplace_back(xtClueLineCount, CharValue(s.ClueLineCount));
    if (s.Picture)
        extras.emplace_back(xtPicture, pictureBytes(*s.Picture));
    if (s.PictureRebus != 0)
        extras.emplace_back(xtPictureRebus, CharValue(1));
    stream.WriteInt32(static_cast<int32_t>(extras.size()));
    for (const auto &[tag, value] : extras) {
        stream.WriteInt32(tag);
        WriteStreamString(stream, value);
    }
}

void readExtra(TSquare &s, int32_t tag, const std::string &value)
{
    switch (tag) {
    case xtEntryText:
        s.EntryText = value;
        break;
    case xtCircle:
        s.Circle = ReadCharValue(value);
        break;
    case xtCornerText:
        s.CornerText = value;
        break;
    case xtNumberText:
        s.NumberText = value;
        break;
    case xtClueLineCount:
        // Clue-square lines divide the square's height: none at all is a damaged value.
        s.ClueLineCount = ReadCharValue(value);
        if (s.ClueLineCount == 0)
            throw EStreamError("A clue square of the file has no lines");
        break;
    // The image is loaded completely before the square takes it over; if loading throws, the new
    // image is freed and s.Picture is not touched.
    case xtPicture: {
        TMemoryStream stream(value);
        auto picture = std::make_unique<TGridImage>();
        picture->LoadFromStream(stream);
        s.Picture = std::move(picture);
        break;
    }
    // The presence of the tag is enough; its value is not looked at.
    case xtPictureRebus:
        s.PictureRebus = 1;
        break;
    // An unknown tag is passed over. Its value has already been read by readExtras, so the next
    // extra starts at the right place.
    default:
        break;
    }
}

void readExtras(TStream &stream, TSquare &s)
{
    const int32_t count = stream.ReadInt32();
    if (count < 0 || count > MaxSquareExtras)
        throw EStreamError("A square record of the file is damaged");
    // Even empty extras need 8 bytes each, so a count of 3 asks for at least 24. A false count
    // fails here, before the loop.
    stream.RequireRemaining(static_cast<int64_t>(count) * MinExtraRecordSize);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t tag = stream.ReadInt32();
        // If a tag occurs twice, the later value replaces the earlier one.
        readExtra(s, tag, ReadStreamString(stream));
    }
}

std::unique_ptr<TClue> readClue(TStream &stream, int fileVersion)
{
    auto clue = std::make_unique<TClue>();
    clue->LoadFromStream(stream, fileVersion);
    return clue;
}

// Puts back every property the record holds, so that nothing of an earlier state survives.
void resetStoredProperties(TSquare &s)
{
    s.Italic = 0;
    s.Bold = 0;
    s.BackColor = clNone;
    s.LetterColor = clDefault;
    s.BlockColor = clDefault;
    s.EntryText.clear();
    s.Circle = 0;
    s.CornerText.clear();
    s.NumberText.clear();
    s.PictureRebus = 0;
    s.Picture.reset();
    // A square without the extra has the usual number of clue lines.
    s.ClueLineCount = 5;
    s.AcrossClue.reset();
    s.DownClue.reset();
}

// Gives 0, 1 or 2, the number of arrows these flags add to the grid's count.
int continueMarks(uint8_t flags)
{
    return ((flags & sfContinuesAcross) != 0 ? 1 : 0) + ((flags & sfContinuesDown) != 0 ? 1 : 0);
}

} // namespace

void TSquare::SaveToStream(TStream &stream, int fileVersion)
{
    // The two clue flags are worked out afresh from the clues that exist, because loading reads a
    // clue only where its flag is set.
    Flags = static_cast<uint8_t>(Flags & ~(sfAcrossClue | sfDownClue));
    if (AcrossClue)
        Flags |= sfAcrossClue;
    if (DownClue)
        Flags |= sfDownClue;
    stream.WriteUInt8(Flags);
    stream.WriteUInt8(packMarks(*this));
    stream.WriteUInt8(static_cast<uint8_t>(Letter));
    stream.WriteUInt8(SquareType);
    stream.WriteUInt8(LeftBar);
    stream.WriteUInt8(TopBar);
    stream.WriteUInt8(WordStarts);
    // Without this flag the colours, bold and italic are not stored, and loading gives the
    // defaults.
    if ((Flags & sfFormatted) != 0)
        writeFormatting(stream, *this, fileVersion);
    if (AcrossClue)
        AcrossClue->SaveToStream(stream, fileVersion);
    if (DownClue)
        DownClue->SaveToStream(stream, fileVersion);
    if (fileVersion != OldFileVersion)
        writeExtras(stream, *this);
}

void TSquare::LoadFromStream(TStream &stream, int fileVersion)
{
    resetStoredProperties(*this);
    // Taken before Flags is overwritten. Going from one mark to two adds 2 - 1 = 1 to ArrowCount,
    // so loading the same square again does not count its arrows twice.
    const int oldMarks = continueMarks(Flags);
    const uint8_t flags = stream.ReadUInt8();
    // The grid counts every continue-word mark as an arrow, the destructor takes them out again.
    Flags = flags;
    // Flags and the count change together, with no read between them, so a later exception still
    // leaves them matching.
    grid_->ArrowCount += continueMarks(flags) - oldMarks;
    unpackMarks(stream.ReadUInt8(), *this);
    Letter = static_cast<char>(stream.ReadUInt8());
    const uint8_t type = stream.ReadUInt8();
    // A record may change the type, but not into or out of a clue square.
    if (type > stCovered || (type == stClue) != (SquareType == stClue))
        throw EStreamError("A square record of the file has an unknown square type");
    SquareType = static_cast<TSquareType>(type);
    LeftBar = stream.ReadUInt8();
    TopBar = stream.ReadUInt8();
    WordStarts = stream.ReadUInt8();
    if ((flags & sfFormatted) != 0)
        readFormatting(stream, *this, fileVersion);
    if ((flags & sfAcrossClue) != 0)
        AcrossClue = readClue(stream, fileVersion);
    if ((flags & sfDownClue) != 0)
        DownClue = readClue(stream, fileVersion);
    if (fileVersion != OldFileVersion)
        readExtras(stream, *this);
}

// With shapeOnly the block ends after the arrows and offsets. Loading has to be given the same
// value, since the block does not record it.
void TClueSquare::SaveToStream(TStream &stream, bool shapeOnly) const
{
    stream.WriteUInt16(Arrows);
    stream.WriteInt32(RightArrowOffset);
    stream.WriteInt32(LeftArrowOffset);
    if (shapeOnly)
        return;
    stream.WriteInt32(static_cast<int32_t>(ClueLines.size()));
    for (const std::string &line : ClueLines)
        WriteStreamString(stream, line);
}

void TClueSquare::LoadFromStream(TStream &stream, bool shapeOnly)
{
    const uint16_t arrows = stream.ReadUInt16();
    const int32_t right = stream.ReadInt32();
    const int32_t left = stream.ReadInt32();
    // A shape-only load keeps the present lines. Everything is read into locals first, so a read
    // that throws leaves the members as they were.
    std::vector<std::string> lines = shapeOnly ? ClueLines : ReadStreamStringList(stream);
    // Bit 0 and the bits above kind 12 name no arrow; offsets beyond the neighbouring square are
    // brought back to it, since they are multiplied by pixel sizes when drawn.
    Arrows = static_cast<uint16_t>(arrows & 0x1FFE);
    // An offset of 7 becomes 4 and one of -9 becomes -4.
    RightArrowOffset = std::clamp(right, -MaxArrowOffset, MaxArrowOffset);
    LeftArrowOffset = std::clamp(left, -MaxArrowOffset, MaxArrowOffset);
    ClueLines = std::move(lines);
}
