/*
 * Loads and stores the index that follows the words in a list file and tells where words of a
 * given length and first character lie. A short header at the start holds the signature, character
 * set and index offset. Read accepts three layouts and turns each into the same tables of offsets,
 * checked before use, so lookups needn't know the layout. Write produces the current layout and
 * expects the stream to stand just after the words; it stores the index there and then goes back
 * to fill in the header.
 */
#include "words/WordListIndex.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/Stream.h"

#include <algorithm>
#include <limits>

namespace {

// One length byte followed by up to 255 bytes of text.
constexpr int InfoFieldSize = 256;
// The start of the block, the starts of A to Z, the end of Z and the end of the block: 1 + 26 + 1
// + 1.
constexpr int OldestRecordEntries = 29;

/// A damaged index, told apart from the plain end-of-stream errors that mean a cut-short file.
class EDamagedIndex : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

[[noreturn]] void damaged(const std::string &listName, const std::string &what)
{
    throw EDamagedIndex("Word list \"" + listName + "\" is damaged: " + what + ".");
}

// The result is negative for characters below FirstTableChar, so callers must rule those out
// first.
int tableEntry(int c)
{
    return c - FirstTableChar;
}

/// Checks that a table's offsets rise and stay within the words area, so every run read
/// through it lies inside the file.
void checkTable(const TFirstCharTable &table, uint32_t indexOffset, const std::string &listName)
{
    // Checking the two ends is enough once the order below is confirmed, as the other offsets lie
    // between them. Equal neighbours are allowed and mean that no word begins with that character.
    if (table[0] < WordListHeaderSize || table[FirstCharTableSize - 1] > indexOffset)
        damaged(listName, "a block lies outside the file");
    if (!std::is_sorted(table.begin(), table.end()))
        damaged(listName, "a first-letter table is out of order");
}

std::string readInfo(TStream &stream)
{
    const std::string field = stream.ReadBytes(InfoFieldSize);
    // Read as unsigned, the length is at most 255 and can't reach past the field.
    const auto length = static_cast<unsigned char>(field[0]);
    return field.substr(1, length);
}

void writeInfo(TStream &stream, const std::string &info)
{
    std::string field(InfoFieldSize, '\0');
    // Longer text is cut at 255 bytes, and shorter text is padded with zeros, so the field keeps
    // its fixed size.
    const size_t length = std::min<size_t>(info.size(), InfoFieldSize - 1);
    field[0] = static_cast<char>(length);
    info.copy(field.data() + 1, length);
    stream.WriteBytes(field);
}

TFirstCharTable readTable(TStream &stream)
{
    // One read for the whole table: a search opens the index of every list it reads.
    uint8_t bytes[FirstCharTableSize * 4];
    stream.ReadExact(bytes, sizeof bytes);
    TFirstCharTable table{};
    // Offsets are stored low byte first and assembled by hand, so the processor's byte order
    // doesn't matter: 0C 01 00 00 gives 268. Widening before the shift keeps a high top byte from
    // overflowing int.
    for (int k = 0; k < FirstCharTableSize; ++k)
        table[k] = static_cast<uint32_t>(bytes[4 * k]) |
                   static_cast<uint32_t>(bytes[4 * k + 1]) << 8 |
                   static_cast<uint32_t>(bytes[4 * k + 2]) << 16 |
                   static_cast<uint32_t>(bytes[4 * k + 3]) << 24;
    return table;
}

/// Builds a first-character table from the oldest layout's record of offsets for A to Z,
/// scanning the block itself when some words begin with other characters.
TFirstCharTable convertOldestRecord(TStream &stream, int letters, uint32_t indexOffset,
                                    const std::string &listName)
{
    std::array<uint32_t, OldestRecordEntries> record;
    for (auto &offset : record)
        offset = stream.ReadUInt32();
    const uint32_t blockStart = record[0];
    const uint32_t endOfZ = record[27];
    const uint32_t blockEnd = record[28];
    // Checked before the block is read: if the start lay beyond the end, the unsigned subtraction
    // for its size would wrap to a huge number.
    if (blockStart < WordListHeaderSize || blockStart > blockEnd || blockEnd > indexOffset)
        damaged(listName, "a block lies outside the file");

    TFirstCharTable table{};
    // No words lie before A or after Z, so the stored offsets can be used without scanning.
    // Characters outside A to Z get equal start and end offsets, which makes their runs empty.
    if (blockStart == record[1] && endOfZ == blockEnd) {
        std::fill(table.begin(), table.begin() + tableEntry('A'), blockStart);
        for (int letter = 0; letter < 26; ++letter)
            table[tableEntry('A' + letter)] = record[1 + letter];
        std::fill(table.begin() + tableEntry('Z' + 1), table.end(), endOfZ);
        return table;
    }

    // The next length's record follows directly, so the position must be restored after the detour
    // into the words.
    const int64_t back = stream.Position();
    stream.Seek(blockStart);
    const std::string block = stream.ReadBytes(blockEnd - blockStart);
    stream.Seek(back);

    int current = FirstTableChar;
    size_t pos = 0;
    while (pos + 1 < block.size()) {
        const int p = static_cast<unsigned char>(block[pos]);
        // Besides catching damage, this keeps every step at 3 bytes or more, so the scan moves on
        // and ends.
        if (p < 1 || p > letters)
            damaged(listName, "a word entry is invalid");
        // An entry holds the word's characters from position p on, so a first character is present
        // just when p is 1. Other entries stay in the current run.
        if (p == 1 && pos + 2 < block.size()) {
            const int c = static_cast<unsigned char>(block[pos + 2]);
            if (c > current) {
                // Going from B to a word with E sets the entries for C, D and E to this position.
                // That ends the run of B and leaves C and D empty.
                std::fill(table.begin() + tableEntry(current + 1),
                          table.begin() + tableEntry(c) + 1,
                          blockStart + static_cast<uint32_t>(pos));
                current = c;
            }
        }
        // An entry takes p, one more byte and the letters from p on. With five letters, p = 1
        // takes 7 bytes and p = 4 takes 4.
        pos += static_cast<size_t>(letters - p + 3);
    }
    // The loop starts filling after FirstTableChar, so the first entry is set here.
    table[0] = blockStart;
    // Closes the last run and leaves the characters after it empty.
    std::fill(table.begin() + tableEntry(current + 1), table.end(), blockEnd);
    return table;
}

bool isKnownSignature(uint32_t signature)
{
    return signature == WordListSignature || signature == WordListSignatureOlder ||
           signature == WordListSignatureOldest;
}

TWordListLayout layoutOf(uint32_t signature)
{
    // Whatever isn't one of the two newer signatures counts as the oldest, so isKnownSignature
    // must have accepted it first.
    if (signature == WordListSignature)
        return TWordListLayout::Current;
    return signature == WordListSignatureOlder ? TWordListLayout::Older : TWordListLayout::Oldest;
}

} // namespace

