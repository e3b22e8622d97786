#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unordered_map>
#include <vector>

namespace {

/// A byte sequence without a character (U+FFFF is a noncharacter no page maps).
constexpr char16_t kNoChar = 0xFFFF;
/// A character without bytes. A one-byte code is 0x00-0xFF, a two-byte code lead << 8 | trail
/// with a lead byte of at least 0x81, so no code takes this value.
constexpr uint16_t kNoBytes = 0xFFFF;
constexpr char16_t kReplacementChar = 0xFFFD;
constexpr char kDefaultChar = '?';

struct CodePageName
{
    int number;
    const char *icuName;
};

constexpr std::array<CodePageName, 14> kCodePages = {{
    {874, "windows-874"},
    {932, "windows-932"},
    {936, "windows-936"},
    {949, "windows-949"},
    {950, "windows-950"},
    {1250, "windows-1250"},
    {1251, "windows-1251"},
    {1252, "windows-1252"},
    {1253, "windows-1253"},
    {1254, "windows-1254"},
    {1255, "windows-1255"},
    {1256, "windows-1256"},
    {1257, "windows-1257"},
    {1258, "windows-1258"},
}};

int IndexOfCodePage(int codePage)
{
    for (size_t i = 0; i < kCodePages.size(); ++i) {
        if (kCodePages[i].number == codePage)
            return static_cast<int>(i);
    }
    return -1;
}

std::atomic<int> systemAnsiCodePage{1252};
std::atomic<uint16_t> userDefaultLangId{0x0409};

struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

/// An ICU converter that stops at every unmapped character instead of substituting, so that
/// the tables record only real mappings.
ConverterPtr OpenStrictConverter(const char *name)
{
    UErrorCode error = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(name, &error));
    if (U_SUCCESS(error)) {
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                            &error);
        ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &error);
    }
    if (U_FAILURE(error))
        throw std::runtime_error(std::string("ICU cannot open the converter ") + name);
    return converter;
}

/// The one BMP character that the bytes make, else kNoChar.
char16_t DecodeWithIcu(UConverter *converter, const char *bytes, int32_t length)
{
    UChar out[4];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t count = ucnv_toUChars(converter, out, 4, bytes, length, &error);
    return U_SUCCESS(error) && count == 1 && !U16_IS_SURROGATE(out[0]) ? out[0] : kNoChar;
}

/// The one- or two-byte code of a character, else kNoBytes.
uint16_t EncodeWithIcu(UConverter *converter, UChar32 c)
{
    UChar in[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(in, length, c);
    char out[4];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t count = ucnv_fromUChars(converter, out, 4, in, length, &error);
    if (U_FAILURE(error) || count < 1 || count > 2)
        return kNoBytes;
    const auto first = static_cast<uint8_t>(out[0]);
    return count == 1 ? first : static_cast<uint16_t>(first << 8 | static_cast<uint8_t>(out[1]));
}

void AppendCode(std::string &out, uint16_t code)
{
    if (code > 0xFF)
        out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

/// Calls visit for every code point of an ICU set.
template <class Visit> void ForEachCodePoint(const USet *set, Visit visit)
{
    const int32_t items = uset_getItemCount(set);
    for (int32_t item = 0; item < items; ++item) {
        UChar32 start = 0;
        UChar32 end = 0;
        UErrorCode error = U_ZERO_ERROR;
        if (uset_getItem(set, item, &start, &end, nullptr, 0, &error) != 0)
            continue; // a string item; code pages have none
        for (UChar32 c = start; c <= end; ++c)
            visit(c);
    }
}

struct SetCloser
{
    void operator()(USet *set) const { uset_close(set); }
};
using SetPtr = std::unique_ptr<USet, SetCloser>;

SetPtr UnicodeSetOf(UConverter *converter, UConverterUnicodeSet which)
{
    SetPtr set(uset_openEmpty());
    UErrorCode error = U_ZERO_ERROR;
    ucnv_getUnicodeSet(converter, set.get(), which, &error);
    if (U_FAILURE(error))
        throw std::runtime_error("ICU cannot list the characters of a code page");
    return set;
}

const UNormalizer2 *Normalizer(UNormalization2Mode mode, const char *name)
{
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2 *normalizer = unorm2_getInstance(nullptr, name, mode, &error);
    if (U_FAILURE(error))
        throw std::runtime_error("ICU has no Unicode normalization data");
    return normalizer;
}

const UNormalizer2 *Nfc()
{
    return Normalizer(UNORM2_COMPOSE, "nfc");
}
const UNormalizer2 *Nfkc()
{
    return Normalizer(UNORM2_COMPOSE, "nfkc");
}

int32_t CheckedLength(size_t length)
{
    if (length > INT32_MAX / 4)
        throw std::length_error("Text too long to convert");
    return static_cast<int32_t>(length);
}

/// The text with each base character and the combining marks that follow it composed into a
/// precomposed character where one exists. Unlike full normalization this leaves every other
/// character alone: a compatibility ideograph or the Angstrom sign keeps its own code, which a
/// double-byte page may hold apart from the unified character.
std::u16string Composed(std::u16string_view text)
{
    // No character below U+0300 is the second part of a composition.
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x300; }))
        return std::u16string(text);
    const UNormalizer2 *nfc = Nfc();
    std::u16string composed;
    composed.reserve(text.size());
    UChar32 base = U_SENTINEL;
    for (size_t i = 0; i < text.size();) {
        UChar32 c = 0;
        U16_NEXT(text.data(), i, text.size(), c);
        const UChar32 pair = base >= 0 && c >= 0x300 ? unorm2_composePair(nfc, base, c) : -1;
        if (pair >= 0) {
            composed.resize(composed.size() - U16_LENGTH(base));
            c = pair;
        }
        UChar units[2];
        int32_t length = 0;
        U16_APPEND_UNSAFE(units, length, c);
        composed.append(reinterpret_cast<const char16_t *>(units), static_cast<size_t>(length));
        base = c;
    }
    return composed;
}

