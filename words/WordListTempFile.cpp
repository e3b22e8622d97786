#include "words/WordListTempFile.h"

#include "common/Exceptions.h"
#include "common/Stream.h"
#include "platform/SafeFile.h"

#include <system_error>

TWordListTempFile::TWordListTempFile(const std::string &listPath)
{
    try {
        file_ = std::make_unique<SafeFile>(listPath);
    } catch (const std::system_error &error) {
        throw EFileError(error.what());
    }
    // The header is written last, at the start of the file, so the new file needs a seekable
    // stream of its own.
    stream_ = std::make_unique<TFileStream>(file_->TempName(), TFileStream::Mode::ReadWrite);
}

TWordListTempFile::~TWordListTempFile() = default;

void TWordListTempFile::Commit()
{
    stream_->Flush();
    stream_.reset();
    try {
        file_->Commit();
    } catch (const std::system_error &error) {
        throw EFileError(error.what());
    }
}
