#include "words/WordListTempFile.h"

#include "common/Exceptions.h"
#include "common/Stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// Makes the rename itself durable: the folder's entry must reach the disk as well.
void syncFolder(const std::string &path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string WordListTempPath(const std::string &listPath)
{
    return std::filesystem::path(listPath).replace_extension(".$$M").string();
}

TWordListTempFile::TWordListTempFile(const std::string &listPath)
    : listPath_(listPath), tempPath_(WordListTempPath(listPath)),
      stream_(std::make_unique<TFileStream>(tempPath_, TFileStream::Mode::Create))
{
}

TWordListTempFile::~TWordListTempFile()
{
    stream_.reset();
    if (!committed_)
        std::remove(tempPath_.c_str());
}

void TWordListTempFile::Commit()
{
    stream_->Flush();
    stream_.reset();
    struct stat listStat;
    if (::stat(listPath_.c_str(), &listStat) == 0)
        ::chmod(tempPath_.c_str(), listStat.st_mode & 07777);
    if (std::rename(tempPath_.c_str(), listPath_.c_str()) != 0)
        throw EFileError("Cannot replace word list \"" + listPath_ + "\". " + std::strerror(errno));
    committed_ = true;
    syncFolder(listPath_);
}
