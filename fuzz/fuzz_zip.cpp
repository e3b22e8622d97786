// Feeds arbitrary bytes to the reader of zipped puzzle documents.
#include "model/ZipArchive.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        ReadFirstZipEntry(std::string_view(reinterpret_cast<const char *>(data), size), 1 << 20);
    } catch (const EZipError &) {
    }
    return 0;
}
