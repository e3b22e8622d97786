#include "common/LocaleCompare.h"

#include "platform/CodePage.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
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
    TCollationText(const std::string &text, int codePage)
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

} // namespace

// Hyphen and apostrophe: word lists hold compounds and contractions (co-op, don't) whose
// users look them up by their letters, so the first comparison leaves those two characters
// out and a hyphenated word sorts among the words of the same letters. Only when the letters
// tie are the full texts compared, the hyphen or apostrophe then sorting before letters as
// punctuation does; co-op and coop therefore stay two different words. Blanks and all other
// punctuation keep their ordinary place before the letters.
int LocaleCompareText(const std::string &a, const std::string &b)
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

bool LocaleSameText(const std::string &a, const std::string &b)
{
    return LocaleCompareText(a, b) == 0;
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
