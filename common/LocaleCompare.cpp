#include "common/LocaleCompare.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uloc.h>
#include <unicode/uset.h>
#include <vector>

namespace {

struct TCollatorCloser
{
    void operator()(UCollator *collator) const { ucol_close(collator); }
};
using TCollatorPtr = std::unique_ptr<UCollator, TCollatorCloser>;

// The collation of a Windows language identifier, the root collation when ICU knows none.
TCollatorPtr OpenCollator(uint16_t langId)
{
    char locale[ULOC_FULLNAME_CAPACITY] = "";
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLocaleForLCID(langId, locale, sizeof locale, &status);
    if (U_FAILURE(status))
        locale[0] = '\0';
    status = U_ZERO_ERROR;
    TCollatorPtr collator(ucol_open(locale, &status));
    if (U_FAILURE(status))
        throw std::runtime_error("No collation data available");
    // Secondary strength: accents count, case does not.
    ucol_setStrength(collator.get(), UCOL_SECONDARY);
    return collator;
}

// ICU promises thread safety only for frozen collators, which its C interface does not offer:
// each thread (the fillers sort on their own threads) compares with its own collator for the
// user's language.
const UCollator *ThreadCollator()
{
    thread_local uint16_t openedFor = 0;
    thread_local TCollatorPtr collator;
    const uint16_t langId = UserDefaultLangId();
    if (!collator || openedFor != langId) {
        collator = OpenCollator(langId);
        openedFor = langId;
    }
    return collator.get();
}

// Byte-to-UTF-16 table of a single-byte code page, so that comparing words needs no
// allocation; a double-byte page has none, and its texts are converted whole.
struct TByteTable
{
    int CodePage = 0;
    bool SingleByte = false;
    std::array<char16_t, 256> Chars{};
};

const TByteTable &ThreadByteTable(int codePage)
{
    thread_local TByteTable table;
    if (table.CodePage == codePage)
        return table;
    table.CodePage = codePage;
    table.SingleByte = true;
    for (int byte = 0; byte < 256; ++byte) {
        const std::string pair{static_cast<char>(byte), '\x40'};
        const std::u16string wide = CodePageToWide(pair.substr(0, 1), codePage);
        if (CharLengthInCodePage(pair, 0, codePage) != 1 || wide.size() != 1) {
            table.SingleByte = false;
            break;
        }
        table.Chars[byte] = wide[0];
    }
    return table;
}

// A text in UTF-16 for the collator, on the stack for the short texts that words are.
class TCollationText
{
public:
    TCollationText(std::string_view text, int codePage)
    {
        const TByteTable &table = ThreadByteTable(codePage);
        if (!table.SingleByte) {
            wide_ = CodePageToWide(text, codePage);
            return;
        }
        if (text.size() > small_.size())
            wide_.resize(text.size());
        char16_t *out = text.size() > small_.size() ? wide_.data() : small_.data();
        for (const char c : text)
            out[length_++] = table.Chars[static_cast<unsigned char>(c)];
        data_ = out;
    }

    TCollationText(const TCollationText &) = delete;
    TCollationText &operator=(const TCollationText &) = delete;

