#pragma once

#include <memory>
#include <string>

class SafeFile;
class TFileStream;

/// The new file a word list is rewritten into, beside the list. Commit flushes it to the disk
/// and renames it over the list in one step, so a crash at any moment leaves either the old list
/// or the new one; a new file that is not committed is deleted when this object goes.
class TWordListTempFile
{
public:
    explicit TWordListTempFile(const std::string &listPath);
    ~TWordListTempFile();
    TWordListTempFile(const TWordListTempFile &) = delete;
    TWordListTempFile &operator=(const TWordListTempFile &) = delete;

    /// The new file, open for writing and seeking.
    TFileStream &Stream() { return *stream_; }
    /// Flushes and closes the new file and renames it over the list, keeping the list's
    /// permissions. Throws EFileError when it cannot.
    void Commit();

private:
    std::unique_ptr<SafeFile> file_;
    std::unique_ptr<TFileStream> stream_;
};
