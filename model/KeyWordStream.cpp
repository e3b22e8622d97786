// The key-word record of the grid section.
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"
#include "model/Grid.h"

#include <cstdlib>

namespace {

// Start, end, square count and the display text's length.
constexpr int64_t MinKeyWordBytes = 24;

// A line of one square counts as straight. From (2, 2), an end at (5, 5) passes with 3 and 3,
// while (5, 4) fails with 3 and 2, because steps of one square would miss it.
bool isStraight(const TKeyWord &keyWord)
{
    const int dx = std::abs(keyWord.End.X - keyWord.Start.X);
    const int dy = std::abs(keyWord.End.Y - keyWord.Start.Y);
    return dx == 0 || dy == 0 || dx == dy;
}

TPoint readPoint(TStream &stream)
{
    const int32_t x = stream.ReadInt32();
    return {x, stream.ReadInt32()};
}

void writePoint(TStream &stream, TPoint p)
{
    stream.WriteInt32(p.X);
    stream.WriteInt32(p.Y);
}

// Key words from a file are walked square by square later on: each must lie in the grid, and a
// line must run across, down or diagonally.
std::unique_ptr<TKeyWord> readKeyWord(TStream &stream, int width, int height)
{
    auto keyWord = std::make_unique<TKeyWord>();
    keyWord->Start = readPoint(stream);
    keyWord->End = readPoint(stream);
    const int32_t count = stream.ReadInt32();
    // Must come before the loop below, which indexes the fixed array up to this count. Zero passes
    // and means a line.
    if (count < 0 || count > TKeyWord::MaxSquares)
        throw EStreamError("A key word in the file has too many squares");
    keyWord->SquareCount = count;
    for (int32_t i = 0; i < count; ++i)
        keyWord->Squares[i] = readPoint(stream);
    keyWord->DisplayText = ReadStreamString(stream);
    if (!keyWord->FitsGrid(width, height) || (keyWord->IsLine() && !isStraight(*keyWord)))
        throw EStreamError("A key word in the file does not fit the grid");
    return keyWord;
}

} // namespace

// Writes the fields in the order readKeyWord takes them, so a change to one needs the same change
// in the other. Selected and DisplayLetters are not stored.
std::string TGrid::SaveKeyWords() const
{
    TMemoryStream stream;
    stream.WriteInt32(static_cast<int32_t>(KeyWords.size()));
    for (const auto &keyWord : KeyWords) {
        writePoint(stream, keyWord->Start);
        writePoint(stream, keyWord->End);
        stream.WriteInt32(keyWord->SquareCount);
        for (int i = 0; i < keyWord->SquareCount && i < TKeyWord::MaxSquares; ++i)
            writePoint(stream, keyWord->Squares[i]);
        WriteStreamString(stream, keyWord->DisplayText);
    }
    return stream.Data();
}

// The grid must already have its final size, since each record is checked against it.
void TGrid::LoadKeyWords(const std::string &bytes)
{
    TMemoryStream stream(bytes);
    const int32_t count = stream.ReadInt32();
    // Bounds the count by the smallest record: with 100 bytes left, 100 / 24 allows 4 key words at
    // most.
    if (count < 0 || count > stream.Remaining() / MinKeyWordBytes)
        throw EStreamError("The key words in the file are damaged");
    // Collected apart and moved in at the end, so an exception from a bad record leaves the grid's
    // present key words in place.
    std::vector<std::unique_ptr<TKeyWord>> keyWords;
    for (int32_t i = 0; i < count; ++i)
        keyWords.push_back(readKeyWord(stream, width_, height_));
    KeyWords = std::move(keyWords);
}
