/*
 * Writes and checks the start of a native file: a magic number, two version numbers and the grid's
 * sides. The writer stops after the 12 header bytes, while the reader also takes the eight bytes
 * of width and height and leaves the stream just behind them.
 */
#include "model/NativeFileHeader.h"

#include "common/Exceptions.h"
#include "common/StrConst.h"
#include "common/Stream.h"

#include <string>

namespace {

constexpr int32_t MaxFileGridSide = 50;

} // namespace

void WriteNativeHeader(TStream &stream, int32_t version)
{
    stream.WriteUInt32(NativeFileMagic);
    stream.WriteInt32(version);
    stream.WriteInt32(version);
}

// Only the version needed to read the file decides: a newer file that older readers can read
// opens.
TNativeFileStart ReadNativeFileStart(TStream &stream)
{
    // Testing the length first gives a file shorter than the header the same message as one with
    // another magic.
    if (stream.Remaining() < 12 || stream.ReadUInt32() != NativeFileMagic)
        throw EQvError("Not a valid " + ProductName() + " file");
    TNativeFileStart start;
    start.Version = stream.ReadInt32();
    start.NeededVersion = stream.ReadInt32();
    if (start.NeededVersion > NativeFileVersion)
        throw EQvError("File needs a higher version of " + ProductName());
    if (stream.Remaining() < 8)
        throw EQvError("File could not be opened.");
    start.Width = stream.ReadInt32();
    start.Height = stream.ReadInt32();
    // Checked before a caller makes a grid of it: 50 x 50 passes, 0 x 10 and 51 x 10 throw.
    if (start.Width < 1 || start.Height < 1 || start.Width > MaxFileGridSide ||
        start.Height > MaxFileGridSide)
        throw EQvError("The grid in this file is " + std::to_string(start.Width) + " x " +
                       std::to_string(start.Height) + " squares: a grid must have 1 to " +
                       std::to_string(MaxFileGridSide) + " squares a side.");
    return start;
}
