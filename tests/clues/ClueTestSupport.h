#pragma once

#include "clues/ClueData.h"
#include "clues/ClueDatabaseHost.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/common/ScratchFolder.h"

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace clues_test {

using streams_test::ReadWholeFile;
using streams_test::ScratchFolder;

/// The words of a Debian word list in Latin-1 (every character of theirs lies below 256).
std::vector<std::string> DictionaryWords(const std::string &path);

/// Records with real answers from the word lists (some of two words, some hyphenated) and clue
/// texts that hold commas, double quotes, accents and now and then a line break; some dated,
/// some with a citation or extra fields, and some answers with several clues.
std::vector<TClueData> GenerateClues(size_t count, unsigned seed);

/// The records as a database file, one line each.
std::string DatabaseText(const std::vector<TClueData> &records);

/// The rows of a CSV file as Python's csv module reads them (Latin-1, any line ends): the
/// outside reading that the database's own must agree with.
std::vector<std::vector<std::string>> PythonCsvRows(const std::string &path,
                                                    const ScratchFolder &folder);

/// A record's fields as the database writes them, trailing empty fields dropped: what a CSV
/// reader gives back for its line.
std::vector<std::string> RecordFields(const TClueData &record);

/// The records a CSV reading holds: rows with an answer and at least two fields.
std::vector<std::vector<std::string>> RecordRows(const std::vector<std::vector<std::string>> &rows);

/// Answers a database's questions with one answer and keeps the files it was asked about.
class TScriptedClueHost : public TClueDatabaseHost
{
public:
    explicit TScriptedClueHost(bool answer) : answer_(answer) {}
    bool AllowConversion(const std::string &fileName) override
    {
        Asked.push_back("convert " + fileName);
        return answer_;
    }
    bool AllowDeleteOldDatabase(const std::string &oldFileName) override
    {
        Asked.push_back("delete " + oldFileName);
        return answer_;
    }

    std::vector<std::string> Asked;

private:
    bool answer_;
};

} // namespace clues_test

namespace clues_test {
/// Replaces a file's bytes in place, as another program would.
inline void WriteStringToFileForTest(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
} // namespace clues_test
