/*
 * Reads the grid size from a template file, opening the file anew on each call.
 */
#include "common/Template.h"

#include "common/Exceptions.h"
#include "common/Stream.h"

namespace {

// The native file's header, before the grid section.
constexpr int64_t GridSectionOffset = 12;

} // namespace

TTemplate::TGridSize TTemplate::ReadGridSize() const
{
    TFileStream stream(FileName, TFileStream::Mode::Read);
    // Offset 12 plus two 4-byte integers: the file needs at least 20 bytes.
    if (stream.Size() < GridSectionOffset + 8)
        throw EStreamError("Template file \"" + FileName + "\" is too short to hold a grid");
    stream.Seek(GridSectionOffset);
    TGridSize size;
    size.Width = stream.ReadInt32();
    size.Height = stream.ReadInt32();
    return size;
}
