#pragma once

#include <memory>
#include <string>

class TFileStream;

/// The temporary file a word list is rewritten into: the list's path with the extension ".$$M".
/// Commit flushes it to the disk and renames it over the list in one step, so a crash at any
/// moment leaves either the old list or the new one; a temporary file that is not committed is
/// deleted when this object goes.
class TWordListTempFile
{
public:
    /// Creates the temporary file beside listPath, replacing any old one.
    explicit TWordListTempFile(const std::string &listPath);
    ~TWordListTempFile();
    TWordListTempFile(const TWordListTempFile &) = delete;
    TWordListTempFile &operator=(const TWordListTempFile &) = delete;

    TFileStream &Stream() { return *stream_; }
    const std::string &Path() const { return tempPath_; }
    /// Flushes, closes and renames the file over the list, keeping the list's permissions.
    void Commit();

private:
    std::string listPath_;
    std::string tempPath_;
    std::unique_ptr<TFileStream> stream_;
    bool committed_ = false;
};

/// The path of a list's temporary file: its extension replaced by ".$$M".
std::string WordListTempPath(const std::string &listPath);
