#pragma once

#include <string>
#include <vector>

class TStream;

/// Writes a string list: a 32-bit count, then each stream string.
void WriteStreamStringList(TStream &stream, const std::vector<std::string> &list);

/// Reads a string list; throws EStreamError when the count is negative or more strings are
/// announced than the bytes that remain could hold.
std::vector<std::string> ReadStreamStringList(TStream &stream);
