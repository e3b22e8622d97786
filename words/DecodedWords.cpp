/*
 * Builds and reads back a flat binary copy of a word list: a header with one entry per letter
 * count, then the words' candidates, scores, start places and text. Make decodes one letter count
 * at a time and writes it only when all its words fit. The constructor checks header and layout
 * and sets up views into the caller's bytes without copying the words. Words then checks the parts
 * asked for on first use and remembers the outcome, so a damaged part costs only its own letter
 * count.
 */
#include "words/DecodedWords.h"

#include "common/Exceptions.h"
#include "words/CandidateForm.h"
#include "words/MappingGuard.h"
#include "words/PaddedWords.h"
#include "words/WordListBlock.h"
#include "words/WordListReader.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char Magic[8] = {'Q', 'V', 'D', 'W', 'O', 'R', 'D', 'S'};
constexpr uint32_t Version = 1;
/// The header: magic, version, header size, the list's stamp (40 bytes) and index facts (16),
/// its letter map, an entry of 48 bytes for each letter count, and the header's checksum.
constexpr size_t EntriesAt = 72 + 256;
constexpr size_t EntryBytes = 48;
// With 50 letter counts the entries end at 328 + 48 * 50 = 2728, where the checksum stands, and
// the header takes 2736 bytes.
constexpr size_t HeaderChecksumAt = EntriesAt + EntryBytes * MaxWordLetters;
constexpr size_t HeaderSize = HeaderChecksumAt + 8;
/// A copy takes at most this many times the bytes of its list (a normal list takes about
/// five), plus a little: a list can be front-coded far more tightly than any real list is, and
/// its copy must not grow without bound. Letter counts beyond it are left out.
constexpr uint64_t MaxGrowth = 16;
constexpr uint64_t GrowthAllowance = 1 << 20;

uint64_t Checksum(std::string_view bytes)
{
    // Two running sums over 64-bit words, the second summing the first, as in Fletcher's sum:
    // a change of any word changes the first, and a change of order the second. Sixteen bytes
    // at a time, a checksum costs less than reading the bytes from memory.
    const char *data = bytes.data();
    size_t i = 0;
    uint64_t first[2] = {0, 0}, second[2] = {0, 0};
#if defined(__SSE2__)
    __m128i sum = _mm_setzero_si128(), sumOfSums = _mm_setzero_si128();
    for (; i + 16 <= bytes.size(); i += 16) {
        sum = _mm_add_epi64(sum, _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i)));
        sumOfSums = _mm_add_epi64(sumOfSums, sum);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(first), sum);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(second), sumOfSums);
#endif
    // Takes up where the SSE2 loop stopped, which leaves it nothing to do; without SSE2 it sums
    // all whole blocks in the same two lanes.
    for (; i + 16 <= bytes.size(); i += 16)
        for (int k = 0; k < 2; ++k) {
            uint64_t word;
            std::memcpy(&word, data + i + 8 * k, 8);
            first[k] += word;
            second[k] += first[k];
        }
    constexpr uint64_t Multiplier = 0x9E3779B97F4A7C15ull;
    uint64_t tail = 0;
    // The last 0 to 15 bytes: of 35 bytes, two blocks are summed above and three land here.
    for (; i < bytes.size(); ++i)
        tail = (tail ^ static_cast<uint8_t>(data[i])) * Multiplier;
    // Zero bytes at the end can leave the tail at 0, so the length is mixed in to tell such inputs
    // apart.
    uint64_t mixed = bytes.size();
    for (const uint64_t part : {first[0], first[1], second[0], second[1], tail})
        mixed = (mixed ^ part ^ (part >> 29)) * Multiplier;
    return mixed;
}

// Writes the least significant byte first whatever the machine's own order, over bytes that must
// already be there.
void PutU32(std::string &out, size_t at, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        out[at + k] = static_cast<char>(value >> (8 * k));
}

void PutU64(std::string &out, size_t at, uint64_t value)
{
    for (int k = 0; k < 8; ++k)
        out[at + k] = static_cast<char>(value >> (8 * k));
}

void AppendU32(std::string &out, uint32_t value)
{
    out.resize(out.size() + 4);
    PutU32(out, out.size() - 4, value);
}

