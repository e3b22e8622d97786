/*
 * Reduces a path to one text for use as a map key, falling back to the absolute, lexically
 * normalised path when canonicalising fails.
 */
#include "app/ClueDatabaseCache.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

} // namespace

std::string SharedFileKey(const std::string &path)
{
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(path, error);
    return error ? fs::absolute(path, error).lexically_normal().string() : canonical.string();
}
