#pragma once

#include <string>
#include <vector>

/// The file of a clue database named in a setting or a dialog: a bare name lies in the
/// clue-database folder (which ends with "/"); a name without extension gets ".csv". An empty
/// name gives an empty path.
std::string ClueDatabasePath(const std::string &name, const std::string &databaseFolder);

/// The name a clue database is shown under: without extension, and without folder when it lies
/// in the clue-database folder.
std::string ClueDatabaseDisplayName(const std::string &path, const std::string &databaseFolder);

/// The names of the clue databases of the folder: its ".csv" files without extension, sorted.
std::vector<std::string> ListClueDatabases(const std::string &databaseFolder);

/// A name typed for a new database is a file name in the database folder, never a path: what
/// follows the last separator, and nothing for "." or "..".
std::string ClueDatabaseBaseName(const std::string &name);