    std::u16string_view Full() const
    {
        return data_ ? std::u16string_view(data_, length_) : std::u16string_view(wide_);
    }

private:
    std::array<char16_t, 128> small_;
    std::u16string wide_;
    const char16_t *data_ = nullptr;
    size_t length_ = 0;
};

// The text without hyphens and apostrophes, in the given buffer when it fits.
std::u16string_view WithoutJoiners(std::u16string_view text, std::array<char16_t, 128> &buffer,
                                   std::u16string &large)
{
    char16_t *out = buffer.data();
    if (text.size() > buffer.size()) {
        large.resize(text.size());
        out = large.data();
    }
    size_t length = 0;
    for (const char16_t c : text)
        if (c != u'-' && c != u'\'')
            out[length++] = c;
    return {out, length};
}

// The collator's sort key, with its terminating zero byte: a key holds no other zero, so keys
// joined one after another still compare key by key.
void AppendSortKey(std::string &key, std::u16string_view text)
{
    const UCollator *collator = ThreadCollator();
    const auto length = static_cast<int32_t>(text.size());
    std::vector<uint8_t> bytes(text.size() * 4 + 16);
    int32_t needed = ucol_getSortKey(collator, text.data(), length, bytes.data(),
                                     static_cast<int32_t>(bytes.size()));
    if (needed > static_cast<int32_t>(bytes.size())) {
        bytes.resize(static_cast<size_t>(needed));
        needed = ucol_getSortKey(collator, text.data(), length, bytes.data(), needed);
    }
    key.append(bytes.begin(), bytes.begin() + needed);
}

int Collate(std::u16string_view a, std::u16string_view b)
{
    return ucol_strcoll(ThreadCollator(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                        static_cast<int32_t>(b.size()));
}

// Hyphen and apostrophe: word lists hold compounds and contractions (co-op, don't) whose
// users look them up by their letters, so the first comparison leaves those two characters
// out and a hyphenated word sorts among the words of the same letters. Only when the letters
// tie are the full texts compared, the hyphen or apostrophe then sorting before letters as
// punctuation does; co-op and coop therefore stay two different words. Blanks and all other
// punctuation keep their ordinary place before the letters.
int CompareTexts(std::string_view a, std::string_view b)
{
    const int codePage = SystemAnsiCodePage();
    const TCollationText wideA(a, codePage);
    const TCollationText wideB(b, codePage);
    std::array<char16_t, 128> bufferA, bufferB;
    std::u16string largeA, largeB;
    const int byLetters = Collate(WithoutJoiners(wideA.Full(), bufferA, largeA),
                                  WithoutJoiners(wideB.Full(), bufferB, largeB));
    return byLetters != 0 ? byLetters : Collate(wideA.Full(), wideB.Full());
}

// Sort keys. The comparison decides first by the letters at the collation's primary level
// (base letters: no case, no accents). At that level a text of a single-byte code page whose
// characters each make one collation element with a primary weight compares as the sequence of
// those weights. So each such byte gets its rank among the primary weights of the page, and a
// text's key is the ranks of its bytes: keys in byte order are texts in primary order. A byte
// that makes more weights (æ, ß), takes part in a contraction of the language, or is no
// character of the page cannot be ranked alone; texts holding one are compared throughout.
// When the letters of two texts tie, a plain text (one whose characters have no accent, that is
// the common secondary weight) differs from another plain one only by its hyphens and
// apostrophes, at the primary level again: a second key, of all its characters, decides. Other
// ties go to the comparison.
struct TPrimaryRanks
{
    int CodePage = 0;
    uint16_t LangId = 0;
    bool Built = false;
    /// Whether any text can have a key (the page has one byte a character, and the ranks fit).
    bool Usable = false;
    /// 0 for a byte the primary level ignores, else its rank from 2 (1 parts two keys).
    std::array<uint8_t, 256> Rank{};
    std::array<bool, 256> Complex{};
    /// A rank and the common secondary weight: nothing but its rank tells it apart.
    std::array<bool, 256> Plain{};
    /// Hyphen and apostrophe, which the first comparison leaves out.
    std::array<bool, 256> Joiner{};
};

struct TSetCloser
{
    void operator()(USet *set) const { uset_close(set); }
};
using TSetPtr = std::unique_ptr<USet, TSetCloser>;

/// The collation elements of one character, as far as the keys need them.
struct TElements
{
    int count = 0;
    /// Elements with a primary weight; an element split in two halves counts as more.
    int primaries = 0;
    int secondary = 0;
    bool valid = false;
};

TElements ElementsOf(const UCollator *collator, char16_t c)
{
    TElements elements;
    UErrorCode status = U_ZERO_ERROR;
    UCollationElements *iterator = ucol_openElements(collator, &c, 1, &status);
    if (U_FAILURE(status))
        return elements;
    for (int32_t element = ucol_next(iterator, &status);
         U_SUCCESS(status) && element != UCOL_NULLORDER; element = ucol_next(iterator, &status)) {
        ++elements.count;
        // The old element form marks the second half of a split element with both case bits.
        if ((element & 0xC0) == 0xC0)
            elements.primaries += 2;
        else if (ucol_primaryOrder(element) != 0)
            ++elements.primaries;
        elements.secondary = ucol_secondaryOrder(element);
    }
    ucol_closeElements(iterator);
    elements.valid = U_SUCCESS(status);
    return elements;
}

/// Marks the bytes that cannot be ranked alone: those whose characters make more than one
/// primary weight (accented letters make one, and a second element for the accent), and one
/// character of every contraction (or prefix rule) of the collation that the code page can
/// spell: a text a contraction applies to holds all of its characters, so it holds the marked
/// one and is compared in full. Marks the plain bytes as well.
void MarkComplexBytes(const UCollator *collator, const TByteTable &table, TPrimaryRanks &ranks)
{
    UErrorCode status = U_ZERO_ERROR;
    const TSetPtr contractions(uset_openEmpty());
    ucol_getContractionsAndExpansions(collator, contractions.get(), nullptr, true, &status);
    if (U_FAILURE(status)) {
        ranks.Usable = false;
        return;
    }
    std::array<int, 0x10000> byteOf;
    byteOf.fill(-1);
    for (int byte = 0; byte < 256; ++byte)
        byteOf[table.Chars[byte]] = byte;
    const int32_t items = uset_getItemCount(contractions.get());
    for (int32_t i = 0; i < items; ++i) {
        UChar32 start = 0, end = 0;
        std::array<UChar, 64> text{};
        status = U_ZERO_ERROR;
        const int32_t length = uset_getItem(contractions.get(), i, &start, &end, text.data(),
                                            static_cast<int32_t>(text.size()), &status);
        if (U_FAILURE(status) || length > static_cast<int32_t>(text.size())) {
            ranks.Usable = false;
            return;
        }
        for (UChar32 c = start; length == 0 && c <= end && c < 0x10000; ++c)
            if (byteOf[c] >= 0)
                ranks.Complex[byteOf[c]] = true;
        if (length > 0 && std::all_of(text.begin(), text.begin() + length,
                                      [&](UChar c) { return byteOf[c] >= 0; }))
            ranks.Complex[byteOf[text[length - 1]]] = true;
    }
    const TElements letter = ElementsOf(collator, u'a');
    for (int byte = 0; byte < 256; ++byte) {
        const TElements elements = ElementsOf(collator, table.Chars[byte]);
        if (!elements.valid || elements.primaries > 1)
            ranks.Complex[byte] = true;
        ranks.Plain[byte] = !ranks.Complex[byte] && elements.count == 1 &&
                            elements.primaries == 1 && elements.secondary == letter.secondary;
    }
}

/// Ranks the bytes that make one collation element each by their primary weights.
void RankPrimaryWeights(const UCollator *collator, const TByteTable &table, TPrimaryRanks &ranks)
{
    UErrorCode status = U_ZERO_ERROR;
    const TCollatorPtr primary(ucol_clone(collator, &status));
    if (U_FAILURE(status)) {
        ranks.Usable = false;
        return;
    }
    ucol_setStrength(primary.get(), UCOL_PRIMARY);
    std::vector<int> ranked;
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t c = table.Chars[byte];
        if (!ranks.Complex[byte] && ucol_strcoll(primary.get(), &c, 1, nullptr, 0) != UCOL_EQUAL)
            ranked.push_back(byte);
    }
    const auto compare = [&](int a, int b) {
        const char16_t ca = table.Chars[a], cb = table.Chars[b];
        return ucol_strcoll(primary.get(), &ca, 1, &cb, 1);
    };
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&](int a, int b) { return compare(a, b) == UCOL_LESS; });
    int rank = 1;
    for (size_t i = 0; i < ranked.size(); ++i) {
        if (i == 0 || compare(ranked[i - 1], ranked[i]) != UCOL_EQUAL)
            ++rank;
        if (rank > 255) {
            ranks.Usable = false;
            return;
        }
        ranks.Rank[ranked[i]] = static_cast<uint8_t>(rank);
    }
}

