// The grid-section reader on any bytes: the first byte picks the file version and the reading
// flags, the next two the grid size; the rest is the section after its width and height.
#include "FuzzGrid.h"
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "model/Grid.h"
#include "platform/RecordingCanvas.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    SilenceMessageBoxes();
    const uint8_t mode = data[0];
    const int width = data[1] % 50 + 1;
    const int height = data[2] % 50 + 1;
    FuzzMain main;
    TGridHost host;
    TMemoryStream stream(std::string(reinterpret_cast<const char *>(data) + 3, size - 3));
    try {
        TGrid grid(width, height, main, host);
        grid.FileVersion = (mode & 1) != 0 ? 4 : 6;
        grid.LoadFromStream(stream, (mode & 2) == 0, (mode & 4) != 0, (mode & 8) != 0);
        // What the program does next with a grid it has read: show it and save it again.
        TRecordingCanvas canvas;
        grid.Paint(canvas);
        for (const auto &picture : grid.Pictures)
            picture->FitToSquares(grid.Layout.SquareSize, grid);
        TMemoryStream again;
        grid.SaveToStream(again);
        grid.GetAnswerList();
        grid.FillLinkTexts();
    } catch (const EQvError &) {
    }
    return 0;
}
