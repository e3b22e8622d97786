#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TGrid;

/// The shape of one grid in a library: a cell byte per square, and the arrows of its clue
/// squares.
struct TGridPatternRec
{
    /// Bits of a cell byte: the square type in bits 0-4, then these marks.
    static constexpr uint8_t ClueBlockBit = 0x20;
    static constexpr uint8_t LeftBar = 0x40;
    static constexpr uint8_t TopBar = 0x80;
    static constexpr uint8_t TypeMask = 0x1F;

    uint8_t Width = 0;
    uint8_t Height = 0;
    std::vector<uint8_t> Cells; // row by row from the top left
    std::string ClueSquareData; // a shape-only clue-square block per cell with bit 5

    /// Same width, height and cells; names and clue-square data are not compared.
    bool SameShape(const TGridPatternRec &other) const;
};

/// What TGridLibrary::AddPattern does with a shape the library holds already.
enum class TShapeHeld
{
    Skip,
    AddAgain,
};

/// A file of named grid patterns (".glb"), held in memory as a list sorted by name without
/// regard to case, in which several patterns may share a name. Adding, renaming, deleting and
/// merging change the file only when it is saved.
class TGridLibrary
{
public:
    static constexpr uint32_t Signature = 0x02C48A73;
    static constexpr uint32_t ClueSquareSignature = 0x02C48A74;
    /// The most bytes of a library file that are read: about a million grids, far more than any
    /// library holds, where a larger file would only fill the memory.
    static constexpr int64_t MaxGridLibraryBytes = 64 * 1024 * 1024;

    /// An empty library bound to the file; nothing is read.
    explicit TGridLibrary(std::string fileName);

    bool HasClueSquares = false;
    const std::string &FileName() const { return fileName_; }

    int Count() const { return static_cast<int>(patterns_.size()); }
    const std::string &Name(int index) const { return patterns_.at(index).first; }
    const TGridPatternRec &Pattern(int index) const { return *patterns_.at(index).second; }

    void Clear();
    /// Reads the file's patterns of exactly width x height, or all of them for a width of 0; a
    /// missing file leaves the library empty. Throws EFileError "Invalid grid library" for a
    /// file of another kind or a damaged one, and the library is then empty.
    void LoadFromFile(int width, int height);
    /// LoadFromFile on the bytes of a library file.
    void LoadFromData(const std::string &data, int width, int height);
    /// The distinct sizes of the file's patterns, " 9x 9" style, sorted; none for a missing file.
    std::vector<std::string> ListSizes() const;
    /// Replaces the file with the library's patterns.
    void SaveToFile() const;

    /// Whether the library holds the grid's shape already, under any name. Throws EQvError for a
    /// grid too large for a library.
    bool HoldsShapeOf(const TGrid &grid) const;
    /// Adds the grid's shape under the name; true when it was added. A shape that the library
    /// holds already is added only with AddAgain (the window asks the user). Throws EQvError for
    /// a grid too large for a library.
    bool AddPattern(const std::string &name, const TGrid &grid, TShapeHeld held);
    /// Removes the first pattern of exactly that name and the pattern's shape.
    void DeletePattern(const std::string &name, const TGridPatternRec &pattern);
    /// Renames the first pattern of exactly the old name and the pattern's shape.
    void RenamePattern(const std::string &oldName, const std::string &newName,
                       const TGridPatternRec &pattern);
    /// Removes pattern index here and from the file, which is read whole and saved (a file
    /// that cannot be read is left as it is, and so is this library).
    void DeleteFromFile(int index);
    /// Renames pattern index here and in the file, in the same way; the pattern's new index.
    int RenameInFile(int index, const std::string &newName);
    /// Takes over the other library's patterns; unless addDuplicates, those whose shape this
    /// library holds already stay behind in the other. Merging a library into itself does
    /// nothing.
    void Merge(TGridLibrary &other, bool addDuplicates);
    /// Clears the grid and lays pattern index on it; -1 only clears. Throws EQvError for a
    /// pattern of another size than the grid.
    void ApplyPattern(TGrid &grid, int index) const;

private:
    using TEntry = std::pair<std::string, std::unique_ptr<TGridPatternRec>>;

    void insert(std::string name, std::unique_ptr<TGridPatternRec> pattern);
    int find(const std::string &name, const TGridPatternRec &pattern) const;
    bool holdsShape(const TGridPatternRec &pattern) const;
    std::string readWhole() const;

    std::string fileName_;
    std::vector<TEntry> patterns_;
};

/// The file of a library named by the user: the name with ".glb" in the grid-library folder.
/// Throws EQvError for a name that is empty or would lead out of the folder.
std::string GridLibraryFileName(const std::string &folder, const std::string &name);

/// Creates the file of a new, empty library, unless a file of that name exists already, which
/// is left as it is. Returns the library's file name.
std::string CreateGridLibraryFile(const std::string &folder, const std::string &name);

/// Merges the libraries of the source files into the target file's library and saves it. Every
/// file is read before the target is written, so a library that cannot be read (EFileError
/// "Invalid grid library") leaves the target as it was. A source that is the target's own file
/// is passed over.
void MergeGridLibraryFiles(const std::string &target, const std::vector<std::string> &sources,
                           bool addDuplicates);
