/*
 * Reads and writes the records built on TStream (counted strings, UTF-8 text, fonts) and whole
 * files. A counted string is the base form: the UTF-8 functions only convert its bytes on the way
 * in or out. Readers check lengths against what remains before they use them, and fields must be
 * read in the order in which they were written. Whole-file reads go through a TFileStream that
 * closes on return, while whole-file writing is left to WriteFileSafely.
 */
#include "common/StreamUtils.h"

#include "common/Exceptions.h"
#include "common/Stream.h"
#include "platform/Graphics.h"
#include "platform/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <system_error>

namespace {

// Style byte, colour, character set and size follow the face name.
constexpr int64_t FontRecordTailBytes = 1 + 4 + 4 + 4;
// Keeps the four known style bits; other bits of a stored style byte are dropped on reading.
constexpr uint8_t FontStyleMask = fsBold | fsItalic | fsUnderline | fsStrikeOut;

bool isContinuationByte(unsigned char byte)
{
    // Continuation bytes have the bit form 10xxxxxx, that is 0x80 to 0xBF.
    return (byte & 0xC0) == 0x80;
}

// Each UTF-16 code unit on its own, surrogates included: the stored form predates four-byte
// sequences and older files hold exactly this.
std::string encodeUnitsAsUtf8(const std::u16string &text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else if (unit < 0x800) {
            // Two bytes carry 5 + 6 bits: 0x00E9 becomes C3 A9.
            bytes += static_cast<char>(0xC0 | (unit >> 6));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // Three bytes carry 4 + 6 + 6 bits: 0x20AC becomes E2 82 AC.
            bytes += static_cast<char>(0xE0 | (unit >> 12));
            bytes += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return bytes;
}

// Accepts only the shortest one-to-three-byte form of each code unit, as the writer makes it.
std::optional<std::u16string> decodeUtf8Units(const std::string &bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    size_t i = 0;
    const auto byteAt = [&bytes](size_t index) { return static_cast<unsigned char>(bytes[index]); };
    while (i < bytes.size()) {
        const unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            text += static_cast<char16_t>(lead);
            // Leads C0 and C1 are left out because they could only spell values below 0x80, which
            // have a one-byte form.
            i += 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            if (i + 1 >= bytes.size() || !isContinuationByte(byteAt(i + 1)))
                return std::nullopt;
            text += static_cast<char16_t>(((lead & 0x1F) << 6) | (byteAt(i + 1) & 0x3F));
            i += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            if (i + 2 >= bytes.size() || !isContinuationByte(byteAt(i + 1)) ||
                !isContinuationByte(byteAt(i + 2)))
                return std::nullopt;
            const char16_t unit = static_cast<char16_t>(
                ((lead & 0x0F) << 12) | ((byteAt(i + 1) & 0x3F) << 6) | (byteAt(i + 2) & 0x3F));
            // Rejects overlong forms: E0 80 80 would decode to 0, which the writer stores as one
            // byte.
            if (unit < 0x800)
                return std::nullopt;
            text += unit;
            i += 3;
        } else {
            // A stray continuation byte or a lead from F0 up ends here; one bad byte rejects the
            // whole text, not just its place.
            return std::nullopt;
        }
    }
    return text;
}

void stripLineEnds(std::string &text)
{
    // Carriage returns must go first, or they would hide line feeds from the loop: "a\r\n\r\n"
    // becomes "a\n\n", then "a".
    std::erase(text, '\r');
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
}

} // namespace

void WriteStreamString(TStream &stream, const std::string &text)
{
    // The count is stored as a signed 32-bit number; a longer text would wrap to a wrong or
    // negative count.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw EStreamError("String too long for a stream record");
    stream.WriteInt32(static_cast<int32_t>(text.size()));
    if (!text.empty())
        stream.WriteBytes(text);
}

std::string ReadStreamString(TStream &stream)
{
    const int32_t count = stream.ReadInt32();
    if (count <= 0)
        return {};
    return stream.ReadBytes(static_cast<size_t>(count));
}

