#pragma once

#include "words/WordListIndex.h"

#include <cstdint>
#include <memory>
#include <string>

class TFileStream;

/// One reader of one word-list file: its own file handle and the index that belongs to that
/// file. Readers on different threads never share a handle, and a reader opened before a rebuild
/// goes on reading the file it opened (the rebuild renames a new file over the name, so the old
/// one stays readable through the open handle) with the index of that file.
class TWordListReader
{
public:
    TWordListReader(std::shared_ptr<const TWordListIndex> index, std::unique_ptr<TFileStream> file);
    ~TWordListReader();
    TWordListReader(const TWordListReader &) = delete;
    TWordListReader &operator=(const TWordListReader &) = delete;

    const TWordListIndex &Index() const { return *index_; }
    const std::shared_ptr<const TWordListIndex> &SharedIndex() const { return index_; }
    TFileStream &File() { return *file_; }

    /// The file bytes from start to end; empty when start is 0 (an absent table) or the range is
    /// empty. A range outside the file throws EStreamError.
    std::string ReadBytes(uint32_t start, uint32_t end);
    /// The whole block of a letter count; empty when it has no words.
    std::string ReadLengthBlock(int letters);
    /// The words of a letter count that begin with character c; empty when there are none.
    std::string ReadLetterRun(int letters, int c);

private:
    std::shared_ptr<const TWordListIndex> index_;
    std::unique_ptr<TFileStream> file_;
};
