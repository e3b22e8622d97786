// Feeds arbitrary bytes to the custom look-up file parser: the menu it makes stays within its
// limits, and every item is a line of the text.
#include "app/CustomLookup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::vector<TLookupSubmenu> menus = ParseCustomLookup(text);
    if (menus.size() > MaxLookupSubmenus)
        std::abort();
    for (const TLookupSubmenu &menu : menus) {
        if (menu.Lines.empty() || menu.Lines.size() > MaxLookupItems)
            std::abort();
        for (const std::string &line : menu.Lines)
            if (line.empty() || text.find(line) == std::string_view::npos ||
                LookupInsertText(line).size() > line.size())
                std::abort();
    }
    return 0;
}
