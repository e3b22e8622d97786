// Feeds arbitrary bytes to the clue-index reader as the index beside a fixed database: the
// database must find exactly what a fresh index finds. Half of the inputs become entries under
// a trailer forged to name the database, so that they are trusted until a look-up proves them
// wrong: what such an index finds must still be true, and no entry may lead astray.
#include "clues/ClueDatabase.h"
#include "clues/ClueIndexFile.h"
#include "clues/DatabaseFile.h"
#include "common/Exceptions.h"
#include "fuzz/ClueFuzzFolder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string DatabaseText = "TIGER,Cat\r\n"
                                 "ICE CREAM,\"Cold, \"\"sweet\"\"\",2001-05-06,Times\r\n"
                                 ",        \r\n"
                                 "LION,\"Big\r\ncat\"\r\n"
                                 "ice-cream,Cone\r\n"
                                 "A,Letter\r\n"
                                 "TIGER,Stripes,,,extra\r\n";
const std::vector<std::string> Keys = {"TIGER", "ICECREAM", "LION", "A", "ZEBRA"};

using Findings = std::map<std::string, std::vector<std::string>>;
const std::string StartLettersKey = "starting letters";

Findings LookUp(TClueDatabase &database)
{
    Findings found;
    for (const std::string &key : Keys) {
        std::vector<TFoundLine> lines;
        database.FindAnswer(key, lines, false);
        for (const TFoundLine &line : lines)
            found[key].push_back(line.Text + '@' + std::to_string(line.Offset));
    }
    for (const std::string &letters : database.GetStartLetters())
        found[StartLettersKey].push_back(letters);
    return found;
}

struct TFixture
{
    std::string Path;
    std::string Folder;
    TDatabaseStamp Stamp;
    Findings Truth;
};

const TFixture &Fixture()
{
    static const TFixture fixture = [] {
        TFixture made;
        made.Path = (ClueFuzzFolder() / "Fixed.csv").string();
        made.Folder = ClueFuzzFolder().string() + "/";
        WriteFuzzFile(made.Path, DatabaseText);
        TClueDatabase database(made.Path, made.Folder, TOpenMode::Quiet);
        made.Truth = LookUp(database);
        made.Stamp = TOpenFile(made.Path).Stamp();
        return made;
    }();
    return fixture;
}

bool Forged(std::string_view input)
{
    return !input.empty() && (input[0] & 1) != 0;
}

std::string IndexBytes(std::string_view input, const TFixture &fixture)
{
    if (!Forged(input))
        return std::string(input);
    // The rest as entries under a trailer that names the database.
    TClueIndexFile index;
    index.Stamp = fixture.Stamp;
    for (size_t i = 1; i + 8 <= input.size(); i += 8) {
        uint32_t hash = 0;
        uint32_t offset = 0;
        for (size_t b = 0; b < 4; ++b) {
            hash |= uint32_t{static_cast<uint8_t>(input[i + b])} << (8 * b);
            offset |= uint32_t{static_cast<uint8_t>(input[i + 4 + b])} << (8 * b);
        }
        index.Entries.push_back({hash, offset % 128});
    }
    return WriteClueIndex(index);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const TFixture &fixture = Fixture();
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    try {
        ReadClueIndex(input);
    } catch (const EStreamError &) {
    }
    WriteFuzzFile(TClueDatabase::IndexFileName(fixture.Path), IndexBytes(input, fixture));
    TClueDatabase database(fixture.Path, fixture.Folder, TOpenMode::Quiet);
    const Findings found = LookUp(database);
    if (!Forged(input)) {
        if (found != fixture.Truth)
            std::abort();
        return 0;
    }
    // An index forged to name the database may lack entries or list starting letters of
    // entries it never leads to, but every record it finds must be true.
    for (const auto &[key, lines] : found) {
        if (key == StartLettersKey)
            continue;
        const auto truth = fixture.Truth.find(key);
        for (const std::string &line : lines)
            if (truth == fixture.Truth.end() ||
                std::find(truth->second.begin(), truth->second.end(), line) == truth->second.end())
                std::abort();
    }
    return 0;
}
