#pragma once

#include <string>
#include <vector>

/// A command line split between Qt and the program.
struct TStartArguments
{
    /// Qt's own options, each with its value, in their order: for the application object.
    std::vector<std::string> QtOptions;
    /// The rest, byte for byte: a leading "-e" or "-E" and the files to open.
    std::vector<std::string> Files;
};

/// Splits a command line (without the program's name). A session manager restarts the program
/// as "qvn -session <id> -name <name>", and a desktop may put Qt's window options first in the
/// same way: a leading run of Qt's options that take a value, each followed by that value, is
/// Qt's. Everything from the first other argument on names a file, so that a file manager's
/// "-reverse" or "-style=x.qvn" is opened, never taken for an option.
TStartArguments SplitStartArguments(const std::vector<std::string> &arguments);
