#pragma once

#include "common/Exceptions.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Zipped puzzle documents: one entry read from an archive held in memory, and an archive of one
// entry made in memory.

/// The largest unpacked entry that is read from an archive.
constexpr size_t MaxZipEntrySize = 16 * 1024 * 1024;

/// An archive that cannot be read, or an entry that is damaged or too large.
class EZipError : public EQvError
{
public:
    using EQvError::EQvError;
};

/// True when the data begins like a zip archive ("PK").
bool IsZipData(std::string_view data);
/// The unpacked bytes of the archive's first entry whose name holds a "." (folders and other
/// entries are skipped, and nothing else is unpacked). Throws EZipError for data that is no
/// archive, an archive without such an entry, a damaged entry, or one that unpacks to more than
/// maxSize bytes.
std::string ReadFirstZipEntry(std::string_view archive, size_t maxSize = MaxZipEntrySize);
/// An archive in memory holding one entry, compressed, under the name.
std::string MakeZipArchive(const std::string &entryName, std::string_view content);
/// An entry of an archive to make: its name and its bytes.
using TZipEntry = std::pair<std::string, std::string_view>;
/// An archive in memory holding the entries, compressed, in order.
std::string MakeZipArchive(const std::vector<TZipEntry> &entries);
