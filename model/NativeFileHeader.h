#pragma once

#include <cstdint>

class TStream;

// The header of a native puzzle file or template: what tells such a file from any other (the
// installer's file type, the opener) before the grid section that follows it.

/// The first bytes of every native puzzle file (A5 44 EF 01).
constexpr uint32_t NativeFileMagic = 0x01EF44A5;
/// The version this program writes and reads, and the one of ".QV4" files.
constexpr int32_t NativeFileVersion = 6;
constexpr int32_t OldNativeFileVersion = 4;

/// The most bytes a native puzzle file or template is read with, as for other programs' puzzles:
/// a larger file is no puzzle, and reading it whole would hold the window.
constexpr int64_t MaxNativeFileBytes = 16 * 1024 * 1024;

/// The 12-byte header and the grid size that follows it.
struct TNativeFileStart
{
    int32_t Version = 0;
    int32_t NeededVersion = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

/// Writes the 12-byte header of a file version (the version needed is the same).
void WriteNativeHeader(TStream &stream, int32_t version);

/// Reads the header and the grid size from the start of a native file. Throws EQvError with the
/// text to show: "Not a valid Quorvane file" for another magic, "File needs a higher version of
/// Quorvane" when a version above 6 is needed to read it, or the message on the grid size when a
/// side is not 1 to 50.
TNativeFileStart ReadNativeFileStart(TStream &stream);
