#include "words/DecodedWordsFile.h"

#include "common/Exceptions.h"
#include "common/OSProcs.h"
#include "common/Stream.h"
#include "platform/SafeFile.h"
#include "words/MappingGuard.h"
#include "words/WordListReader.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

/// The folder code of the user's cache folder.
constexpr int CacheFolderCode = 13;

/// Writes the copy through a SafeFile, so that a search never maps half a copy; readable by the
/// user alone. False when it cannot be written.
bool WriteCopy(const std::string &path, std::string_view bytes)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error)
        return false;
    try {
        WriteFileSafely(path, bytes, 0600);
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

} // namespace

std::string DecodedWordsPath(const std::string &listFileName)
{
    // The full name, hashed (FNV-1a), tells lists of the same name in different folders apart.
    const std::string full = std::filesystem::absolute(listFileName).lexically_normal().string();
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : full)
        hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.words", static_cast<unsigned long long>(hash));
    return GetSpecialFolder(CacheFolderCode) + "quorvane/word-lists/" + name;
}

std::unique_ptr<TDecodedWordsFile> TDecodedWordsFile::Open(TWordListReader &reader,
                                                           const std::string &listFileName)
{
    const TListFileStamp stamp = TListFileStamp::Of(reader.File().Descriptor());
    const std::string path = DecodedWordsPath(listFileName);
    std::unique_ptr<TDecodedWordsFile> copy(new TDecodedWordsFile);
    if (copy->Map(path)) {
        try {
            copy->words_.emplace(
                std::string_view(static_cast<const char *>(copy->mapping_), copy->mappedBytes_),
                copy->guard_.get());
            if (copy->words_->IsOf(stamp, reader.Index()))
                return copy;
        } catch (const EStreamError &) {
        }
        copy.reset(new TDecodedWordsFile);
    }
    copy->made_ = TDecodedWords::Make(reader, stamp);
    WriteCopy(path, copy->made_);
    copy->words_.emplace(copy->made_);
    return copy;
}

bool TDecodedWordsFile::Map(const std::string &path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        mappedPath_ = path;
        mappedStamp_ = TListFileStamp::Of(descriptor);
        mappedBytes_ = static_cast<size_t>(status.st_size);
        void *mapping = ::mmap(nullptr, mappedBytes_, PROT_READ, MAP_PRIVATE, descriptor, 0);
        mapping_ = mapping == MAP_FAILED ? nullptr : mapping;
        try {
            if (mapping_)
                guard_ = std::make_unique<TMappingGuard>(mapping_, mappedBytes_);
        } catch (const EFileError &) {
            ::munmap(mapping_, mappedBytes_);
            mapping_ = nullptr;
        }
    }
    ::close(descriptor);
    return mapping_ != nullptr;
}

TDecodedWordsFile::~TDecodedWordsFile()
{
    // Removed only while it is still the copy that was read: another search may have put a
    // new one in its place.
    if (mapping_ && words_ && (words_->FoundDamage() || words_->Lost())) {
        struct stat status
        {
        };
        if (::stat(mappedPath_.c_str(), &status) == 0 &&
            static_cast<uint64_t>(status.st_ino) == mappedStamp_.inode &&
            static_cast<uint64_t>(status.st_dev) == mappedStamp_.device)
            ::unlink(mappedPath_.c_str());
    }
    words_.reset();
    // The guard goes first: the same addresses may be mapped again at once by another thread.
    guard_.reset();
    if (mapping_)
        ::munmap(mapping_, mappedBytes_);
}
