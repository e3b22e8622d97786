#include "words/FinderWordSource.h"

#include "words/WordList.h"
#include "words/WordListBlock.h"
#include "words/WordListReader.h"

TWordListSource::TWordListSource(const TWordList &list)
    : list_(list), letterMap_(list.LetterMap()), upperCase_(DefaultLetterMap(list.CharSet()))
{
}

TWordListSource::~TWordListSource() = default;

void TWordListSource::Open()
{
    reader_ = list_.OpenReader();
    letterMap_ = reader_->Index().LetterMap;
    upperCase_ = DefaultLetterMap(reader_->Index().CharSet);
}

void TWordListSource::Close()
{
    reader_.reset();
}

void TWordListSource::EnumWords(int letterCount, uint8_t first, const TVisitor &visit)
{
    if (!reader_)
        Open();
    const std::string entries = first == 0 ? reader_->ReadLengthBlock(letterCount)
                                           : reader_->ReadLetterRun(letterCount, first);
    TWordBlockDecoder decoder(entries, letterCount);
    while (decoder.Next()) {
        const std::string_view word = decoder.Word();
        if (!visit(reinterpret_cast<const uint8_t *>(word.data()), word.size(), decoder.Score()))
            return;
    }
}