uint32_t GetU32(std::string_view in, size_t at)
{
    uint32_t value = 0;
    for (int k = 3; k >= 0; --k)
        value = value << 8 | static_cast<uint8_t>(in[at + k]);
    return value;
}

uint64_t GetU64(std::string_view in, size_t at)
{
    return GetU32(in, at) | uint64_t(GetU32(in, at + 4)) << 32;
}

[[noreturn]] void Damaged()
{
    throw EStreamError("The decoded words are damaged.");
}

/// The parts of one letter count as they are made.
struct TMadeLetterCount
{
    std::string candidates;
    std::string scores;
    std::string starts;
    std::string text;

    size_t Bytes() const
    {
        return candidates.size() + scores.size() + starts.size() + text.size() + 2 * WordPadding;
    }
};

/// Decodes one letter count of the list into its parts; false when the list's words of that
/// count are damaged, do not fit the form or exceed the bytes left.
bool MakeLetterCount(TWordListReader &reader, int letters, const TCandidateForm &form,
                     uint64_t bytesLeft, TMadeLetterCount &made)
{
    const TFirstCharTable *table = reader.Index().Table(letters);
    if (!table) {
        // A letter count without a table still makes a valid entry: no words, and the single start
        // 0 that ends an empty text.
        AppendU32(made.starts, 0);
        return true;
    }
    bool fits = true;
    const auto add = [&](const uint8_t *word, size_t length, uint8_t score) {
        uint8_t candidate[MaxWordChars + 1 + WordPadding];
        bool mayHoldLineEnd = true;
        const size_t candidateLength = form.Make(word, length, candidate, &mayHoldLineEnd);
        // Lines are found by multiplying, so one candidate of another length would shift all those
        // after it. The size test adds the stored word, letters + 1 bytes of candidate line, one
        // score and a start of four bytes: a 5-letter word stored in 7 bytes needs 18.
        fits = candidateLength == static_cast<size_t>(letters) &&
               !(mayHoldLineEnd && std::memchr(candidate, '\n', candidateLength)) &&
               made.Bytes() + length + letters + 6 <= bytesLeft && made.text.size() < UINT32_MAX;
        if (!fits)
            return false;
        AppendU32(made.starts, static_cast<uint32_t>(made.text.size()));
        made.candidates.append(reinterpret_cast<const char *>(candidate), candidateLength);
        made.candidates += '\n';
        made.scores += static_cast<char>(score);
        made.text.append(reinterpret_cast<const char *>(word), length);
        return true;
    };
    try {
        // Each first-character run decodes on its own, as the searches read them.
        const std::string block = reader.ReadLengthBlock(letters);
        for (int k = 1; k < FirstCharTableSize && fits; ++k) {
            const uint32_t start = (*table)[k - 1], end = (*table)[k];
            if (end <= start)
                continue;
            // Table places are taken relative to the first one, where the block begins: with
            // (*table)[0] = 1000, a run from 1200 to 1500 is bytes 200 to 499 of the block.
            // Testing start first keeps the subtraction from wrapping.
            if (start < (*table)[0] || end - (*table)[0] > block.size())
                return false;
            const std::string_view run =
                std::string_view(block).substr(start - (*table)[0], end - start);
            TWordBlockDecoder(run, letters)
                .ForEachWord(add, TWordBlockDecoder::TWordReads::ByBytes);
        }
    } catch (const EStreamError &) {
        // A letter count that can't be read is left out, and Make goes on with the next.
        return false;
    } catch (const EFileError &) {
        return false;
    }
    // One start more than there are words, so that the last word's end is found like any other.
    AppendU32(made.starts, static_cast<uint32_t>(made.text.size()));
    return fits;
}

} // namespace

TListFileStamp TListFileStamp::Of(int descriptor)
{
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0)
        throw EFileError(std::string("Cannot read the state of a word list: ") +
                         std::strerror(errno));
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
            static_cast<uint64_t>(status.st_size), static_cast<int64_t>(status.st_mtim.tv_sec),
            static_cast<int64_t>(status.st_mtim.tv_nsec)};
}

