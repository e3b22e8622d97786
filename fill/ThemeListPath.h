#pragma once

#include <string>

/// The file of a theme list named in a puzzle file: the name is reduced to its base name inside
/// the theme-list folder, so that a name from a file never reaches another folder. Empty when
/// nothing of the name is left ("", ".", "..").
std::string ThemeListPath(const std::string &themeFolder, const std::string &name);
