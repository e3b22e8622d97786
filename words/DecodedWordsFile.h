#pragma once

#include "words/DecodedWords.h"

#include <memory>
#include <optional>
#include <string>

class TMappingGuard;
class TWordListReader;

/// The decoded copy of a list file (see TDecodedWords), kept in the user's cache folder and
/// made again whenever the list file changes, so that a search reads it instead of decoding
/// the list. A copy in the cache is mapped into memory, not read; a new one is made from the
/// list when the cached one is missing, belongs to another state of the file, or is damaged. A
/// cached copy that a search finds damaged in part, or that another process cuts short under
/// it (see TMappingGuard), is removed when the search ends, so that the next one makes it anew.
class TDecodedWordsFile
{
public:
    /// The copy for the list file the reader reads. A new copy is written to the cache for the
    /// next search; a cache that cannot be written is no error (the copy is used from memory).
    /// Throws EFileError when the list file's state cannot be read.
    static std::unique_ptr<TDecodedWordsFile> Open(TWordListReader &reader,
                                                   const std::string &listFileName);
    ~TDecodedWordsFile();
    TDecodedWordsFile(const TDecodedWordsFile &) = delete;
    TDecodedWordsFile &operator=(const TDecodedWordsFile &) = delete;

    TDecodedWords &Words() { return *words_; }

private:
    TDecodedWordsFile() = default;
    /// Maps the cached copy; false when there is none that can be read.
    bool Map(const std::string &path);

    void *mapping_ = nullptr;
    size_t mappedBytes_ = 0;
    std::unique_ptr<TMappingGuard> guard_;
    std::string mappedPath_;
    TListFileStamp mappedStamp_;
    std::string made_;
    std::optional<TDecodedWords> words_;
};

/// Where the decoded copy of a list file is kept: a file in the cache folder named after the
/// list file's full name.
std::string DecodedWordsPath(const std::string &listFileName);
