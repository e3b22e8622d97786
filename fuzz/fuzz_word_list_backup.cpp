// Reads a cabinet of word lists from arbitrary bytes, lists it and restores every listed entry
// into a folder of its own, which must then hold nothing but files directly in it or in Themes.
#include "common/Exceptions.h"
#include "words/WordListBackup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

void CheckConfined(const fs::path &folder)
{
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        const fs::path relative = fs::relative(entry.path(), folder);
        const bool inThemes = relative.begin()->string() == "Themes";
        const auto depth = std::distance(relative.begin(), relative.end());
        if (depth > (inThemes ? 2 : 1) || (depth == 2 && !entry.is_regular_file()))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "fuzzcab-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    try {
        const auto cabinet = TWordListCabinet::FromBytes(
            std::string_view(reinterpret_cast<const char *>(data), size));
        fs::remove_all(folder);
        fs::create_directories(folder / "lists");
        const fs::path lists = folder / "lists";
        cabinet->Restore(lists, (lists / "Themes").string(), cabinet->Entries(), {});
        CheckConfined(lists);
    } catch (const ECaptionedError &) {
    } catch (const EFileError &) {
    }
    return 0;
}
