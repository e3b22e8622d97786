/*
 * Keeps grid shapes in library files, edits the list of them in memory and lays a chosen one on a
 * grid. Bytes come in through readLibraryData, which checks them and hands finished patterns to a
 * visitor: LoadFromData keeps those of the wanted size, ListSizes only their dimensions. The other
 * way round, patternOf turns a grid into a pattern and writePattern turns a pattern into bytes.
 * The cells and the clue-square blocks of a pattern run in the same order, which both saving and
 * laying depend on. Operations on files load the whole library first, change it and save it last.
 */
#include "model/GridLibrary.h"

#include "common/Exceptions.h"
#include "common/LocaleCompare.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/UndoGroup.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace {

constexpr int MaxPatternSide = MaxGridSide;
// Must equal the size of what TClueSquare::SaveToStream writes for a shape: checkCells multiplies
// by it and layCell skips by it.
constexpr size_t ClueBlockBytes = 10;
// Name length, width, height and one cell.
constexpr int64_t MinPatternBytes = 5;

// Being noreturn, it can end the catch block of readLibraryData, which then needs no return value.
[[noreturn]] void invalidLibrary()
{
    throw EFileError("Invalid grid library");
}

bool fileExists(const std::string &fileName)
{
    // F_OK asks whether the file exists, not whether it may be read, so a library without read
    // permission does not pass for a missing one.
    return access(fileName.c_str(), F_OK) == 0;
}

size_t clueCellCount(const std::vector<uint8_t> &cells)
{
    return static_cast<size_t>(std::count_if(cells.begin(), cells.end(), [](uint8_t cell) {
        return (cell & TGridPatternRec::ClueBlockBit) != 0;
    }));
}

// A clue-square block belongs to a clue square, and the data hold exactly one per such cell.
void checkCells(const TGridPatternRec &pattern)
{
    // The five type bits can hold values up to 31, so those above stClue have to be refused here,
    // before layCell meets them.
    for (const uint8_t cell : pattern.Cells) {
        const uint8_t type = cell & TGridPatternRec::TypeMask;
        if (type > stClue || ((cell & TGridPatternRec::ClueBlockBit) != 0 && type != stClue))
            invalidLibrary();
    }
    // Three marked cells need exactly 30 bytes. In a library without clue-square data the string
    // is empty, so there a single marked cell makes the file invalid.
    if (pattern.ClueSquareData.size() != ClueBlockBytes * clueCellCount(pattern.Cells))
        invalidLibrary();
}

// Reads the fields in the order in which writePattern writes them; a change to one needs the same
// change in the other. The name comes back through the parameter, since a pattern does not know
// its own name.
std::unique_ptr<TGridPatternRec> readPattern(TStream &stream, bool clueSquares, std::string &name)
{
    name = stream.ReadBytes(stream.ReadUInt16());
    auto pattern = std::make_unique<TGridPatternRec>();
    pattern->Width = stream.ReadUInt8();
    pattern->Height = stream.ReadUInt8();
    if (pattern->Width == 0 || pattern->Height == 0 || pattern->Width > MaxPatternSide ||
        pattern->Height > MaxPatternSide)
        invalidLibrary();
    const std::string cells = stream.ReadBytes(size_t{pattern->Width} * pattern->Height);
    pattern->Cells.assign(cells.begin(), cells.end());
    // Only a library with the clue-square signature has this length and data; reading them from
    // the plain kind would swallow the start of the next pattern.
    if (clueSquares)
        pattern->ClueSquareData = stream.ReadBytes(stream.ReadUInt32());
    checkCells(*pattern);
    return pattern;
}

// The two signatures differ in whether each pattern is followed by clue-square data, so the caller
// needs the one that was found.
uint32_t readHeader(TStream &stream)
{
    const uint32_t signature = stream.ReadUInt32();
    if (signature != TGridLibrary::Signature && signature != TGridLibrary::ClueSquareSignature)
        invalidLibrary();
    return signature;
}

