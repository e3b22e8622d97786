// Feeds arbitrary bytes to the installer's readers: the install manifest, and the desktop's list
// of default applications that the installer edits. An accepted manifest must read back from the
// text it writes; the list must lose every entry of ours that it did not hold before.
#include "common/Exceptions.h"
#include "install/DesktopFiles.h"
#include "install/InstallManifest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    try {
        const TInstallManifest manifest = TInstallManifest::Parse(text, "fuzz");
        const std::string written = manifest.Text();
        if (TInstallManifest::Parse(written, "written").Text() != written)
            std::abort();
    } catch (const EQvError &) {
    }
    const std::string entry = "quorvane-8.desktop";
    const std::string added = WithMimeAppsEntries(text, entry, {"application/x-a"}, {"b/c"});
    const std::string removed = WithoutMimeAppsEntries(added, entry);
    if (text.find(entry) == std::string::npos && removed.find(entry) != std::string::npos)
        std::abort();
    return 0;
}
