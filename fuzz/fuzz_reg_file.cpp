// Feeds arbitrary bytes to the settings-file reader. What it accepts must apply to a key tree,
// and the text written from that tree must read back without an error.
#include "platform/RegFile.h"
#include "platform/RegTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RegFileContent content;
    try {
        content =
            ParseRegText(std::string_view(reinterpret_cast<const char *>(data), size), "fuzz");
    } catch (const ERegistryFileError &) {
        return 0;
    }
    RegKeyNode tree;
    ApplyRegFile(content, tree);
    const std::string written = WriteRegText(HKEY_CURRENT_USER, tree);
    try {
        ParseRegText(written, "written");
    } catch (const ERegistryFileError &) {
        std::abort();
    }
    return 0;
}
