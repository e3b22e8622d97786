#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

/// A folder of its own for the files of a fuzz run, in memory where the system offers it, so
/// that the many writes of a run cost little; removed when the run ends.
inline const std::filesystem::path &ClueFuzzFolder()
{
    struct TFolder
    {
        TFolder()
        {
            const std::filesystem::path base =
                std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
            std::string pattern = (base / "qv-cluefuzz-XXXXXX").string();
            if (!mkdtemp(pattern.data()))
                std::abort();
            Path = pattern;
        }
        ~TFolder()
        {
            std::error_code error;
            std::filesystem::remove_all(Path, error);
        }
        std::filesystem::path Path;
    };
    static const TFolder folder;
    return folder.Path;
}

inline void WriteFuzzFile(const std::filesystem::path &path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<long>(bytes.size()));
}
