#pragma once

#include <string>

/// The file of a clue database named in a setting or a dialog: a bare name lies in the
/// clue-database folder (which ends with "/"); a name without extension gets ".csv". An empty
/// name gives an empty path.
std::string ClueDatabasePath(const std::string &name, const std::string &databaseFolder);

/// The name a clue database is shown under: without extension, and without folder when it lies
/// in the clue-database folder.
std::string ClueDatabaseDisplayName(const std::string &path, const std::string &databaseFolder);
