#pragma once

#include <string>

/// The blacklist of words no puzzle should show, in the theme lists' folder: the file named
/// "blacklist.txt" in any letter case, or that name when there is none yet.
std::string BlacklistFile(const std::string &themesFolder);
