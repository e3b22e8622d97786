/*
 * Reads and writes a puzzle grid as plain text, one line a row. Read() has patternRows() check the
 * whole text before the import session begins, then fills the grid square by square. Write() goes
 * the other way through patternChar().
 */
#include "GridPatternFormat.h"

#include "common/TextUtils.h"
#include "formats/ExportFile.h"
#include "model/Grid.h"

#include <algorithm>

namespace {

std::vector<std::string> patternRows(const std::string &data)
{
    std::vector<std::string> rows = SplitTextLines(data);
    // Empty lines at the end are dropped; one between rows is refused below.
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    // Read() takes the width from the first row and indexes the others unchecked, so all must be
    // equally long.
    if (rows.empty() || std::any_of(rows.begin(), rows.end(), [&](const std::string &row) {
            return row.empty() || row.size() != rows.front().size();
        }))
        RefuseImport("Not a grid pattern");
    return rows;
}

char patternChar(const TSquare &square)
{
    if (!square.IsLetterSquare())
        return '#';
    return square.HasLetter() ? square.Letter : '.';
}

} // namespace

TImportResult TGridPatternFormat::Read(TImportTarget &target, const TImportRequest &request) const
{
    const std::vector<std::string> rows = patternRows(ReadImportFile(request.FileName));
    TImportSession session(target, request);
    TGrid &grid =
        session.Begin(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 1; y <= grid.Height(); ++y)
        for (int x = 1; x <= grid.Width(); ++x) {
            // Squares count from 1 and the text from 0: square (3, 1) is rows[0][2].
            const char c = rows[y - 1][x - 1];
            TSquare &square = *grid.SquareAt(x, y);
            if (c == '#')
                grid.MakeBlock(square);
            else
                grid.SetLetter(c == '.' ? UnfilledLetterCode : c, square);
        }
    return session.Finish();
}

void TGridPatternFormat::Write(TGrid &grid, const TExportSettings &,
                               const std::string &fileName) const
{
    std::string text;
    for (int y = 1; y <= grid.Height(); ++y) {
        for (int x = 1; x <= grid.Width(); ++x)
            text += patternChar(grid.GetSquare(x, y));
        text += '\n';
    }
    WriteExportFile(fileName, text);
}
