/*
 * Turns a letter count, or a letter count and first character, into a byte range through the
 * index, then seeks and reads it from the reader's own file.
 */
#include "words/WordListReader.h"

#include "common/Exceptions.h"
#include "common/Stream.h"

TWordListReader::TWordListReader(std::shared_ptr<const TWordListIndex> index,
                                 std::unique_ptr<TFileStream> file)
    : index_(std::move(index)), file_(std::move(file))
{
}

TWordListReader::~TWordListReader() = default;

std::string TWordListReader::ReadBytes(uint32_t start, uint32_t end)
{
    // Offset 0 lies in the header, so it can stand for an absent table.
    if (start == 0 || end <= start)
        return {};
    file_->Seek(start);
    return file_->ReadBytes(end - start);
}

std::string TWordListReader::ReadLengthBlock(int letters)
{
    const TFirstCharTable *table = index_->Table(letters);
    if (!table)
        return {};
    return ReadBytes((*table)[0], (*table)[FirstCharTableSize - 1]);
}

std::string TWordListReader::ReadLetterRun(int letters, int c)
{
    return ReadBytes(index_->RunStart(letters, c), index_->RunEnd(letters, c));
}