/// The full canonical (with the nfc normalizer) or compatibility (nfkc) decomposition of a
/// character, or nothing when it has none.
std::vector<UChar32> DecompositionOf(const UNormalizer2 *normalizer, UChar32 c)
{
    UChar buffer[32];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = unorm2_getDecomposition(normalizer, c, buffer, 32, &error);
    std::vector<UChar32> parts;
    for (int32_t i = 0; U_SUCCESS(error) && i < length;) {
        UChar32 part = 0;
        U16_NEXT(buffer, i, length, part);
        parts.push_back(part);
    }
    return parts;
}

bool IsTurkic(uint16_t langId)
{
    if ((langId & 0x3FF) == 0)
        langId = UserDefaultLangId();
    const int primary = langId & 0x3FF;
    return primary == 0x1F || primary == 0x2C;
}

/// One character's case partner, one character for one: the language-specific mapping where it
/// gives a single character (Turkish i), else the simple mapping.
UChar32 MapCodePoint(UChar32 c, bool turkic, TCaseMapping mapping)
{
    if (turkic) {
        UChar in[2];
        int32_t length = 0;
        U16_APPEND_UNSAFE(in, length, c);
        UChar out[8];
        UErrorCode error = U_ZERO_ERROR;
        const int32_t count = mapping == TCaseMapping::Upper
                                  ? u_strToUpper(out, 8, in, length, "tr", &error)
                                  : u_strToLower(out, 8, in, length, "tr", &error);
        if (U_SUCCESS(error) && count > 0) {
            UChar32 mapped = 0;
            int32_t i = 0;
            U16_NEXT(out, i, count, mapped);
            if (i == count)
                return mapped;
        }
    }
    return mapping == TCaseMapping::Upper ? u_toupper(c) : u_tolower(c);
}

/// The conversion and case tables of one code page, built from ICU once.
class CodePageTables
{
public:
    explicit CodePageTables(const char *icuName)
    {
        const ConverterPtr converter = OpenStrictConverter(icuName);
        single_.fill(kNoChar);
        exact_.assign(0x10000, kNoBytes);
        ReadSingleBytes(converter.get());
        if (ucnv_getMaxCharSize(converter.get()) > 1)
            ReadPairs(converter.get());
        ReadExactCodes(converter.get());
        ReadFallbackCodes(converter.get());
        KeepAsciiAsIs();
        MapUndefinedBytes();
    }

    size_t CharLength(std::string_view text, size_t pos) const
    {
        const auto lead = static_cast<uint8_t>(text[pos]);
        if (!lead_[lead] || pos + 1 >= text.size())
            return 1;
        return PairChar(lead, static_cast<uint8_t>(text[pos + 1])) != kNoChar ? 2 : 1;
    }

    /// One character of CharLength bytes.
    char16_t Decode(std::string_view character) const
    {
        const auto first = static_cast<uint8_t>(character[0]);
        if (character.size() == 2)
            return PairChar(first, static_cast<uint8_t>(character[1]));
        return single_[first] != kNoChar ? single_[first] : kReplacementChar;
    }

