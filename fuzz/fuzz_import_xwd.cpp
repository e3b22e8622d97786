// A Crossdown record of either layout: the grid side, letters, clue slots and author.
#include "ImportFuzzTarget.h"
#include "formats/XwdImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return RunImportFuzz(data, size,
                         [](ImportFuzzTarget &t, const TImportRequest &r, const std::string &d) {
                             return ImportXwdData(t, r, d);
                         });
}
