/*
 * Builds names for grid patterns and picks the libraries they are kept in. ExpandPatternName works
 * on one copy of the pattern, replacing the codes for plain numbers first and then the two codes
 * that draw on the grid's word-length counts. The library functions list what a folder offers and
 * suggest a default from the kinds of squares in the grid.
 */
#include "app/GridLibraryNames.h"

#include "app/NativeFile.h"
#include "common/LangSet.h"
#include "model/Grid.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

namespace {

bool isDigit(char c)
{
    // isdigit is only defined for unsigned char values and EOF, so a negative char must be
    // converted first.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

void replaceFirst(std::string &name, const std::string &code, const std::string &value)
{
    const size_t at = name.find(code);
    if (at != std::string::npos)
        name.replace(at, code.size(), value);
}

// The first items of the word-length list: the list cut before its count-th blank.
std::string firstItems(const std::string &list, int count)
{
    size_t end = 0;
    for (int i = 0; i < count; ++i) {
        // Each round moves end to the next blank: two items of "9x2 7x4 5x6" end at index 7,
        // giving "9x2 7x4". A list with too few items is returned whole, and a count of 0 gives an
        // empty text.
        end = list.find(' ', i == 0 ? 0 : end + 1);
        if (end == std::string::npos)
            return list;
    }
    return list.substr(0, end);
}

void replaceLengthList(std::string &name, const TGrid &grid)
{
    const size_t at = name.find("%L");
    if (at == std::string::npos)
        return;
    // Only one digit is taken, so "%L12" means one item followed by a plain "2".
    const bool counted = at + 2 < name.size() && isDigit(name[at + 2]);
    const int count = counted ? name[at + 2] - '0' : 3;
    name.replace(at, counted ? 3 : 2, firstItems(grid.GetWordLengthCounts(0), count));
}

// The item for a length as the list would show it; a length no word can have counts none.
std::string lengthItem(const TGrid &grid, const std::string &digits)
{
    int length = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
    // The text holds digits only, so an error here means a number too large for an int. Zero must
    // not reach GetWordLengthCounts, where it asks for the whole list.
    if (error != std::errc() || length == 0)
        return digits + "x0";
    return grid.GetWordLengthCounts(length);
}

void replaceLengthItems(std::string &name, const TGrid &grid)
{
    for (size_t at = name.find("%X"); at != std::string::npos; at = name.find("%X", at)) {
        size_t end = at + 2;
        while (end < name.size() && isDigit(name[end]))
            ++end;
        if (end == at + 2) {
            at += 2;
            continue;
        }
        const std::string item = lengthItem(grid, name.substr(at + 2, end - at - 2));
        name.replace(at, end - at, item);
        // The search goes on behind the inserted item, so that text is not scanned again.
        at += item.size();
    }
}

} // namespace

std::string ExpandPatternName(const std::string &pattern, const TGrid &grid, int number)
{
    std::string name = pattern;
    replaceFirst(name, "%W", std::to_string(grid.TotalWordCount(false)));
    replaceFirst(name, "%C", std::to_string(grid.CountLetterSquares(false)));
    replaceFirst(name, "%N", std::to_string(number));
    replaceFirst(name, "%B", std::to_string(grid.CountBlocks()));
    replaceFirst(name, "%Q", std::to_string(CountClueSquares(grid)));
    replaceLengthList(name, grid);
    replaceLengthItems(name, grid);
    return name;
}

std::vector<std::string> ListGridLibraries(const std::string &folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    // The error code overloads make a missing folder end the loop at once instead of throwing. A
    // failed file check skips just that entry, since a successful increment clears the error.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path &path = it->path();
        if (LowerFileExtension(path.string()) == ".glb" && it->is_regular_file(error))
            names.push_back(path.stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string DefaultGridLibrary(const TGrid &grid)
{
    int letters = 0;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        if (square.LeftBar || square.TopBar || square.SquareType == stVoid ||
            square.SquareType == stClue)
            return {};
        letters += square.IsLetterSquare();
    }
    // A 15 by 15 grid has 225 squares and the integer limit is 168, so 169 letter squares are the
    // fewest that select the American library.
    return letters > grid.SquareCount() * 3 / 4 ? LangSet().AmericanName : LangSet().StandardName;
}
