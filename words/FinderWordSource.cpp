#include "words/FinderWordSource.h"

#include "common/Charsets.h"
#include "common/Stream.h"
#include "words/WordList.h"
#include "words/WordListBlock.h"
#include "words/WordListIndex.h"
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
    if (charSet != charSet_)
        alphaNumeric_.reset();
    charSet_ = charSet;
}

const std::array<bool, 256> &TWordListSource::AlphaNumeric() const
{
    if (!alphaNumeric_)
        BuildAlphaNumericTable(alphaNumeric_.emplace(), static_cast<int>(charSet_));
    return *alphaNumeric_;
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

namespace {

// A block is read in pieces of about this size, cut where a first-character run begins (each
// run decodes on its own). Pieces this small are served from memory the process already has,
// where a whole block would be fresh pages for every search.
constexpr uint32_t PieceBytes = 64 * 1024;

} // namespace

void TWordListSource::EnumWords(int letterCount, uint8_t first, const TVisitor &visit)
{
    if (!reader_)
        Open();
    const TFirstCharTable *table = reader_->Index().Table(letterCount);
    if (!table)
        return;
    if (first != 0) {
        // Stored words never begin with a control character.
        if (first >= FirstTableChar)
            DecodePiece((*table)[first - FirstTableChar], (*table)[first - FirstTableChar + 1],
                        letterCount, visit);
        return;
    }
    uint32_t pieceStart = (*table)[0];
    for (int k = 1; k < FirstCharTableSize; ++k) {
        const uint32_t runEnd = (*table)[k];
        const bool last = k == FirstCharTableSize - 1;
        const bool full = k + 1 < FirstCharTableSize && (*table)[k + 1] - pieceStart > PieceBytes;
        if ((last || full) && runEnd > pieceStart) {
            if (!DecodePiece(pieceStart, runEnd, letterCount, visit))
                return;
            pieceStart = runEnd;
        }
    }
}

bool TWordListSource::DecodePiece(uint32_t start, uint32_t end, int letterCount,
                                  const TVisitor &visit)
{
    if (start == 0 || end <= start)
        return true;
    reader_->File().Seek(start);
    entries_.resize(end - start);
    reader_->File().ReadExact(entries_.data(), entries_.size());
    TWordBlockDecoder decoder(entries_, letterCount);
    while (decoder.Next()) {
        const std::string_view word = decoder.Word();
        if (!visit(reinterpret_cast<const uint8_t *>(word.data()), word.size(), decoder.Score()))
            return false;
    }
    return true;
}
