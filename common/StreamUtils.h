#pragma once

#include <cstdint>
#include <string>

class TFont;
class TMemoryStream;
class TStream;

/// The longest face name a font record holds; longer names are cut when written.
constexpr size_t MaxFontRecordNameBytes = 50;

/// Writes a stream string: a signed 32-bit byte count, then the bytes (none for the empty text).
void WriteStreamString(TStream &stream, const std::string &text);

/// Reads a stream string. A count of 0 or less gives the empty text; a count larger than the
/// bytes that remain, or a stream that ends inside the count, throws EStreamError.
std::string ReadStreamString(TStream &stream);

/// Writes UTF-16 text as a stream string of its UTF-8 form, each code unit encoded by itself in
/// one to three bytes (a surrogate pair becomes two three-byte sequences).
void WriteStreamStringUtf8(TStream &stream, const std::u16string &text);

/// Reads a stream string written by WriteStreamStringUtf8. Bytes that are not made of those
/// one-to-three-byte sequences give the empty text.
std::u16string ReadStreamStringUtf8(TStream &stream);

/// Writes the font record: name length byte, face name (cut to 50 bytes), style byte, colour,
/// character set and size in points (three signed 32-bit integers).
void WriteFontToStream(TStream &stream, const TFont &font);

/// Reads a font record into the font. A record cut short throws EStreamError and leaves the
/// font untouched.
void ReadFontFromStream(TStream &stream, TFont &font);

/// The bytes from the current position up to the first zero byte (or the end of the data); the
/// position moves past the zero byte.
std::string ReadNulString(TMemoryStream &stream);

/// The whole file as bytes. With strip set, every carriage return is removed and then every
/// line feed at the end. Throws EFileError when the file cannot be opened.
std::string ReadFileToString(const std::string &path, bool strip);

/// The whole file as bytes, read only when it holds at most limit bytes: a reader of files that
/// are read whole. Throws EFileError with the text tooLarge for a larger file, and EFileError
/// when the file cannot be opened.
std::string ReadBoundedFile(const std::string &path, int64_t limit, const std::string &tooLarge);

/// Replaces the file's content with the text's bytes through a SafeFile: a failure leaves the
/// old file as it was. Throws EFileError when the file cannot be written.
void WriteStringToFile(const std::string &path, const std::string &text);

/// The size of the file in bytes. Throws EFileError when the file cannot be opened.
int64_t FileSizeOfName(const std::string &path);

/// The size of the file in bytes, as FileSizeOfName.
int64_t GetFileSizeByName(const std::string &path);
