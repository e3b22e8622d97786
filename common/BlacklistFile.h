#pragma once

#include <cstdint>
#include <string>

/// The blacklist is read whole only up to this size: far beyond any list of words to avoid.
constexpr int64_t MaxBlacklistBytes = 16 * 1024 * 1024;

/// The blacklist of words no puzzle should show, in the theme lists' folder: the file named
/// "blacklist.txt" in any letter case, or that name when there is none yet.
std::string BlacklistFile(const std::string &themesFolder);