const TPrimaryRanks &ThreadPrimaryRanks(int codePage)
{
    thread_local TPrimaryRanks ranks;
    const uint16_t langId = UserDefaultLangId();
    if (ranks.Built && ranks.CodePage == codePage && ranks.LangId == langId)
        return ranks;
    ranks = TPrimaryRanks();
    ranks.Built = true;
    ranks.CodePage = codePage;
    ranks.LangId = langId;
    const TByteTable &table = ThreadByteTable(codePage);
    const UCollator *collator = ThreadCollator();
    UErrorCode status = U_ZERO_ERROR;
    // Numeric collation orders runs of digits by value, which no ranking of single bytes can.
    ranks.Usable = table.SingleByte &&
                   ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &status) != UCOL_ON &&
                   U_SUCCESS(status);
    if (!ranks.Usable)
        return ranks;
    for (int byte = 0; byte < 256; ++byte)
        ranks.Joiner[byte] = table.Chars[byte] == u'-' || table.Chars[byte] == u'\'';
    MarkComplexBytes(collator, table, ranks);
    if (ranks.Usable)
        RankPrimaryWeights(collator, table, ranks);
    return ranks;
}

/// A text's keys: the first eight ranks of its letters as one number, so that most comparisons
/// need no more, and where its letter key (and, when it holds a joiner, its full key) begin;
/// each key ends with a 0.
struct TKeyedText
{
    uint64_t head;
    uint32_t letters;
    uint32_t full;
    uint32_t index;
    bool plain;
};

class TSortKeys
{
public:
    explicit TSortKeys(const TPrimaryRanks &ranks) : ranks_(ranks) {}