TWordListIndex::TWordListIndex() = default;

// The tables start out null and the assignment does all the copying, so one list of members serves
// both.
TWordListIndex::TWordListIndex(const TWordListIndex &other)
{
    *this = other;
}

TWordListIndex &TWordListIndex::operator=(const TWordListIndex &other)
{
    // Tables are held by unique pointers, so they are duplicated one by one and the copies share
    // nothing. A field added to the class must be added here too, or copies will lose it.
    if (this == &other)
        return *this;
    Signature = other.Signature;
    Layout = other.Layout;
    Loaded = other.Loaded;
    CharSet = other.CharSet;
    IndexOffset = other.IndexOffset;
    Info = other.Info;
    WordCount = other.WordCount;
    LetterMap = other.LetterMap;
    for (int i = 0; i < MaxWordLetters; ++i)
        tables_[i] =
            other.tables_[i] ? std::make_unique<TFirstCharTable>(*other.tables_[i]) : nullptr;
    return *this;
}

TWordListIndex TWordListIndex::Read(TStream &stream, const std::string &listName)
{
    TWordListIndex index;
    stream.Seek(0);
    // A file too short for a signature, or with an unknown one, is no error here: the index comes
    // back without Loaded being set. Damage behind a known signature throws.
    if (stream.Size() < 4)
        return index;
    index.Signature = stream.ReadUInt32();
    if (!isKnownSignature(index.Signature))
        return index;
    index.Layout = layoutOf(index.Signature);

    try {
        const int64_t fileSize = stream.Size();
        index.CharSet = stream.ReadUInt32();
        index.IndexOffset = stream.ReadUInt32();
        if (index.IndexOffset < WordListHeaderSize || index.IndexOffset > fileSize)
            damaged(listName, "the index offset lies outside the file");
        stream.Seek(index.IndexOffset);
        index.Info = readInfo(stream);
        index.WordCount = stream.ReadInt32();
        // Every entry takes at least two bytes, so a larger count cannot be true.
        if (index.WordCount < 0 ||
            static_cast<uint32_t>(index.WordCount) > (index.IndexOffset - WordListHeaderSize) / 2)
            damaged(listName, "the word count is impossible");
        // One byte per word length tells whether a table follows. Lengths marked 0 take no space,
        // so skipping them must not move the stream.
        const std::string present = stream.ReadBytes(MaxWordLetters);

        for (int letters = 1; letters <= MaxWordLetters; ++letters) {
            if (present[letters - 1] == 0)
                continue;
            TFirstCharTable table =
                index.Layout == TWordListLayout::Oldest
                    ? convertOldestRecord(stream, letters, index.IndexOffset, listName)
                    : readTable(stream);
            // Converted tables are checked as well, since the shortcut for A to Z copies offsets
            // from the file unexamined.
            checkTable(table, index.IndexOffset, listName);
            index.SetTable(letters, table);
        }

        // The other layouts store no letter map, so theirs is derived from the character set.
        if (index.Layout == TWordListLayout::Current) {
            const std::string map = stream.ReadBytes(index.LetterMap.size());
            std::copy(map.begin(), map.end(), index.LetterMap.begin());
            const int32_t trailing = stream.ReadInt32();
            stream.RequireRemaining(trailing);
        } else {
            index.LetterMap = DefaultLetterMap(index.CharSet);
        }
    } catch (const EDamagedIndex &) {
        // EDamagedIndex is itself an EStreamError, so it must be caught first or its exact reason
        // would be replaced by the message below.
        throw;
    } catch (const EStreamError &) {
        damaged(listName, "the file is cut short");
    }
    // Set last, so a loaded index has passed all the checks.
    index.Loaded = true;
    return index;
}