/// Reads every pattern of a library's bytes and hands each to the visitor, which may keep it;
/// true for a library with clue-square data.
template <typename Visit> bool readLibraryData(const std::string &data, Visit visit)
{
    TMemoryStream stream(data);
    try {
        const bool clueSquares = readHeader(stream) == TGridLibrary::ClueSquareSignature;
        const uint32_t count = stream.ReadUInt32();
        // Refuses an impossible count before any pattern is read: with 20 bytes left there can be
        // at most 4 patterns, as each takes 2 bytes for the name length, 2 for the sides and at
        // least 1 cell.
        if (count > static_cast<uint64_t>(stream.Remaining() / MinPatternBytes))
            invalidLibrary();
        for (uint32_t i = 0; i < count; ++i) {
            std::string name;
            std::unique_ptr<TGridPatternRec> pattern = readPattern(stream, clueSquares, name);
            // Patterns are handed over as they are read, so a visitor may have kept some when a
            // later one proves damaged. LoadFromData clears the library for that case.
            visit(std::move(name), std::move(pattern));
        }
        return clueSquares;
    } catch (const EStreamError &) {
        // A stream error while reading is reported in the same way as a wrong signature, so
        // callers have one error to handle for damaged data.
        invalidLibrary();
    }
}

uint8_t cellOf(const TSquare &square)
{
    // A pattern has no place for pictures, so a square under one is kept as a void.
    uint8_t cell = square.SquareType == stCovered ? stVoid : square.SquareType;
    if (square.TopBar != 0)
        cell |= TGridPatternRec::TopBar;
    if (square.LeftBar != 0)
        cell |= TGridPatternRec::LeftBar;
    if (square.SquareType == stClue)
        cell |= TGridPatternRec::ClueBlockBit;
    return cell;
}

std::unique_ptr<TGridPatternRec> patternOf(const TGrid &grid)
{
    // The sides are checked before they are narrowed to a byte each.
    if (grid.Width() > MaxPatternSide || grid.Height() > MaxPatternSide)
        throw EQvError("Only grids of up to 50 x 50 squares can be kept in a grid library");
    auto pattern = std::make_unique<TGridPatternRec>();
    pattern->Width = static_cast<uint8_t>(grid.Width());
    pattern->Height = static_cast<uint8_t>(grid.Height());
    TMemoryStream data;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        pattern->Cells.push_back(cellOf(square));
        // Blocks are appended in cell order without any index; the mark in the cell byte is what
        // later tells which square a block belongs to.
        if (square.SquareType == stClue)
            static_cast<const TClueSquare &>(square).SaveToStream(data, true);
    }
    pattern->ClueSquareData = data.Data();
    return pattern;
}

void writePattern(TStream &stream, const std::string &name, const TGridPatternRec &pattern,
                  bool clueSquares)
{
    // Length and text are cut at the same 65535 bytes, so the stored length matches what follows
    // it.
    stream.WriteUInt16(static_cast<uint16_t>(std::min<size_t>(name.size(), UINT16_MAX)));
    stream.WriteBytes(name.substr(0, UINT16_MAX));
    stream.WriteUInt8(pattern.Width);
    stream.WriteUInt8(pattern.Height);
    stream.WriteBytes(std::string(pattern.Cells.begin(), pattern.Cells.end()));
    // In a clue-square library the length is written even when it is 0, because readPattern
    // expects it for each pattern there.
    if (clueSquares) {
        stream.WriteUInt32(static_cast<uint32_t>(pattern.ClueSquareData.size()));
        stream.WriteBytes(pattern.ClueSquareData);
    }
}

