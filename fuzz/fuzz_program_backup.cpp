// Reads a backup of files and settings from arbitrary bytes and restores it into places of a
// folder of its own, which must then hold nothing outside those places; the registry text it
// finds is parsed as an import would.
#include "app/ProgramBackup.h"
#include "common/Exceptions.h"
#include "platform/RegFile.h"
#include "platform/RegTypes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The only names allowed directly in the restore folder. Themes is absent because its place lies
// inside lists.
const char *const PlaceNames[] = {"lists", "exports", "templates",   "puzzles",
                                  "clues", "lookup",  "settings.bin"};

// Looks at the direct children of the folder, without descending, and aborts on the first name
// outside PlaceNames.
void CheckConfined(const fs::path &folder)
{
    for (const auto &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(std::begin(PlaceNames), std::end(PlaceNames), name) == std::end(PlaceNames))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Made once per process and reused by later inputs, so a long run does not fill the temporary
    // folder.
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "fuzzbackup-XXXXXX").string();
        // mkdtemp replaces the X characters in the string's own buffer, so the pattern must be a
        // writable string and holds the real name afterwards.
        if (!mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    try {
        const auto cabinet = TProgramBackupCabinet::FromBytes(
            std::string_view(reinterpret_cast<const char *>(data), size));
        // Cleared after the bytes were accepted, so CheckConfined sees what this restore wrote and
        // not leftovers from an earlier input.
        fs::remove_all(folder);
        fs::create_directories(folder);
        TBackupPlaces places;
        places.WordLists = (folder / "lists").string();
        places.Themes = (folder / "lists/Themes").string();
        places.Exports = (folder / "exports").string();
        places.Templates = (folder / "templates").string();
        places.Puzzles = (folder / "puzzles").string();
        places.ClueDatabases = (folder / "clues").string();
        places.CustomLookup = (folder / "lookup").string();
        places.SettingsFile = (folder / "settings.bin").string();
        places.RestorePuzzles = true;
        const TProgramRestoreResult result = cabinet->Restore(places, {});
        CheckConfined(folder);
        // The settings are parsed only; nothing here applies them to a registry.
        if (result.HasSettings)
            ParseRegText(result.SettingsText, "backup.reg");
    } catch (const EQvError &) {
    } catch (const ERegistryException &) {
    }
    return 0;
}
