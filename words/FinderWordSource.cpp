#include "words/FinderWordSource.h"

#include "common/Charsets.h"
#include "words/WordList.h"
#include "words/WordListBlock.h"
#include "words/WordListReader.h"

TWordListSource::TWordListSource(const TWordList &list) : list_(list)
{
    SetTables(list.LetterMap(), list.CharSet());
}

void TWordListSource::SetTables(const TCharTable &letterMap, uint32_t charSet)
{
    letterMap_ = letterMap;
    BuildCharMap(upperCase_, static_cast<int>(charSet), LCMAP_UPPERCASE);
    BuildCharMap(lowerCase_, static_cast<int>(charSet), LCMAP_LOWERCASE);
}

TWordListSource::~TWordListSource() = default;

void TWordListSource::Open()
{
    reader_ = list_.OpenReader();
    // The tables of the file this search reads, which a rebuild may have changed.
    SetTables(reader_->Index().LetterMap, reader_->Index().CharSet);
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
