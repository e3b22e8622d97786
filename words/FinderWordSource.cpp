#include "words/FinderWordSource.h"

#include "common/Charsets.h"
#include "common/Stream.h"
#include "words/DecodedWordsFile.h"
#include "words/WordList.h"
#include "words/WordListBlock.h"
#include "words/WordListIndex.h"
#include "words/WordListReader.h"

#include <exception>

bool TWordSource::EnumEntries(int, uint8_t, const TEntriesVisitor &)
{
    return false;
}

TDecodedWords *TWordSource::DecodedWords()
{
    return nullptr;
}

TWordListSource::TWordListSource(const TWordList &list) : list_(list)
{
    SetTables(list.LetterMap(), list.CharSet());
}

void TWordListSource::SetTables(const TCharTable &letterMap, uint32_t charSet)
{
    letterMap_ = letterMap;
    if (charSet != charSet_) {
        upperCase_.reset();
        lowerCase_.reset();
        alphaNumeric_.reset();
    }
    charSet_ = charSet;
}

const TWordSource::TCharTable &TWordListSource::UpperCase() const
{
    if (!upperCase_)
        BuildCharMap(upperCase_.emplace(), static_cast<int>(charSet_), LCMAP_UPPERCASE);
    return *upperCase_;
}

const TWordSource::TCharTable &TWordListSource::LowerCase() const
{
    if (!lowerCase_)
        BuildCharMap(lowerCase_.emplace(), static_cast<int>(charSet_), LCMAP_LOWERCASE);
    return *lowerCase_;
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
    decoded_.reset();
    decodedAsked_ = false;
    reader_.reset();
}

TDecodedWords *TWordListSource::DecodedWords()
{
    if (!reader_)
        Open();
    if (!decodedAsked_) {
        decodedAsked_ = true;
        // Without a copy the search reads the list itself, as it can always do.
        try {
            decoded_ = TDecodedWordsFile::Open(*reader_, list_.FileName());
        } catch (const std::exception &) {
        }
    }
    return decoded_ ? &decoded_->Words() : nullptr;
}

namespace {

// A block is read in pieces of about this size, cut where a first-character run begins (each
// run decodes on its own). Pieces this small are served from memory the process already has,
// where a whole block would be fresh pages for every search.
constexpr uint32_t PieceBytes = 64 * 1024;

} // namespace

void TWordListSource::ForEachPiece(int letterCount, uint8_t first, const TEntriesVisitor &visit)
{
    if (!reader_)
        Open();
    const TFirstCharTable *table = reader_->Index().Table(letterCount);
    if (!table)
        return;
    // Each piece is one read at its place, without a seek: on a virtual machine every call
    // into the system costs about as much as decoding a few hundred words.
    const auto read = [&](uint32_t start, uint32_t end) {
        entries_.resize(end - start);
        reader_->File().ReadExactAt(start, entries_.data(), entries_.size());
    };
    if (first != 0) {
        // Stored words never begin with a control character.
        const uint32_t start = first >= FirstTableChar ? (*table)[first - FirstTableChar] : 0;
        const uint32_t end = first >= FirstTableChar ? (*table)[first - FirstTableChar + 1] : 0;
        if (start != 0 && end > start) {
            read(start, end);
            visit(entries_);
        }
        return;
    }
    // Read a piece at a time, and handed over a run at a time.
    uint32_t pieceStart = (*table)[0];
    int firstRun = 1;
    for (int k = 1; k < FirstCharTableSize; ++k) {
        const uint32_t pieceEnd = (*table)[k];
        const bool last = k == FirstCharTableSize - 1;
        const bool full = k + 1 < FirstCharTableSize && (*table)[k + 1] - pieceStart > PieceBytes;
        if (!(last || full) || pieceEnd <= pieceStart)
            continue;
        read(pieceStart, pieceEnd);
        for (int run = firstRun; run <= k; ++run) {
            const uint32_t runStart = (*table)[run - 1], runEnd = (*table)[run];
            if (runEnd > runStart &&
                !visit(std::string_view(entries_).substr(runStart - pieceStart, runEnd - runStart)))
                return;
        }
        pieceStart = pieceEnd;
        firstRun = k + 1;
    }
}

void TWordListSource::EnumWords(int letterCount, uint8_t first, const TVisitor &visit)
{
    ForEachPiece(letterCount, first, [&](std::string_view entries) {
        return TWordBlockDecoder(entries, letterCount).ForEachWord(visit);
    });
}

bool TWordListSource::EnumEntries(int letterCount, uint8_t first, const TEntriesVisitor &visit)
{
    ForEachPiece(letterCount, first, visit);
    return true;
}
