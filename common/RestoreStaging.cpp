#include "common/RestoreStaging.h"

#include "common/Exceptions.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127 || c == '/' || c == '\\' || c == ':';
    });
}

TStagingFolder::TStagingFolder(const std::string &insideFolder)
{
    std::string pattern = insideFolder + "/.restore-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw EFileError("Cannot write in " + insideFolder + ": " +
                         std::generic_category().message(errno));
    path_ = pattern;
}

TStagingFolder::~TStagingFolder()
{
    std::error_code error;
    fs::remove_all(path_, error);
}

namespace {

void renameIntoPlace(const fs::path &from, const fs::path &to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error)
        throw EFileError("Cannot restore " + to.string() + ": " + error.message());
}

// Across file systems the copy is made whole beside the target first, so that the last step is
// still one rename.
void copyIntoPlace(const fs::path &staged, const fs::path &target)
{
    std::ifstream in(staged, std::ios::binary);
    if (!in)
        throw EFileError("Cannot read " + staged.string());
    const TStagingFolder beside(target.parent_path().string());
    const fs::path copy = beside.Path() / "copy";
    try {
        SafeFile out(copy.string());
        char buffer[1 << 16];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
            out.Write(std::string_view(buffer, static_cast<size_t>(in.gcount())));
        if (in.bad())
            throw EFileError("Cannot read " + staged.string());
        out.Commit();
    } catch (const std::system_error &failure) {
        throw EFileError("Cannot restore " + target.string() + ": " + failure.what());
    }
    renameIntoPlace(copy, target);
}

} // namespace

void MoveIntoPlace(const fs::path &staged, const fs::path &target)
{
    std::error_code error;
    fs::rename(staged, target, error);
    if (error == std::errc::cross_device_link)
        copyIntoPlace(staged, target);
    else if (error)
        throw EFileError("Cannot restore " + target.string() + ": " + error.message());
}
