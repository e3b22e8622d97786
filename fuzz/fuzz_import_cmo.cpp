// A Crossword Maestro file: header strings, cell records, clue entries and linked entries.
#include "ImportFuzzTarget.h"
#include "formats/CmoImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return RunImportFuzz(data, size,
                         [](ImportFuzzTarget &t, const TImportRequest &r, const std::string &d) {
                             return ImportCmoData(t, r, d);
                         });
}