    /// Adds the text's keys; false when the text holds a byte without a rank.
    bool Add(std::string_view text, uint32_t index)
    {
        bool plain = true, joined = false;
        for (const char c : text) {
            const auto byte = static_cast<uint8_t>(c);
            if (ranks_.Complex[byte])
                return false;
            plain = plain && ranks_.Plain[byte];
            joined = joined || ranks_.Joiner[byte];
        }
        if (bytes_.size() + 2 * text.size() + 2 > UINT32_MAX)
            return false;
        const auto letters = static_cast<uint32_t>(bytes_.size());
        uint8_t *out = bytes_.Extend(text.size() + 1);
        size_t used = 0;
        for (const char c : text) {
            const auto byte = static_cast<uint8_t>(c);
            out[used] = ranks_.Rank[byte];
            used += !ranks_.Joiner[byte] && ranks_.Rank[byte] != 0;
        }
        out[used++] = 0;
        bytes_.Shrink(text.size() + 1 - used);
        uint32_t full = letters;
        if (joined) {
            full = static_cast<uint32_t>(bytes_.size());
            out = bytes_.Extend(text.size() + 1);
            used = 0;
            for (const char c : text) {
                out[used] = ranks_.Rank[static_cast<uint8_t>(c)];
                used += out[used] != 0;
            }
            out[used++] = 0;
            bytes_.Shrink(text.size() + 1 - used);
        }
        uint64_t head = 0;
        const uint8_t *key = bytes_.data() + letters;
        bool ended = false;
        for (size_t i = 0; i < 8; ++i) {
            ended = ended || key[i] == 0;
            head = head << 8 | (ended ? 0 : key[i]);
        }
        keyed_.push_back({head, letters, full, index, plain});
        return true;
    }

    TLargeBuffer<TKeyedText> &Keyed() { return keyed_; }

    /// Orders texts by their keys where these decide, else by the comparison; the index decides
    /// between equal texts, so the order is that of a stable sort.
    template <typename Before>
    bool Less(const TKeyedText &a, const TKeyedText &b, const Before &before) const
    {
        if (a.head != b.head)
            return a.head < b.head;
        const int letters = CompareFrom(a.letters, b.letters, 8);
        if (letters != 0)
            return letters < 0;
        if (!a.plain || !b.plain)
            return before(a.index, b.index);
        const int full = CompareFrom(a.full, b.full, 0);
        return full != 0 ? full < 0 : a.index < b.index;
    }

private:
    /// Compares two keys from a place on, unless one of them ends before it.
    int CompareFrom(uint32_t a, uint32_t b, size_t from) const
    {
        const auto *keyA = reinterpret_cast<const char *>(bytes_.data() + a);
        const auto *keyB = reinterpret_cast<const char *>(bytes_.data() + b);
        // Equal heads: either both keys end within the first eight ranks, or neither does.
        if (from > 0 && std::memchr(keyA, 0, from))
            return 0;
        return std::strcmp(keyA + from, keyB + from);
    }

    const TPrimaryRanks &ranks_;
    TLargeBuffer<uint8_t> bytes_;
    TLargeBuffer<TKeyedText> keyed_;
};

} // namespace

int LocaleCompareText(const std::string &a, const std::string &b)
{
    return CompareTexts(a, b);
}

bool LocaleSameText(const std::string &a, const std::string &b)
{
    return CompareTexts(a, b) == 0;
}

TLargeBuffer<uint32_t> LocaleSortOrder(size_t count,
                                       const std::function<std::string_view(size_t)> &textAt)
{
    const auto before = [&](uint32_t a, uint32_t b) {
        const int order = CompareTexts(textAt(a), textAt(b));
        return order != 0 ? order < 0 : a < b;
    };
    const TPrimaryRanks &ranks = ThreadPrimaryRanks(SystemAnsiCodePage());
    TSortKeys keys(ranks);
    std::vector<uint32_t> compared;
    for (size_t i = 0; i < count; ++i)
        if (!ranks.Usable || !keys.Add(textAt(i), static_cast<uint32_t>(i)))
            compared.push_back(static_cast<uint32_t>(i));
    TLargeBuffer<TKeyedText> &keyed = keys.Keyed();
    std::sort(keyed.data(), keyed.data() + keyed.size(),
              [&](const TKeyedText &a, const TKeyedText &b) { return keys.Less(a, b, before); });
    TLargeBuffer<uint32_t> order;
    uint32_t *out = order.Extend(count);
    // The texts without keys, sorted by the comparison, go in where it puts them.
    std::sort(compared.begin(), compared.end(), before);
    const TKeyedText *next = keyed.begin();
    for (const uint32_t text : compared) {
        const TKeyedText *place =
            std::partition_point(next, keyed.end(), [&](const TKeyedText &keyedText) {
                return !before(text, keyedText.index);
            });
        for (; next != place; ++next)
            *out++ = next->index;
        *out++ = text;
    }
    for (; next != keyed.end(); ++next)
        *out++ = next->index;
    return order;
}

std::string LocaleSortKey(const std::string &text)
{
    const TCollationText wide(text, SystemAnsiCodePage());
    std::array<char16_t, 128> buffer;
    std::u16string large;
    std::string key;
    AppendSortKey(key, WithoutJoiners(wide.Full(), buffer, large));
    AppendSortKey(key, wide.Full());
    return key + text;
}
