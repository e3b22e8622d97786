#pragma once

#include <array>
#include <string>
#include <vector>

/// The three rich-text headers of a set (top left, top right, main) from a header list: the
/// grid's own list when it has entries, else the defaults. Set 1 (B) takes entries 3 to 5 when
/// the list has them; missing entries are empty.
std::array<std::string, 3> HeaderSetTexts(const std::vector<std::string> &gridHeaders,
                                          const std::vector<std::string> &defaults, int set);

/// Reads the default-headers file: a 32-bit count, then each entry as a 32-bit length and its
/// bytes, little-endian. A missing, damaged or short file (fewer than three entries) gives three
/// empty headers; counts and lengths are checked against the bytes that are there.
std::vector<std::string> ReadHeaderFile(const std::string &fileName);

/// Writes the default-headers file whole or not at all. Throws EFileError on failure.
void WriteHeaderFile(const std::string &fileName, const std::vector<std::string> &headers);
