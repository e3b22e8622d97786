#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

/// An MD5 message digest (RFC 1321), first byte first.
using TMd5Digest = std::array<uint8_t, 16>;

/// The MD5 digest of count bytes.
void Md5OfBuffer(const void *bytes, size_t count, TMd5Digest &digest);

/// The MD5 digest of the text's bytes, as they stand.
void Md5OfString(const std::string &text, TMd5Digest &digest);

/// The MD5 digest of a file's bytes, read a block at a time; false when it cannot be read.
bool Md5OfFile(const std::string &fileName, TMd5Digest &digest);
/// The MD5 digest of what remains to be read from an open file; false when a read fails.
bool Md5OfDescriptor(int descriptor, TMd5Digest &digest);
/// The digest as 32 upper-case hexadecimal digits.
std::string DigestToHex(const TMd5Digest &digest);