    /// True for an undefined byte read as its same-valued code point.
    bool IsStandIn(std::string_view character) const
    {
        return character.size() == 1 && standIn_[static_cast<uint8_t>(character[0])];
    }

    uint16_t Exact(UChar32 c) const { return c <= 0xFFFF ? exact_[c] : kNoBytes; }

    uint16_t Fallback(UChar32 c) const
    {
        const auto found = fallback_.find(c);
        return found != fallback_.end() ? found->second : kNoBytes;
    }

    /// The case partners of the one-byte characters (lead bytes map to themselves).
    const std::array<uint8_t, 256> &SingleByteCaseMap(bool turkic, TCaseMapping mapping) const
    {
        const size_t which = (turkic ? 2 : 0) + (mapping == TCaseMapping::Upper ? 1 : 0);
        std::call_once(caseOnce_[which], [&] { BuildCaseMap(caseMaps_[which], turkic, mapping); });
        return caseMaps_[which];
    }

    /// The two-byte code of a pair's case partner, or the pair itself.
    uint16_t MapPairCase(uint8_t lead, uint8_t trail, bool turkic, TCaseMapping mapping) const
    {
        const auto original = static_cast<uint16_t>(lead << 8 | trail);
        const char16_t c = PairChar(lead, trail);
        if (c == kNoChar)
            return original;
        const uint16_t code = Exact(MapCodePoint(c, turkic, mapping));
        return code != kNoBytes && code > 0xFF ? code : original;
    }

private:
    char16_t PairChar(uint8_t lead, uint8_t trail) const
    {
        return pairs_.empty() ? kNoChar : pairs_[lead << 8 | trail];
    }

    void ReadSingleBytes(UConverter *converter)
    {
        for (int byte = 0; byte < 256; ++byte) {
            const char bytes[1] = {static_cast<char>(byte)};
            single_[byte] = DecodeWithIcu(converter, bytes, 1);
        }
    }

    void ReadPairs(UConverter *converter)
    {
        pairs_.assign(0x10000, kNoChar);
        for (int lead = 0x81; lead < 256; ++lead) {
            if (single_[lead] != kNoChar)
                continue;
            for (int trail = 1; trail < 256; ++trail) {
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const char16_t c = DecodeWithIcu(converter, bytes, 2);
                pairs_[lead << 8 | trail] = c;
                if (c != kNoChar)
                    lead_[lead] = true;
            }
        }
    }

    void ReadExactCodes(UConverter *converter)
    {
        const SetPtr set = UnicodeSetOf(converter, UCNV_ROUNDTRIP_SET);
        ForEachCodePoint(set.get(), [&](UChar32 c) {
            if (c <= 0xFFFF)
                exact_[c] = EncodeWithIcu(converter, c);
        });
    }

    void ReadFallbackCodes(UConverter *converter)
    {
        const SetPtr set = UnicodeSetOf(converter, UCNV_ROUNDTRIP_AND_FALLBACK_SET);
        ucnv_setFallback(converter, true);
        ForEachCodePoint(set.get(), [&](UChar32 c) {
            if (Exact(c) != kNoBytes)
                return;
            const uint16_t code = EncodeWithIcu(converter, c);
            if (code != kNoBytes)
                fallback_.emplace(c, code);
        });
        ucnv_setFallback(converter, false);
    }

    /// Every Windows code page reads bytes 0-127 as ASCII; ICU's table for 932 comes from an IBM
    /// page that swaps three control characters.
    void KeepAsciiAsIs()
    {
        for (size_t c = 0x80; c < exact_.size(); ++c) {
            if (exact_[c] < 0x80) {
                fallback_.emplace(static_cast<UChar32>(c), exact_[c]);
                exact_[c] = kNoBytes;
            }
        }
        for (int byte = 0; byte < 0x80; ++byte) {
            single_[byte] = static_cast<char16_t>(byte);
            exact_[byte] = static_cast<uint16_t>(byte);
            fallback_.erase(byte);
        }
    }

    /// An undefined byte that cannot start a pair stands for the same-valued code point when
    /// the page does not hold that code point otherwise. Such a byte is no letter of the page:
    /// it has no case.
    void MapUndefinedBytes()
    {
        for (int byte = 0; byte < 256; ++byte) {
            if (single_[byte] != kNoChar || lead_[byte] || exact_[byte] != kNoBytes)
                continue;
            single_[byte] = static_cast<char16_t>(byte);
            exact_[byte] = static_cast<uint16_t>(byte);
            fallback_.erase(byte);
            standIn_[byte] = true;
        }
    }

