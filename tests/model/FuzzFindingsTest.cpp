// Inputs the fuzz targets once failed on, kept in data/fuzz and replayed the way the grid-section
// target reads them: the first byte picks the file version and the reading flags, the next two
// the grid size, the rest is the section after its width and height. Each must load or be
// refused cleanly, and a grid that loads must draw and save again.
#include "GridFixture.h"
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "platform/RecordingCanvas.h"
#include "tests/common/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

void replaySection(const std::string &input)
{
    ASSERT_GE(input.size(), 3u);
    const auto mode = static_cast<uint8_t>(input[0]);
    GridFixture f(static_cast<uint8_t>(input[1]) % 50 + 1, static_cast<uint8_t>(input[2]) % 50 + 1);
    TMemoryStream stream(input.substr(3));
    try {
        f.Grid->FileVersion = (mode & 1) != 0 ? 4 : 6;
        f.Grid->LoadFromStream(stream, (mode & 2) == 0, (mode & 4) != 0, (mode & 8) != 0);
    } catch (const EQvError &) {
        return;
    }
    TRecordingCanvas canvas;
    f.Grid->Paint(canvas);
    for (const auto &picture : f.Grid->Pictures)
        picture->FitToSquares(f.Grid->Layout.SquareSize, *f.Grid);
    TMemoryStream again;
    f.Grid->SaveToStream(again);
    f.Grid->GetAnswerList();
    f.Grid->FillLinkTexts();
}

TEST(FuzzFindings, KeptSectionsLoadOrAreRefusedCleanly)
{
    int replayed = 0;
    for (const auto &entry : std::filesystem::directory_iterator(QV_TEST_SOURCE_DIR "/data/fuzz")) {
        if (entry.path().extension() != ".section")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        replaySection(streams_test::ReadWholeFile(entry.path().string()));
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

} // namespace
