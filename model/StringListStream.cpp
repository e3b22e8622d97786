/*
 * Saves a list of strings to a stream and loads it back; both functions share one layout, so they
 * must change together.
 */
#include "model/StringListStream.h"

#include "common/Exceptions.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"

void WriteStreamStringList(TStream &stream, const std::vector<std::string> &list)
{
    stream.WriteInt32(static_cast<int32_t>(list.size()));
    for (const std::string &text : list)
        WriteStreamString(stream, text);
}

std::vector<std::string> ReadStreamStringList(TStream &stream)
{
    // With 11 bytes left after the count, 11 / 4 gives 2, so a count of 3 throws before reserve
    // allocates.
    const int32_t count = stream.ReadInt32();
    // Every string takes at least its four length bytes.
    if (count < 0 || count > stream.Remaining() / 4)
        throw EStreamError("A list of texts in the file is damaged");
    std::vector<std::string> list;
    list.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        list.push_back(ReadStreamString(stream));
    return list;
}