    void BuildCaseMap(std::array<uint8_t, 256> &map, bool turkic, TCaseMapping mapping) const
    {
        for (int byte = 0; byte < 256; ++byte) {
            map[byte] = static_cast<uint8_t>(byte);
            if (single_[byte] == kNoChar || standIn_[byte])
                continue;
            const uint16_t code = Exact(MapCodePoint(single_[byte], turkic, mapping));
            if (code <= 0xFF && !standIn_[code])
                map[byte] = static_cast<uint8_t>(code);
        }
    }

    std::array<char16_t, 256> single_;
    std::array<bool, 256> lead_{};
    std::array<bool, 256> standIn_{};
    std::vector<char16_t> pairs_;
    std::vector<uint16_t> exact_;
    std::unordered_map<UChar32, uint16_t> fallback_;
    mutable std::array<std::once_flag, 4> caseOnce_;
    mutable std::array<std::array<uint8_t, 256>, 4> caseMaps_{};
};

const CodePageTables &TablesOf(int codePage)
{
    static std::array<std::once_flag, kCodePages.size()> built;
    static std::array<std::unique_ptr<CodePageTables>, kCodePages.size()> tables;
    const int index = IndexOfCodePage(codePage);
    if (index < 0)
        throw std::invalid_argument("Unsupported code page " + std::to_string(codePage));
    std::call_once(built[index], [&] {
        tables[index] = std::make_unique<CodePageTables>(kCodePages[index].icuName);
    });
    return *tables[index];
}

bool AllExact(const CodePageTables &tables, const std::vector<UChar32> &characters)
{
    return std::all_of(characters.begin(), characters.end(),
                       [&](UChar32 c) { return tables.Exact(c) != kNoBytes; });
}

/// A decomposition (base letter, then marks) spelled with characters the page holds: as it is,
/// or with one of the marks composed into the base.
std::optional<std::vector<UChar32>> ExactSpelling(const CodePageTables &tables,
                                                  const std::vector<UChar32> &parts)
{
    if (AllExact(tables, parts))
        return parts;
    for (size_t mark = 1; mark < parts.size(); ++mark) {
        const UChar32 composed = unorm2_composePair(Nfc(), parts[0], parts[mark]);
        if (composed < 0)
            continue;
        std::vector<UChar32> spelling = parts;
        spelling[0] = composed;
        spelling.erase(spelling.begin() + static_cast<ptrdiff_t>(mark));
        if (AllExact(tables, spelling))
            return spelling;
    }
    return std::nullopt;
}

/// Appends a character the page holds exactly, directly or as a canonically equal sequence of
/// a base letter and marks. The Vietnamese page holds many letters only so: "e with circumflex
/// and dot below" is written as e with circumflex (one byte) followed by the dot below.
bool AppendExact(const CodePageTables &tables, UChar32 c, std::string &out)
{
    const uint16_t code = tables.Exact(c);
    if (code != kNoBytes) {
        AppendCode(out, code);
        return true;
    }
    const std::vector<UChar32> parts = DecompositionOf(Nfc(), c);
    if (parts.empty())
        return false;
    const std::optional<std::vector<UChar32>> spelling = ExactSpelling(tables, parts);
    if (!spelling)
        return false;
    for (const UChar32 part : *spelling)
        AppendCode(out, tables.Exact(part));
    return true;
}

/// True when every character after the first is a combining mark that takes no space.
bool OnlyMarksFollowBase(const std::vector<UChar32> &parts)
{
    return std::all_of(parts.begin() + 1, parts.end(),
                       [](UChar32 mark) { return u_charType(mark) == U_NON_SPACING_MARK; });
}

/// Appends a near character: ICU's fallback mapping, else the base letter of a compatibility
/// decomposition that adds only combining marks (A for A with macron, A for fullwidth A).
bool AppendBestFit(const CodePageTables &tables, UChar32 c, std::string &out)
{
    const uint16_t fallback = tables.Fallback(c);
    if (fallback != kNoBytes) {
        AppendCode(out, fallback);
        return true;
    }
    const std::vector<UChar32> parts = DecompositionOf(Nfkc(), c);
    if (parts.empty() || !OnlyMarksFollowBase(parts))
        return false;
    const uint16_t code = tables.Exact(parts[0]);
    if (code == kNoBytes)
        return false;
    AppendCode(out, code);
    return true;
}

} // namespace

bool IsSupportedCodePage(int codePage)
{
    return IndexOfCodePage(codePage) >= 0;
}

