/*
 * Turns a grid into native file bytes in memory and reads such bytes back into a separate grid;
 * copying a grid is the one followed by the other.
 */
#include "model/NativeFileCopy.h"

#include "common/Stream.h"
#include "common/ValueRollback.h"
#include "model/Grid.h"
#include "model/NativeFileHeader.h"

TNativeFileCopy::TNativeFileCopy(const std::string &data, TMainServices &main)
{
    TMemoryStream stream(data);
    const TNativeFileStart start = ReadNativeFileStart(stream);
    grid_ = std::make_unique<TGrid>(start.Width, start.Height, main, host_);
    grid_->FileServices = &services_;
    grid_->FileVersion = start.Version;
    // The header and size are already consumed, so loading goes on at the grid section with the
    // version handed over above.
    grid_->LoadFromStream(stream, true, false, false);
}

TNativeFileCopy::TNativeFileCopy(TGrid &grid) : TNativeFileCopy(NativeFileBytes(grid), grid.Main())
{
}

TNativeFileCopy::~TNativeFileCopy() = default;

std::string NativeFileBytes(TGrid &grid)
{
    TMemoryStream stream;
    WriteNativeHeader(stream, NativeFileVersion);
    const TValueRollback<int32_t> version(grid.FileVersion, NativeFileVersion);
    grid.WriteGridSection(stream);
    return stream.Data();
}
