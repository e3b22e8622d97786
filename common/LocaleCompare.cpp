#include "common/LocaleCompare.h"

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <unicode/ucnv.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <vector>

namespace {

// The system's ANSI code page: our 8-bit texts are Western European unless a font says otherwise.
constexpr const char *AnsiCodePageName = "windows-1252";

using TDecodeTable = std::array<UChar, 256>;

// Byte-to-UTF-16 table of the ANSI code page. Bytes the code page leaves undefined keep their
// Latin-1 value, so that two different bytes never decode to the same character.
TDecodeTable BuildDecodeTable()
{
    TDecodeTable table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = static_cast<UChar>(byte);
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(AnsiCodePageName, &status);
    if (U_FAILURE(status))
        return table;
    for (int byte = 0x80; byte < 256; ++byte) {
        const char source = static_cast<char>(byte);
        UChar target[2];
        status = U_ZERO_ERROR;
        const int32_t length = ucnv_toUChars(converter, target, 2, &source, 1, &status);
        if (U_SUCCESS(status) && length == 1 && target[0] != 0xFFFD && target[0] != 0x1A)
            table[byte] = target[0];
    }
    ucnv_close(converter);
    return table;
}

const TDecodeTable &DecodeTable()
{
    static const TDecodeTable table = BuildDecodeTable();
    return table;
}

struct TCollatorCloser
{
    void operator()(UCollator *collator) const { ucol_close(collator); }
};
using TCollatorPtr = std::unique_ptr<UCollator, TCollatorCloser>;

// The user's default locale. The POSIX locale that ICU reports for LANG=C orders by code
// point, upper case before all lower case, which no user means by "ignoring case"; the root
// collation stands in for it.
TCollatorPtr OpenDefaultCollator()
{
    const char *locale = uloc_getDefault();
    if (std::strcmp(locale, "en_US_POSIX") == 0)
        locale = "";
    UErrorCode status = U_ZERO_ERROR;
    TCollatorPtr collator(ucol_open(locale, &status));
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator.reset(ucol_open("", &status));
    }
    if (U_FAILURE(status))
        throw std::runtime_error("No collation data available");
    // Secondary strength: accents count, case does not.
    ucol_setStrength(collator.get(), UCOL_SECONDARY);
    return collator;
}

// ICU promises thread safety only for frozen collators, which the C interface does not offer:
// each thread (the fillers sort on their own threads) compares with its own clone.
const UCollator *ThreadCollator()
{
    static const TCollatorPtr master = OpenDefaultCollator();
    thread_local const TCollatorPtr clone = [] {
        UErrorCode status = U_ZERO_ERROR;
        TCollatorPtr copy(ucol_clone(master.get(), &status));
        if (U_FAILURE(status))
            throw std::runtime_error("Cannot copy the collator");
        return copy;
    }();
    return clone.get();
}

// A text decoded for the collator, on the stack for the short texts that words are.
class TCollationText
{
public:
    TCollationText(const std::string &text, bool skipJoiners)
    {
        UChar *out = text.size() <= small_.size() ? small_.data() : Large(text.size());
        const TDecodeTable &table = DecodeTable();
        for (const char c : text) {
            if (skipJoiners && (c == '-' || c == '\''))
                continue;
            out[length_++] = table[static_cast<unsigned char>(c)];
        }
        data_ = out;
    }

    const UChar *Data() const { return data_; }
    int32_t Length() const { return length_; }

private:
    UChar *Large(size_t size)
    {
        large_.resize(size);
        return large_.data();
    }

    std::array<UChar, 128> small_;
    std::vector<UChar> large_;
    const UChar *data_ = nullptr;
    int32_t length_ = 0;
};

int Collate(const std::string &a, const std::string &b, bool skipJoiners)
{
    const TCollationText left(a, skipJoiners);
    const TCollationText right(b, skipJoiners);
    return ucol_strcoll(ThreadCollator(), left.Data(), left.Length(), right.Data(), right.Length());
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
    const int byLetters = Collate(a, b, true);
    return byLetters != 0 ? byLetters : Collate(a, b, false);
}

bool LocaleSameText(const std::string &a, const std::string &b)
{
    return LocaleCompareText(a, b) == 0;
}