int SystemAnsiCodePage()
{
    return systemAnsiCodePage.load();
}

void SetSystemAnsiCodePage(int codePage)
{
    if (!IsSupportedCodePage(codePage))
        throw std::invalid_argument("Unsupported code page " + std::to_string(codePage));
    systemAnsiCodePage.store(codePage);
}

uint16_t UserDefaultLangId()
{
    return userDefaultLangId.load();
}

void SetUserDefaultLangId(uint16_t langId)
{
    userDefaultLangId.store(langId);
}

std::u16string CodePageToWide(std::string_view text, int codePage)
{
    const CodePageTables &tables = TablesOf(codePage);
    std::u16string wide;
    wide.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = tables.CharLength(text, pos);
        wide += tables.Decode(text.substr(pos, length));
        pos += length;
    }
    return Composed(wide);
}

std::string WideToCodePage(std::u16string_view text, int codePage, bool allowBestFit,
                           bool *usedDefaultChar)
{
    const CodePageTables &tables = TablesOf(codePage);
    const std::u16string composed = Composed(text);
    std::string out;
    out.reserve(composed.size());
    bool usedDefault = false;
    for (size_t i = 0; i < composed.size();) {
        UChar32 c = 0;
        U16_NEXT(composed.data(), i, composed.size(), c);
        if (AppendExact(tables, c, out) || (allowBestFit && AppendBestFit(tables, c, out)))
            continue;
        out += kDefaultChar;
        usedDefault = true;
    }
    if (usedDefaultChar)
        *usedDefaultChar = usedDefault;
    return out;
}

size_t CharLengthInCodePage(std::string_view text, size_t pos, int codePage)
{
    return TablesOf(codePage).CharLength(text, pos);
}

const std::array<uint8_t, 256> &ByteCaseMapOfCodePage(int codePage, uint16_t langId,
                                                      TCaseMapping mapping)
{
    return TablesOf(codePage).SingleByteCaseMap(IsTurkic(langId), mapping);
}

std::string MapCaseInCodePage(std::string_view text, int codePage, uint16_t langId,
                              TCaseMapping mapping)
{
    const CodePageTables &tables = TablesOf(codePage);
    const bool turkic = IsTurkic(langId);
    const std::array<uint8_t, 256> &singles = tables.SingleByteCaseMap(turkic, mapping);
    std::string out(text);
    for (size_t pos = 0; pos < out.size();) {
        if (tables.CharLength(out, pos) == 1) {
            out[pos] = static_cast<char>(singles[static_cast<uint8_t>(out[pos])]);
            ++pos;
            continue;
        }
        const uint16_t code = tables.MapPairCase(
            static_cast<uint8_t>(out[pos]), static_cast<uint8_t>(out[pos + 1]), turkic, mapping);
        out[pos] = static_cast<char>(code >> 8);
        out[pos + 1] = static_cast<char>(code & 0xFF);
        pos += 2;
    }
    return out;
}

bool IsSpaceOrPunctuation(std::string_view character, int codePage)
{
    const CodePageTables &tables = TablesOf(codePage);
    if (character.empty() || tables.IsStandIn(character))
        return false;
    const char16_t c = tables.Decode(character);
    if (c == kNoChar || c == kReplacementChar)
        return false;
    return u_isUWhiteSpace(c) || (U_GET_GC_MASK(c) & (U_GC_P_MASK | U_GC_S_MASK)) != 0;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    const int32_t sourceLength = CheckedLength(text.size());
    // A UTF-8 text never has more UTF-16 code units than bytes.
    std::u16string wide(text.size(), u'\0');
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar *>(wide.data()), sourceLength, &length, text.data(),
                         sourceLength, kReplacementChar, nullptr, &error);
    if (U_FAILURE(error) && error != U_STRING_NOT_TERMINATED_WARNING)
        throw std::runtime_error("UTF-8 conversion failed");
    wide.resize(static_cast<size_t>(length));
    return wide;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    const int32_t sourceLength = CheckedLength(text.size());
    // One UTF-16 code unit never takes more than three UTF-8 bytes.
    std::string utf8(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strToUTF8WithSub(utf8.data(), sourceLength * 3, &length,
                       reinterpret_cast<const UChar *>(text.data()), sourceLength, kReplacementChar,
                       nullptr, &error);
    if (U_FAILURE(error) && error != U_STRING_NOT_TERMINATED_WARNING)
        throw std::runtime_error("UTF-8 conversion failed");
    utf8.resize(static_cast<size_t>(length));
    return utf8;
}
