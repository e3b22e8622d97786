// A whole native puzzle file: the header checks, then the grid section into a new grid.
#include "FuzzGrid.h"
#include "app/NativeFile.h"
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "model/Grid.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilenceMessageBoxes();
    FuzzMain main;
    TGridHost host;
    TMemoryStream stream(std::string(reinterpret_cast<const char *>(data), size));
    try {
        const TNativeFileStart start = ReadNativeFileStart(stream);
        std::unique_ptr<TGrid> grid = ReadNativeGrid(stream, start, {}, main, host, nullptr);
        SaveNativePuzzleToString(*grid, "again.qvn");
    } catch (const EQvError &) {
    } catch (const EAbort &) {
    }
    return 0;
}
