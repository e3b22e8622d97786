#pragma once

#include "app/SharedResources.h"
#include "common/AutoFillRec.h"
#include "model/GridTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TAutoFill;
class TFillHost;
class TGrid;
class TWordList;

/// What a grid fill starts with: the lists chosen in the fill dialog, or those of the grid's
/// saved fill settings, and the fill's options.
struct TGridFillRequest
{
    TWordList *BaseList = nullptr;
    /// A word list used as the theme list, or none.
    TWordList *ThemeWordList = nullptr;
    /// A theme list file of the themes folder, or empty.
    std::string ThemeFile;
    int MinScore = 0;
    TFillOptimization Optimization = foWeak;
    int ThemeLevel = 0;
    bool Pangram = false;
    bool PaintEveryStep = false;
};

/// The AutoFill command's fill from a grid's saved settings, or the name of a saved list that
/// is not open.
struct TSavedFill
{
    std::optional<TGridFillRequest> Request;
    std::string MissingList;
};

/// Looks the saved base and theme lists up among the open word lists and the theme lists
/// (the folder's first when the saved flags say so).
TSavedFill ResolveSavedFill(const TAutoFillRec &saved, const TWordListTable &lists,
                            const std::vector<std::string> &themeLists,
                            const std::string &themesFolder);

/// The file of a listed theme list in the themes folder, whatever the case of its extension;
/// the name with ".txt" when no such file is there (any more), and empty for a name that is no
/// file name.
std::string ThemeFilePath(const std::string &themesFolder, const std::string &name);

/// The first letter square from a point on in reading order, wrapping at the end; none when
/// the grid has no letter square.
std::optional<TPoint> FirstLetterSquareFrom(const TGrid &grid, TPoint start);

/// The lines of a theme list file that hold something besides blanks and punctuation, as they
/// stand. A file that cannot be read (none there, not a file, too large) throws EFileError, whose
/// text names it.
std::vector<std::string> ReadThemeFile(const std::string &path);

/// The message ("Fill Grid") that refuses the fill: a theme list that is the base list, or a
/// pangram with fewer than 5 letters in the puzzle's alphabet.
std::optional<std::string> CheckGridFill(const TGridFillRequest &request, const TGrid &grid);

/// The grid filler for the request, with its options set and not yet started. Throws EFileError
/// for a theme list file that cannot be read (ReadThemeFile).
std::unique_ptr<TAutoFill> MakeGridFiller(TFillHost &host, TGrid &grid,
                                          const TGridFillRequest &request);
