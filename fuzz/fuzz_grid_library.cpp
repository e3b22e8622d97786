// The grid-library reader on any bytes; a library that loads is written again and each pattern
// is applied to a grid of its size.
#include "FuzzGrid.h"
#include "common/Exceptions.h"
#include "model/Grid.h"
#include "model/GridLibrary.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilenceMessageBoxes();
    FuzzMain main;
    TGridHost host;
    TGridLibrary library("unused.glb");
    try {
        library.LoadFromData(std::string(reinterpret_cast<const char *>(data), size), 0, 0);
    } catch (const EQvError &) {
        return 0;
    }
    for (int i = 0; i < library.Count() && i < 4; ++i) {
        TGrid grid(library.Pattern(i).Width, library.Pattern(i).Height, main, host);
        library.ApplyPattern(grid, i);
        TGridLibrary copy("unused.glb");
        copy.AddPattern(library.Name(i), grid, TShapeHeld::Skip);
    }
    return 0;
}