std::string TDecodedWords::Make(TWordListReader &reader, const TListFileStamp &stamp)
{
    const TWordListIndex &index = reader.Index();
    std::string out(HeaderSize, '\0');
    std::memcpy(out.data(), Magic, sizeof Magic);
    PutU32(out, 8, Version);
    PutU32(out, 12, HeaderSize);
    PutU64(out, 16, stamp.device);
    PutU64(out, 24, stamp.inode);
    PutU64(out, 32, stamp.size);
    PutU64(out, 40, static_cast<uint64_t>(stamp.seconds));
    PutU64(out, 48, static_cast<uint64_t>(stamp.nanoseconds));
    PutU32(out, 56, index.Signature);
    PutU32(out, 60, index.CharSet);
    PutU32(out, 64, index.IndexOffset);
    PutU32(out, 68, static_cast<uint32_t>(index.WordCount));
    std::memcpy(out.data() + 72, index.LetterMap.data(), 256);
    const TCandidateForm form(index.LetterMap, false);
    // For a list of 1,000,000 bytes this is the header plus 16,000,000 plus 1,048,576 bytes. The
    // letter counts share it in turn, each working with what the shorter ones left.
    const uint64_t budget = HeaderSize + MaxGrowth * stamp.size + GrowthAllowance;
    const std::string padding(WordPadding, '\0');
    for (int letters = 1; letters <= MaxWordLetters; ++letters) {
        TMadeLetterCount made;
        // Nothing of a failed letter count reaches out, and its entry keeps its initial zeros,
        // which ReadEntry takes as not present.
        if (!MakeLetterCount(reader, letters, form, budget - out.size(), made))
            continue;
        const size_t at = EntriesAt + EntryBytes * (letters - 1);
        const auto count = static_cast<uint32_t>(made.scores.size());
        PutU32(out, at, count);
        PutU32(out, at + 4, 1);
        // Noted before anything is added: the offset is where the candidates will begin, and the
        // text size leaves out the padding, which the checksums below do cover.
        PutU64(out, at + 8, out.size());
        PutU64(out, at + 16, made.text.size());
        made.candidates += padding;
        made.text += padding;
        PutU64(out, at + 24, Checksum(made.candidates));
        PutU64(out, at + 32, Checksum(made.scores));
        PutU64(out, at + 40, Checksum(made.starts + made.text));
        // ReadEntry finds each part by adding up the sizes of those before it, so this order must
        // match its sizes array.
        out += made.candidates;
        out += made.scores;
        out += made.starts;
        out += made.text;
    }
    PutU64(out, HeaderChecksumAt, Checksum(std::string_view(out).substr(0, HeaderChecksumAt)));
    return out;
}

TDecodedWords::TDecodedWords(std::string_view bytes, const TMappingGuard *guard)
    : bytes_(bytes), guard_(guard)
{
    // The size is tested first because the reads after it do no bounds check of their own.
    if (bytes.size() < HeaderSize || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0 ||
        GetU32(bytes, 8) != Version || GetU32(bytes, 12) != HeaderSize ||
        GetU64(bytes, HeaderChecksumAt) != Checksum(bytes.substr(0, HeaderChecksumAt)))
        Damaged();
    stamp_ = {GetU64(bytes, 16), GetU64(bytes, 24), GetU64(bytes, 32),
              static_cast<int64_t>(GetU64(bytes, 40)), static_cast<int64_t>(GetU64(bytes, 48))};
    signature_ = GetU32(bytes, 56);
    charSet_ = GetU32(bytes, 60);
    indexOffset_ = GetU32(bytes, 64);
    wordCount_ = static_cast<int32_t>(GetU32(bytes, 68));
    std::memcpy(letterMap_.data(), bytes.data() + 72, 256);
    for (int letters = 1; letters <= MaxWordLetters; ++letters)
        ReadEntry(letters, bytes, EntriesAt + EntryBytes * (letters - 1));
}

