#pragma once

#include <string>

/// What a clue database asks of the windows that opened it, while it opens, looks up or
/// rebuilds. A database without a host asks nothing and changes no file of the user's beyond
/// what it was told to change: it converts nothing and deletes nothing.
class TClueDatabaseHost
{
public:
    virtual ~TClueDatabaseHost() = default;

    /// The database's first line is separated by the locale's list separator, not by commas:
    /// true to convert the file, replacing it.
    virtual bool AllowConversion(const std::string &fileName) = 0;
    /// An old-format database was imported into a new file: true to delete the old file and
    /// its index.
    virtual bool AllowDeleteOldDatabase(const std::string &oldFileName) = 0;
};
