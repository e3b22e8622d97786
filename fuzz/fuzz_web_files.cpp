// Feeds arbitrary bytes to the readers of web-page files: an applet settings file, and a page
// template through its blocks, tags and prompts. Whatever the template, filling it ends.
#include "common/Exceptions.h"
#include "output/JavaAppProps.h"
#include "output/WebTemplate.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    try {
        const TJavaAppProps props = LoadAppletSettings(bytes);
        LoadAppletSettings(SaveAppletSettings(props));
    } catch (const EStreamError &) {
    }
    std::string page = bytes;
    try {
        for (const char *name : {"TITLE", "PDF", "CLUES"})
            ResolveTemplateIf(page, name, size % 2 == 0);
        ReplaceTemplateTag(page, "FILEROOT", "<QVFILEROOT>");
        ResolveTemplatePrompts(page,
                               [](const std::string &prompt) { return prompt + "<QVPROMPT >"; });
    } catch (const ECaptionedError &) {
    }
    return 0;
}
