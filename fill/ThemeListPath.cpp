#include "fill/ThemeListPath.h"

#include <filesystem>

std::string ThemeListPath(const std::string &themeFolder, const std::string &name)
{
    // Names may come from files written on either system: both separators end a folder.
    const size_t slash = name.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.empty() || base == "." || base == ".." || base.find('\0') != std::string::npos)
        return {};
    return (std::filesystem::path(themeFolder) / base).string();
}
