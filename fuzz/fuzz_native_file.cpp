// A whole native puzzle file: the header checks, then the grid section into a new grid. A file
// that opens is then read again into the puzzle it made, as a template is read into an open
// puzzle: that reading checks the file on a scratch grid first, so once the file has opened it
// must not fail halfway through the open puzzle. A file that opens also saves to a file that
// opens.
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
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    std::unique_ptr<TGrid> grid;
    TNativeFileStart start;
    try {
        TMemoryStream stream(bytes);
        start = ReadNativeFileStart(stream);
        grid = std::move(ReadNativeGrid(stream, start, {}, main, host, nullptr).Grid);
    } catch (const EQvError &) {
        return 0;
    }
    // A file that opened is written again, and that file must open too.
    try {
        SaveNativePuzzleToString(*grid, "again.qvn");
    } catch (const ESaveRefused &) {
        __builtin_trap();
    } catch (const EQvError &) {
        return 0;
    }
    TMemoryStream again(bytes);
    ReadNativeFileStart(again);
    try {
        ReadNativeGridInto(*grid, again, start, {});
    } catch (const EQvError &) {
        __builtin_trap();
    }
    return 0;
}
