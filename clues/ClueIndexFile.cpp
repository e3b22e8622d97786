/*
 * Turns a clue index into bytes and back: optional fonts, an entry count, pairs of hash and
 * offset, and an optional trailer. The trailer carries the stamp of the database file and a
 * checksum over all bytes before it. Reading treats the two parts differently: an impossible entry
 * count throws, but a trailer that fails a check only leaves the stamp empty, so the caller still
 * gets fonts and entries.
 */
#include "clues/ClueIndexFile.h"

#include "common/Exceptions.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"

#include <cstring>

namespace {

constexpr std::string_view TrailerSignature{"QVCLUIX\x01", 8};
// Signature, then four 8-byte numbers: size, modification time, sample and checksum, 40 bytes in
// all.
constexpr size_t TrailerBytes = 8 + 4 * 8;
// Stands where the count would be; a real count is never negative, so the two can't be confused.
constexpr int32_t FontsFollow = -1;
constexpr size_t EntryBytes = 8;

uint64_t ReadUInt64At(std::string_view bytes, size_t at)
{
    uint64_t value = 0;
    // Lowest byte first whatever the machine's byte order: bytes 2C 01 followed by zeros give 44 +
    // 256 = 300.
    for (size_t i = 0; i < 8; ++i)
        value |= uint64_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
    return value;
}

void AppendUInt64(std::string &bytes, uint64_t value)
{
    for (size_t i = 0; i < 8; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Offsets must rise strictly, so a duplicate fails as well as one at or past the end of the
// database.
bool OffsetsRiseWithin(const std::vector<TClueIndexEntry> &entries, uint64_t size)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].Offset >= size || (i > 0 && entries[i].Offset <= entries[i - 1].Offset))
            return false;
    }
    return true;
}

std::optional<TDatabaseStamp> ReadTrailer(std::string_view bytes, size_t trailerStart)
{
    if (bytes.size() - trailerStart != TrailerBytes ||
        bytes.substr(trailerStart, TrailerSignature.size()) != TrailerSignature)
        return std::nullopt;
    // The checksum can't cover itself, so hashing stops at the last 8 bytes.
    const size_t checksumAt = bytes.size() - 8;
    if (HashBytes64(bytes.substr(0, checksumAt)) != ReadUInt64At(bytes, checksumAt))
        return std::nullopt;
    const size_t fields = trailerStart + TrailerSignature.size();
    return TDatabaseStamp{ReadUInt64At(bytes, fields),
                          static_cast<int64_t>(ReadUInt64At(bytes, fields + 8)),
                          ReadUInt64At(bytes, fields + 16)};
}

} // namespace

uint64_t HashBytes64(std::string_view bytes, uint64_t hash)
{
    for (const char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

TClueIndexFile ReadClueIndex(std::string_view bytes)
{
    TMemoryStream stream{std::string(bytes)};
    TClueIndexFile index;
    int32_t count = stream.ReadInt32();
    if (count == FontsFollow) {
        TDatabaseFonts fonts;
        ReadFontFromStream(stream, fonts.Word);
        ReadFontFromStream(stream, fonts.Clue);
        index.Fonts = fonts;
        count = stream.ReadInt32();
    }
    // Checked in 64 bits before reserving, so a damaged count can't demand a huge allocation or
    // overflow the product.
    if (count < 0 ||
        static_cast<uint64_t>(count) * EntryBytes > static_cast<uint64_t>(stream.Remaining()))
        throw EStreamError("The clue index holds an impossible entry count");
    index.Entries.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t hash = stream.ReadUInt32();
        const uint32_t offset = stream.ReadUInt32();
        if (hash != 0)
            index.Entries.push_back({hash, offset});
    }
    index.Stamp = ReadTrailer(bytes, static_cast<size_t>(stream.Position()));
    // Without its stamp the index no longer identifies a database file, though its entries are
    // still returned.
    if (index.Stamp && !OffsetsRiseWithin(index.Entries, index.Stamp->Size))
        index.Stamp.reset();
    return index;
}

std::string WriteClueIndex(const TClueIndexFile &index)
{
    TMemoryStream stream;
    if (index.Fonts) {
        stream.WriteInt32(FontsFollow);
        WriteFontToStream(stream, index.Fonts->Word);
        WriteFontToStream(stream, index.Fonts->Clue);
    }
    // Zero hashes are skipped below, so they must not be counted, or the reader would take trailer
    // bytes for entries.
    int32_t count = 0;
    for (const TClueIndexEntry &entry : index.Entries)
        count += entry.Hash != 0 ? 1 : 0;
    stream.WriteInt32(count);
    for (const TClueIndexEntry &entry : index.Entries) {
        if (entry.Hash == 0)
            continue;
        stream.WriteUInt32(entry.Hash);
        stream.WriteUInt32(entry.Offset);
    }
    std::string bytes = stream.Data();
    if (!index.Stamp)
        return bytes;
    bytes += TrailerSignature;
    AppendUInt64(bytes, index.Stamp->Size);
    AppendUInt64(bytes, static_cast<uint64_t>(index.Stamp->ModifiedNs));
    AppendUInt64(bytes, index.Stamp->Sample);
    // The hash is computed before the append changes the string, matching the range ReadTrailer
    // checks.
    AppendUInt64(bytes, HashBytes64(bytes));
    return bytes;
}