void WriteStreamStringUtf8(TStream &stream, const std::u16string &text)
{
    WriteStreamString(stream, encodeUnitsAsUtf8(text));
}

std::u16string ReadStreamStringUtf8(TStream &stream)
{
    // The record's bytes are consumed even when they do not decode, so the stream stands at the
    // next field either way.
    return decodeUtf8Units(ReadStreamString(stream)).value_or(std::u16string());
}

void WriteFontToStream(TStream &stream, const TFont &font)
{
    // The cut to 50 bytes also guarantees that the length fits its single byte.
    const std::string name = font.Name.substr(0, MaxFontRecordNameBytes);
    stream.WriteUInt8(static_cast<uint8_t>(name.size()));
    stream.WriteBytes(name);
    stream.WriteUInt8(font.Style);
    stream.WriteInt32(font.Color);
    stream.WriteInt32(font.Charset);
    stream.WriteInt32(font.Size());
}

void ReadFontFromStream(TStream &stream, TFont &font)
{
    const uint8_t nameLength = stream.ReadUInt8();
    // Checks the rest of the record at once: the name "Arial" needs 5 + 13 = 18 more bytes.
    stream.RequireRemaining(nameLength + FontRecordTailBytes);
    std::string name = stream.ReadBytes(nameLength);
    const uint8_t style = stream.ReadUInt8();
    const TColor color = stream.ReadInt32();
    const int32_t charset = stream.ReadInt32();
    const int32_t size = stream.ReadInt32();

    // The font is changed only from here on, after every read has succeeded; keep reads above this
    // point so that a short record leaves it untouched.
    font.Name = std::move(name);
    font.Style = style & FontStyleMask;
    font.Color = color;
    font.SetSize(size);
    // Stored as 32 bits, but only the low 8 are kept.
    font.Charset = static_cast<uint8_t>(charset);
}

std::string ReadNulString(TMemoryStream &stream)
{
    const std::string &data = stream.Data();
    const auto start = static_cast<size_t>(stream.Position());
    // At or beyond the end the result is empty and the position does not move.
    if (start >= data.size())
        return {};
    const size_t zero = data.find('\0', start);
    if (zero == std::string::npos) {
        stream.Seek(static_cast<int64_t>(data.size()));
        return data.substr(start);
    }
    // For "ab", a zero byte and "cd", read from 0, the zero is at 2: the result is "ab" and the
    // position becomes 3.
    stream.Seek(static_cast<int64_t>(zero + 1));
    return data.substr(start, zero - start);
}

std::string ReadFileToString(const std::string &path, bool strip)
{
    TFileStream file(path, TFileStream::Mode::Read);
    std::string text(static_cast<size_t>(file.Size()), '\0');
    // The file may have shrunk since its size was taken: keep only what was read.
    text.resize(file.Read(text.data(), text.size()));
    if (strip)
        stripLineEnds(text);
    return text;
}

std::string ReadBoundedFile(const std::string &path, int64_t limit, const std::string &tooLarge)
{
    TFileStream file(path, TFileStream::Mode::Read);
    if (file.Size() > limit)
        throw EFileError(tooLarge);
    // One byte more than the limit tells a file that grew since its size was taken.
    std::string bytes(static_cast<size_t>(file.Size()) + 1, '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    // With a limit of 100, a file that grows from 100 to 150 bytes after the size check yields 101
    // bytes here and is refused.
    if (static_cast<int64_t>(bytes.size()) > limit)
        throw EFileError(tooLarge);
    return bytes;
}

void WriteStringToFile(const std::string &path, const std::string &text)
{
    // Turns the system error into EFileError, so callers handle the same type as for the reading
    // functions.
    try {
        WriteFileSafely(path, text);
    } catch (const std::system_error &failure) {
        throw EFileError(failure.what());
    }
}

int64_t FileSizeOfName(const std::string &path)
{
    const TFileStream file(path, TFileStream::Mode::Read);
    return file.Size();
}

int64_t GetFileSizeByName(const std::string &path)
{
    return FileSizeOfName(path);
}
