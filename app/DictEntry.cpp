/*
 * Takes a typed program line apart and stores it, with the program it names, in a dictionary
 * entry. The checks and the splitting, which may throw, come before the first assignment, so a
 * refused line leaves the entry as it was. The finder is passed in, and the default one searches
 * the folders of PATH.
 */
#include "app/DictEntry.h"

#include "common/Exceptions.h"
#include "common/TextUtils.h"
#include "words/Dict.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <strings.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool endsWithExe(const std::string &text)
{
    return text.size() >= 4 && strcasecmp(text.c_str() + text.size() - 4, ".exe") == 0;
}

std::string programOfLine(const std::string &line)
{
    // Reading the first character needs a non-empty line, which the caller's length check ensures.
    if (line.front() == '"') {
        const size_t close = line.find('"', 1);
        if (close == std::string::npos)
            throw EQvError("\"Exe name\" entry is not a valid command line");
        return line.substr(1, close - 1);
    }
    // Keeps an unquoted path with blanks whole, such as "C:\My Apps\d.exe", which the next step
    // would cut at "C:\My".
    if (endsWithExe(line))
        return line;
    return line.substr(0, line.find(' '));
}

} // namespace

std::string FindProgramOnPath(const std::string &name)
{
    const char *path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty())
            continue;
        const fs::path candidate = fs::path(folder) / name;
        std::error_code error;
        // Folders and files without execute permission are passed over, and the search goes on in
        // later folders.
        if (fs::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

void SetDictProgramLine(TDict &dict, const std::string &line, const TProgramFinder &findProgram)
{
    if (line.size() < 2)
        throw EQvError("You must specify a name for the executable for a dictionary");
    // An unchanged line keeps the stored program file and is not searched for again.
    if (line == dict.ProgramLine)
        return;
    std::string program = programOfLine(line);
    // A bare name is started from the PATH; the entry keeps where it was found.
    if (!HasUrlPrefix(line) && !program.empty() && program.find('/') == std::string::npos)
        if (std::string found = findProgram(program); !found.empty())
            program = std::move(found);
    dict.ProgramFile = program;
    dict.ProgramLine = line;
}
