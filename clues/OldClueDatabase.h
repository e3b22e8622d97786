#pragma once

#include "clues/ClueData.h"
#include "clues/ClueIndexFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TClueDatabaseHost;

// Clue databases of the old format (".CDB", with an index ".IND" beside it): one clue a line,
// the answer, one blank, then the clue text, which may end with an enumeration in parentheses
// and a citation opened by " \(" and closed by ")"; the citation may hold "D:" and a date.

/// The parts of an old clue text.
struct TOldClueText
{
    std::string Clue;
    std::string Enumeration;
    std::string Citation;
};
TOldClueText SplitOldClueText(std::string_view text);

/// The record an old line stands for; none when the line has no blank after its first
/// character or nothing after that blank.
std::optional<TClueData> OldLineToClue(std::string_view line);

/// The new database an import wrote, and its index entries.
struct TOldDatabaseImport
{
    std::string FileName;
    std::vector<TClueIndexEntry> Entries;
};

/// Writes the clues of an old database into a new ".csv" file in the database folder, named
/// after the old one ("_1", "_2" ... added while a non-empty file of the name exists). The host,
/// when there is one, is then asked whether to delete the old file and its index. Throws
/// EFileError when the old file cannot be read.
TOldDatabaseImport ImportOldDatabase(const std::string &oldFileName,
                                     const std::string &databaseFolder, TClueDatabaseHost *host);
