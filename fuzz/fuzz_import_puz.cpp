// A .puz file: header, grids, strings and the tagged sections after them.
#include "ImportFuzzTarget.h"
#include "formats/PuzImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return RunImportFuzz(data, size,
                         [](ImportFuzzTarget &t, const TImportRequest &r, const std::string &d) {
                             return ImportPuzData(t, r, d);
                         });
}
