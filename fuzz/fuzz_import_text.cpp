// A tagged text puzzle: tags, the grid search and the clue import.
#include "ImportFuzzTarget.h"
#include "formats/TextImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return RunImportFuzz(data, size,
                         [](ImportFuzzTarget &t, const TImportRequest &r, const std::string &d) {
                             return ImportTextData(t, r, d);
                         });
}
