#pragma once

#include "platform/Graphics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The index file beside a clue database (".~ix"), little-endian: i32 -1 followed by the word
// and clue font records when the database has display fonts; i32 entry count N; N entries of
// u32 answer hash and u32 offset of the record in the database. After the entries this program
// writes a trailer that ties the index to the database it was built from: 8 signature bytes,
// u64 database size, i64 modification time in nanoseconds, u64 hash of the database's first and
// last 64 KiB, and u64 hash of every byte before it. Readers that stop after the entries are not
// disturbed by it.

struct TClueIndexEntry
{
    uint32_t Hash = 0;
    uint32_t Offset = 0;

    bool operator==(const TClueIndexEntry &other) const = default;
};

/// What identifies the database file an index belongs to.
struct TDatabaseStamp
{
    uint64_t Size = 0;
    int64_t ModifiedNs = 0;
    uint64_t Sample = 0;

    bool operator==(const TDatabaseStamp &other) const = default;
};

/// The display fonts of a database.
struct TDatabaseFonts
{
    TFont Word;
    TFont Clue;
};

/// The content of an index file.
struct TClueIndexFile
{
    std::optional<TDatabaseFonts> Fonts;
    /// In database order; no entry has hash 0.
    std::vector<TClueIndexEntry> Entries;
    /// The database the entries were built from. None when the file does not name it (an index
    /// written by an older program) or when its entries cannot be trusted: a damaged trailer, or
    /// offsets that do not rise strictly within the database's size.
    std::optional<TDatabaseStamp> Stamp;
};

/// The bytes of an index file. Its fonts and entries are read as far as they are whole; a
/// damaged trailer leaves Stamp empty. Throws EStreamError when not even the header and the
/// entry count can be read, or the count is impossible for the bytes that follow.
TClueIndexFile ReadClueIndex(std::string_view bytes);

/// The bytes of an index file, with the trailer when a stamp is given.
std::string WriteClueIndex(const TClueIndexFile &index);

/// FNV-1a over bytes, continuing from a previous hash.
uint64_t HashBytes64(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ull);
