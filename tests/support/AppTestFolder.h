/*
 * Gives a test a private folder tree, with helpers to write files into it and read files back.
 * Construct TempHome before the code under test looks up its folders or the registry, since the
 * constructor redirects both.
 */
#pragma once

#include "platform/RegHive.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace app_test {

/// A fresh temporary home for one test: HOME, the XDG folders and both registry hives point
/// into it, and all of it goes when the test ends.
class TempHome
{
public:
    TempHome()
    {
        // mkdtemp replaces the X's in place, so it needs a writable string, which then holds the
        // real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "qvapp-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        set("HOME", root_ / "home");
        set("XDG_CONFIG_HOME", root_ / "home/.config");
        set("XDG_DATA_HOME", root_ / "home/.local/share");
        set("XDG_CACHE_HOME", root_ / "home/.cache");
        set("XDG_RUNTIME_DIR", root_ / "run");
        std::filesystem::create_directories(root_ / "home");
        std::filesystem::create_directories(root_ / "run");
        // The XDG specification asks that the runtime folder be open to its owner only.
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
        SetRegistryFolder(HKEY_CURRENT_USER, (root_ / "user").string());
        SetRegistryFolder(HKEY_LOCAL_MACHINE, (root_ / "program").string());
    }
    ~TempHome()
    {
        // The hives are unloaded while their folders still exist.
        UnloadRegistryHives();
        std::error_code error;
        // This overload reports failure through error instead of throwing, as a throw from a
        // destructor would end the process.
        std::filesystem::remove_all(root_, error);
    }
    // A copy would delete the same folder a second time.
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    const std::filesystem::path &Root() const { return root_; }
    // The argument must not start with a slash: an absolute path would replace the root instead of
    // extending it.
    std::filesystem::path Path(const std::string &relative) const { return root_ / relative; }

    /// Writes a file below the root, making its folders.
    std::filesystem::path Write(const std::string &relative, const std::string &bytes) const
    {
        const std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    static void set(const char *name, const std::filesystem::path &value)
    {
        ::setenv(name, value.c_str(), 1);
    }

    std::filesystem::path root_;
};

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string ReadFile(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace app_test