// Lays one cell on a grid that ApplyPattern has just cleared. The clue stream is shared by the
// calls for all squares, so each call must leave it just behind its own block.
void layCell(TGrid &grid, int index, uint8_t cell, TStream &clueData)
{
    TSquare *square = &grid.SquareAtIndex(index);
    const bool hasBlock = (cell & TGridPatternRec::ClueBlockBit) != 0;
    // A zero byte asks for no bar and no change of type. Covered squares belong to a picture and
    // stay as they are.
    if (cell == 0 || square->SquareType == stCovered) {
        // The block of a square that is passed over is read past, so later ones stay in line.
        if (hasBlock)
            clueData.Seek(clueData.Position() + ClueBlockBytes);
        return;
    }
    // A clue square is an object of another class, so the steps below can put a new object in the
    // square's place. The position stays valid and the square is looked up again from it.
    const TPoint p = square->Position();
    // Bars are toggled, not set, so this counts on the grid having been cleared: a bar already
    // there would be taken away.
    if ((cell & TGridPatternRec::TopBar) != 0)
        grid.ToggleTopBar(false, *square);
    if ((cell & TGridPatternRec::LeftBar) != 0)
        grid.ToggleLeftBar(false, *grid.SquareAt(p));
    square = grid.SquareAt(p);
    switch (cell & TGridPatternRec::TypeMask) {
    case stBlock:
        grid.SetLetter(' ', *square);
        break;
    case stVoid:
        grid.MakeVoid(*square);
        break;
    case stClue:
        grid.MakeClueSquare(*square);
        break;
    default:
        break;
    }
    square = grid.SquareAt(p);
    if (hasBlock && square->SquareType == stClue)
        static_cast<TClueSquare *>(square)->LoadFromStream(clueData, true);
}

} // namespace

bool TGridPatternRec::SameShape(const TGridPatternRec &other) const
{
    // The sides are compared as well as the cells, since 2 x 6 and 3 x 4 grids both have 12 cells.
    return Width == other.Width && Height == other.Height && Cells == other.Cells;
}

TGridLibrary::TGridLibrary(std::string fileName) : fileName_(std::move(fileName))
{
}

void TGridLibrary::Clear()
{
    patterns_.clear();
}

void TGridLibrary::LoadFromFile(int width, int height)
{
    // Cleared here too, so that the library is empty even when reading the file fails before
    // LoadFromData is reached.
    Clear();
    if (fileExists(fileName_))
        LoadFromData(readWhole(), width, height);
}

std::string TGridLibrary::readWhole() const
{
    return ReadBoundedFile(fileName_, MaxGridLibraryBytes,
                           "The grid library " + fileName_ + " is too large to be read");
}

void TGridLibrary::LoadFromData(const std::string &data, int width, int height)
{
    Clear();
    try {
        const bool clueSquares =
            readLibraryData(data, [&](std::string name, std::unique_ptr<TGridPatternRec> pattern) {
                // With a width of 0 the height is not looked at.
                if (width == 0 || (pattern->Width == width && pattern->Height == height))
                    insert(std::move(name), std::move(pattern));
            });
        // The flag is only raised here. Once set it outlasts Clear and later loads, and the
        // library is then saved in the clue-square format.
        HasClueSquares = HasClueSquares || clueSquares;
    } catch (...) {
        // Drops the patterns that were inserted before the damaged one was met.
        Clear();
        throw;
    }
}

std::vector<std::string> TGridLibrary::ListSizes() const
{
    std::set<std::string> sizes;
    if (!fileExists(fileName_))
        return {};
    const std::string data = readWhole();
    readLibraryData(data, [&](std::string, std::unique_ptr<TGridPatternRec> pattern) {
        char text[16];
        // Padding to two places makes the text order of the set the order of size: " 9x 9" comes
        // before "15x15", while "9x9" would come after it.
        std::snprintf(text, sizeof text, "%2ux%2u", unsigned{pattern->Width},
                      unsigned{pattern->Height});
        sizes.insert(text);
    });
    return {sizes.begin(), sizes.end()};
}