void TWordListIndex::Write(TStream &stream)
{
    // The current position becomes the index offset, so the words must already be written. Offsets
    // have 32 bits, which caps the position.
    const int64_t position = stream.Position();
    if (position < WordListHeaderSize || position > std::numeric_limits<uint32_t>::max())
        throw EStreamError("Word list is too large to store.");
    IndexOffset = static_cast<uint32_t>(position);
    writeInfo(stream, Info);
    stream.WriteInt32(WordCount);
    std::string present(MaxWordLetters, '\0');
    for (int letters = 1; letters <= MaxWordLetters; ++letters)
        present[letters - 1] = HasLength(letters) ? 1 : 0;
    stream.WriteBytes(present);
    // Tables go out by rising word length, the order in which Read matches them to the presence
    // bytes.
    for (const auto &table : tables_) {
        if (!table)
            continue;
        for (const uint32_t entry : *table)
            stream.WriteUInt32(entry);
    }
    stream.Write(LetterMap.data(), LetterMap.size());
    // The count of trailing bytes, which Read checks against what remains; none are written.
    stream.WriteInt32(0);

    // The header comes last and the stream is left just behind it, not at the end. Signature and
    // Layout are updated too, so an index read from an older file now describes the current
    // layout.
    stream.Seek(0);
    Signature = WordListSignature;
    Layout = TWordListLayout::Current;
    stream.WriteUInt32(Signature);
    stream.WriteUInt32(CharSet);
    stream.WriteUInt32(IndexOffset);
}

bool TWordListIndex::HasLength(int letters) const
{
    return Table(letters) != nullptr;
}

const TFirstCharTable *TWordListIndex::Table(int letters) const
{
    // Out-of-range lengths give null just like lengths without words. The pointer is borrowed and
    // goes stale when that table is replaced or removed.
    if (letters < 1 || letters > MaxWordLetters)
        return nullptr;
    return tables_[letters - 1].get();
}

TFirstCharTable &TWordListIndex::NewTable(int letters)
{
    // at() throws for a length out of range, 0 included. Any earlier table of this length is
    // freed, and the new one holds zeros until the caller fills it.
    auto &slot = tables_.at(letters - 1);
    slot = std::make_unique<TFirstCharTable>();
    return *slot;
}

void TWordListIndex::SetTable(int letters, const TFirstCharTable &table)
{
    // The argument must not be the table already held for this length, because that one is freed
    // before the copy.
    NewTable(letters) = table;
}

void TWordListIndex::RemoveTable(int letters)
{
    // HasLength then answers false for this length, and Write stores no table for it.
    tables_.at(letters - 1).reset();
}

uint32_t TWordListIndex::RunStart(int letters, int c) const
{
    const TFirstCharTable *table = Table(letters);
    // 0 can't be a real start because the header lies there. RunEnd gives 0 in the same cases, so
    // callers see an empty run.
    if (!table || c < FirstTableChar || c > 255)
        return 0;
    return (*table)[tableEntry(c)];
}

uint32_t TWordListIndex::RunEnd(int letters, int c) const
{
    const TFirstCharTable *table = Table(letters);
    if (!table || c < FirstTableChar || c > 255)
        return 0;
    // A run ends where the next character's begins. For 255 this reads the closing entry, which is
    // why the table has one entry more than there are characters.
    return (*table)[tableEntry(c) + 1];
}

TLetterMap DefaultLetterMap(uint32_t charSet)
{
    // New lists and older files without a stored map both take this one, so they treat letters
    // alike.
    TLetterMap map;
    BuildCharMap(map, static_cast<int>(charSet), LCMAP_UPPERCASE);
    return map;
}