void TDecodedWords::ReadEntry(int letters, std::string_view header, size_t at)
{
    TEntry &entry = entries_[letters - 1];
    entry.present = GetU32(header, at + 4) == 1;
    if (!entry.present)
        return;
    const uint64_t count = GetU32(header, at);
    const uint64_t offset = GetU64(header, at + 8);
    const uint64_t textBytes = GetU64(header, at + 16);
    // Each count is below 2^32 and checked against the bytes there are before any sum is made,
    // so no sum can overflow.
    if (textBytes > bytes_.size() || textBytes > UINT32_MAX || offset < HeaderSize ||
        offset > bytes_.size())
        Damaged();
    // Three words of 5 letters take 18 bytes of candidates, 3 of scores and 16 of starts ahead of
    // the text; padding follows the candidates and the text.
    const uint64_t sizes[PartCount] = {count * (letters + 1) + WordPadding, count,
                                       4 * (count + 1) + textBytes + WordPadding};
    uint64_t place = offset;
    for (int part = 0; part < PartCount; ++part) {
        // The place never passes the end of the bytes, so this subtraction can't wrap.
        if (sizes[part] > bytes_.size() - place)
            Damaged();
        entry.parts[part] = bytes_.substr(place, sizes[part]);
        entry.checksums[part] = GetU64(header, at + 24 + 8 * part);
        place += sizes[part];
    }
    const auto *start = reinterpret_cast<const uint8_t *>(bytes_.data());
    // The pointers are set before any content is checked; Words hands them out only once the parts
    // asked for are found whole.
    entry.words.letters = letters;
    entry.words.count = static_cast<uint32_t>(count);
    entry.words.candidates = start + offset;
    entry.words.scores = reinterpret_cast<const uint8_t *>(entry.parts[ScoresPart].data());
    entry.words.starts = reinterpret_cast<const uint8_t *>(entry.parts[WordsPart].data());
    entry.words.text = entry.parts[WordsPart].data() + 4 * (count + 1);
}

bool TDecodedWords::Lost() const
{
    return guard_ && guard_->Lost();
}

bool TDecodedWords::IsOf(const TListFileStamp &stamp, const TWordListIndex &index) const
{
    // The letter map has to agree too, because the candidates were made through it.
    return stamp == stamp_ && index.Signature == signature_ && index.CharSet == charSet_ &&
           index.IndexOffset == indexOffset_ && index.WordCount == wordCount_ &&
           index.LetterMap == letterMap_;
}

bool TDecodedWords::PartWhole(TEntry &entry, TPart part) const
{
    uint8_t &state = entry.state[part];
    if (state == 0) {
        const bool whole = Checksum(entry.parts[part]) == entry.checksums[part] &&
                           (part != WordsPart || WordsWhole(entry));
        state = whole ? 1 : 2;
        foundDamage_ = foundDamage_ || !whole;
    }
    return state == 1;
}

bool TDecodedWords::WordsWhole(const TEntry &entry) const
{
    // Where each word starts: from 0 up to the end of the text, none longer than a list stores.
    const TDecodedLetterCount &words = entry.words;
    // The entry doesn't keep the text size, so this undoes the sum made in ReadEntry.
    const size_t textBytes =
        entry.parts[WordsPart].size() - 4 * (size_t(words.count) + 1) - WordPadding;
    uint32_t previous = 0;
    for (uint32_t i = 0; i <= words.count; ++i) {
        const uint32_t start = words.Start(i);
        // Starts 0, 4, 9 describe two words of 4 and 5 bytes in a text of 9. Testing for a step
        // back first keeps the difference from wrapping.
        if (start < previous || start - previous > MaxWordChars || (i == 0 && start != 0))
            return false;
        previous = start;
    }
    return previous == textBytes;
}

// A part not asked for may be unchecked or damaged although its pointer is set, so a caller may
// read only the scores and what it asked for. The result points into this object and lives no
// longer than it.
const TDecodedLetterCount *TDecodedWords::Words(int letters, TParts parts)
{
    if (letters < 1 || letters > MaxWordLetters)
        return nullptr;
    TEntry &entry = entries_[letters - 1];
    if (!entry.present || !PartWhole(entry, ScoresPart) ||
        (parts.candidates && !PartWhole(entry, CandidatesPart)) ||
        (parts.words && !PartWhole(entry, WordsPart)))
        return nullptr;
    return &entry.words;
}