void TGridLibrary::SaveToFile() const
{
    TMemoryStream stream;
    // The signature and the last argument of writePattern must come from the same flag, or the
    // file could not be read back.
    stream.WriteUInt32(HasClueSquares ? ClueSquareSignature : Signature);
    stream.WriteUInt32(static_cast<uint32_t>(patterns_.size()));
    for (const auto &[name, pattern] : patterns_)
        writePattern(stream, name, *pattern, HasClueSquares);
    try {
        WriteFileSafely(fileName_, stream.Data());
    } catch (const std::system_error &error) {
        throw EFileError(error.what());
    }
}

bool TGridLibrary::HoldsShapeOf(const TGrid &grid) const
{
    return holdsShape(*patternOf(grid));
}

bool TGridLibrary::AddPattern(const std::string &name, const TGrid &grid, TShapeHeld held)
{
    std::unique_ptr<TGridPatternRec> pattern = patternOf(grid);
    if (held == TShapeHeld::Skip && holdsShape(*pattern))
        return false;
    // Without the flag SaveToFile would leave the arrows out. It is tested before the insertion,
    // which moves the pattern away.
    if (!pattern->ClueSquareData.empty())
        HasClueSquares = true;
    insert(name, std::move(pattern));
    return true;
}

void TGridLibrary::DeletePattern(const std::string &name, const TGridPatternRec &pattern)
{
    const int index = find(name, pattern);
    if (index >= 0)
        patterns_.erase(patterns_.begin() + index);
}

void TGridLibrary::RenamePattern(const std::string &oldName, const std::string &newName,
                                 const TGridPatternRec &pattern)
{
    const int index = find(oldName, pattern);
    if (index < 0)
        return;
    // Taken out and inserted again rather than renamed in place, because insert searches a sorted
    // list. The pattern is moved out first, as erasing destroys the entry.
    std::unique_ptr<TGridPatternRec> moved = std::move(patterns_[index].second);
    patterns_.erase(patterns_.begin() + index);
    insert(newName, std::move(moved));
}

// The library here may hold only the patterns of one size: the file's others must survive.
void TGridLibrary::DeleteFromFile(int index)
{
    // Copies, not references: DeletePattern below destroys the entry they are taken from.
    const std::string name = Name(index);
    const TGridPatternRec pattern = Pattern(index);
    // The index is valid only in this list, so the entry is found in the whole library by name and
    // shape.
    TGridLibrary whole(fileName_);
    whole.LoadFromFile(0, 0);
    whole.DeletePattern(name, pattern);
    whole.SaveToFile();
    DeletePattern(name, pattern);
}

int TGridLibrary::RenameInFile(int index, const std::string &newName)
{
    const std::string name = Name(index);
    const TGridPatternRec pattern = Pattern(index);
    TGridLibrary whole(fileName_);
    whole.LoadFromFile(0, 0);
    whole.RenamePattern(name, newName, pattern);
    whole.SaveToFile();
    // Reached only when the file has been saved; an error thrown earlier leaves this list
    // unchanged.
    RenamePattern(name, newName, pattern);
    return find(newName, pattern);
}

// A pattern with clue-square data makes this library keep such data, or saving would lose it.
void TGridLibrary::Merge(TGridLibrary &other, bool addDuplicates)
{
    if (&other == this)
        return;
    std::vector<TEntry> skipped;
    for (TEntry &entry : other.patterns_) {
        // Patterns taken over count at once: if the other library holds a new shape twice, the
        // first is moved here and the second stays behind.
        if (!addDuplicates && holdsShape(*entry.second)) {
            skipped.push_back(std::move(entry));
            continue;
        }
        if (!entry.second->ClueSquareData.empty())
            HasClueSquares = true;
        insert(std::move(entry.first), std::move(entry.second));
    }
    // The entries that were moved from hold null patterns by now, so the other list is replaced as
    // a whole.
    other.patterns_ = std::move(skipped);
}

