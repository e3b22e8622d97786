/*
 * Prepares a grid fill up to the point where it can be started. Saved settings become a request
 * through ResolveSavedFill, which turns list names into pointers to open lists or a theme file
 * path; CheckGridFill gives a reason to refuse a request, and MakeGridFiller builds the filler
 * from it. MakeGridFiller does not run that check itself, so a caller has to ask first. The
 * request only borrows its word lists, which must stay open while it is in use.
 */
#include "app/GridFillStart.h"

#include "common/StreamUtils.h"
#include "common/TextUtils.h"
#include "common/WordFormat.h"
#include "fill/AutoFill.h"
#include "fill/ThemeListPath.h"
#include "model/Grid.h"
#include "words/WordListEdits.h"

#include <algorithm>

namespace {

constexpr size_t PangramAlphabetMinimum = 5;

} // namespace

std::string ThemeFilePath(const std::string &themesFolder, const std::string &name)
{
    const std::string base = ThemeListPath(themesFolder, name);
    if (base.empty())
        return {};
    // The length test leaves room for just the four characters of the extension, so a search for
    // "Birds" does not stop at "Birds2.txt".
    for (const std::string &file : FilesWithExtension(themesFolder, ".txt"))
        if (file.size() == base.size() + 4 && file.compare(0, base.size(), base) == 0)
            return file;
    // The list is no longer a file there: its reading names what is in its place, or that
    // nothing is.
    return base + ".txt";
}

TSavedFill ResolveSavedFill(const TAutoFillRec &saved, const TWordListTable &lists,
                            const std::vector<std::string> &themeLists,
                            const std::string &themesFolder)
{
    TSavedFill result;
    const auto base = lists.find(saved.BaseList);
    if (base == lists.end()) {
        result.MissingList = saved.BaseList;
        return result;
    }
    TGridFillRequest request;
    request.BaseList = base->second.get();
    request.MinScore = saved.MinScore;
    request.Optimization = saved.Optimization;
    request.ThemeLevel = saved.ThemeLevel;
    request.Pangram = (saved.Flags & TAutoFillRec::PangramFill) != 0;
    request.PaintEveryStep = (saved.Flags & TAutoFillRec::PaintEveryStep) != 0;
    if (saved.Optimization == foThemeWords) {
        const bool fromFolder = (saved.Flags & TAutoFillRec::ThemeFromFolder) != 0;
        // A theme list flagged as coming from the folder but no longer listed there is still
        // looked up among the open word lists; only when both fail is it reported missing. At most
        // one of ThemeFile and ThemeWordList gets set.
        if (fromFolder &&
            std::find(themeLists.begin(), themeLists.end(), saved.ThemeList) != themeLists.end()) {
            request.ThemeFile = ThemeFilePath(themesFolder, saved.ThemeList);
        } else if (const auto theme = lists.find(saved.ThemeList); theme != lists.end()) {
            request.ThemeWordList = theme->second.get();
        } else {
            result.MissingList = saved.ThemeList;
            return result;
        }
    }
    // Set last, so a result that names a missing list never carries a half-filled request.
    result.Request = request;
    return result;
}

std::optional<TPoint> FirstLetterSquareFrom(const TGrid &grid, TPoint start)
{
    const int count = grid.SquareCount();
    // Points count from 1 and indexes from 0: column 3, row 2 in a grid 15 wide is index 17. A
    // start outside the grid is clamped to its first or last square.
    const int first = std::clamp((start.Y - 1) * grid.Width() + start.X - 1, 0, count - 1);
    for (int step = 0; step < count; ++step) {
        // The remainder carries the search from the last square on to index 0, and count steps
        // visit each square once.
        const TSquare &square = grid.SquareAtIndex((first + step) % count);
        if (square.IsLetterSquare())
            return TPoint{square.Col(), square.Row()};
    }
    return std::nullopt;
}

std::vector<std::string> ReadThemeFile(const std::string &path)
{
    const std::string text = ReadBoundedFile(
        path, MaxThemeListBytes, "The file " + path + " is too large to be a list of words.");
    std::vector<std::string> lines;
    // The stripped text only decides whether the line counts; the line itself is kept with its
    // punctuation.
    for (std::string &line : SplitTextLines(text))
        if (!StripWordPunctuation(line).empty())
            lines.push_back(std::move(line));
    return lines;
}

std::optional<std::string> CheckGridFill(const TGridFillRequest &request, const TGrid &grid)
{
    // The first test lets a request without a theme word list pass, whatever its base list is.
    if (request.ThemeWordList && request.ThemeWordList == request.BaseList)
        return "You cannot use a theme list with itself as base word list";
    if (request.Pangram && grid.Alphabet.size() < PangramAlphabetMinimum)
        return "The Alphabet selected in Clue Properties doesn't\rcontain enough letters to do a "
               "pangrammatic fill.\r\rYou can change the alphabet under Clue Properties.";
    return std::nullopt;
}

std::unique_ptr<TAutoFill> MakeGridFiller(TFillHost &host, TGrid &grid,
                                          const TGridFillRequest &request)
{
    // The file is read before the filler is made, so a read error leaves no filler behind.
    std::vector<std::string> themeStrings;
    if (!request.ThemeFile.empty())
        themeStrings = ReadThemeFile(request.ThemeFile);
    auto filler = std::make_unique<TAutoFill>(host, grid, request.BaseList, request.MinScore,
                                              request.ThemeWordList, std::move(themeStrings));
    filler->Optimization = request.Optimization;
    filler->ThemeLevel = request.ThemeLevel;
    filler->Pangram = request.Pangram;
    filler->PaintEveryStep = request.PaintEveryStep;
    return filler;
}