void TGridLibrary::ApplyPattern(TGrid &grid, int index) const
{
    // The destructor asks for the redraw on each way out, the early return for a bare clearing
    // included.
    struct Redraw
    {
        TGrid &Grid;
        ~Redraw() { Grid.Host().InvalidateGrid(); }
    } redraw{grid};
    const TGridPatternRec *pattern = index < 0 ? nullptr : &Pattern(index);
    // Checked before the clearing, so a pattern of the wrong size leaves the grid's contents
    // alone.
    if (pattern && (pattern->Width != grid.Width() || pattern->Height != grid.Height()))
        throw EQvError("The grid pattern is of another size than the grid");
    // Clearing the grid and laying the pattern are one undo step.
    const TUndoGroup group(grid.History());
    grid.ClearParts(gpAll);
    if (!pattern)
        return;
    TMemoryStream clueData(pattern->ClueSquareData);
    for (int i = 0; i < grid.SquareCount(); ++i)
        layCell(grid, i, pattern->Cells[i], clueData);
    // Numbers are worked out once, when all bars and blocks are in place.
    grid.Renumber();
}

// Names that differ only in case sort together; a new name goes after its equals.
void TGridLibrary::insert(std::string name, std::unique_ptr<TGridPatternRec> pattern)
{
    // Adding "crown" to "Ark", "Crown", "Star" puts it between "Crown" and "Star".
    const auto at = std::upper_bound(
        patterns_.begin(), patterns_.end(), name,
        [](const std::string &n, const TEntry &e) { return LocaleCompareText(n, e.first) < 0; });
    patterns_.insert(at, {std::move(name), std::move(pattern)});
}

// Every entry whose name equals the name without regard to case is looked at, so that an exact
// name sorted after a differently cased one is still found.
int TGridLibrary::find(const std::string &name, const TGridPatternRec &pattern) const
{
    for (size_t i = 0; i < patterns_.size(); ++i)
        if (patterns_[i].first == name && patterns_[i].second->SameShape(pattern))
            return static_cast<int>(i);
    return -1;
}

bool TGridLibrary::holdsShape(const TGridPatternRec &pattern) const
{
    return std::any_of(patterns_.begin(), patterns_.end(),
                       [&](const TEntry &e) { return e.second->SameShape(pattern); });
}

std::string GridLibraryFileName(const std::string &folder, const std::string &name)
{
    // The explicit length 3 keeps the NUL in the set. A NUL inside a name would end it early in
    // calls that take a C string, and the ".glb" would be lost.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        throw EQvError("A grid library name cannot be empty or name a folder");
    return folder + "/" + name + ".glb";
}

std::string CreateGridLibraryFile(const std::string &folder, const std::string &name)
{
    const std::string fileName = GridLibraryFileName(folder, name);
    TMemoryStream empty;
    empty.WriteUInt32(TGridLibrary::Signature);
    // Signature and a count of 0 make the smallest file that LoadFromData accepts.
    empty.WriteUInt32(0);
    try {
        // Made whole or not at all: an empty file would take the name for good.
        CreateFileSafely(fileName, empty.Data(), 0644);
    } catch (const std::system_error &) {
        throw EFileError("The grid library " + fileName + " could not be created");
    }
    return fileName;
}

void MergeGridLibraryFiles(const std::string &target, const std::vector<std::string> &sources,
                           bool addDuplicates)
{
    TGridLibrary merged(target);
    merged.LoadFromFile(0, 0);
    for (const std::string &source : sources) {
        std::error_code error;
        // Compares the files themselves, not the spelling of their paths, so a link to the target
        // is recognised too. With the error code a missing file gives false instead of an
        // exception.
        if (std::filesystem::equivalent(source, target, error))
            continue;
        // Lives for one pass: duplicates that Merge leaves behind go with it, and the source file
        // is not written.
        TGridLibrary other(source);
        other.LoadFromFile(0, 0);
        merged.Merge(other, addDuplicates);
    }
    merged.SaveToFile();
}
