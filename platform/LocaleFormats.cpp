/*
 * Reads and writes short dates and picks the list separator by the conventions ICU has for the
 * user's default language. UserLocale turns the language id into an ICU locale, from which
 * NewShortDateFormat builds formatters that ShortDateFormat keeps per thread. Reading and writing
 * both go through one UTC calendar per thread, which has to be cleared before each use. LocalToday
 * stands apart and uses the C library's local clock.
 */
#include "platform/LocaleFormats.h"

#include "platform/CodePage.h"

#include <ctime>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uloc.h>

namespace {

icu::Locale UserLocale()
{
    char name[ULOC_FULLNAME_CAPACITY] = "";
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLocaleForLCID(UserDefaultLangId(), name, sizeof name, &status);
    // A language id that ICU cannot map falls back to US conventions instead of failing.
    return U_FAILURE(status) ? icu::Locale::getUS() : icu::Locale(name);
}

// A formatter of the short date pattern on the UTC calendar, so that no time-zone shift can move
// a day; with twoDigitYear every run of year letters becomes "yy".
std::unique_ptr<icu::SimpleDateFormat> NewShortDateFormat(bool twoDigitYear)
{
    const icu::Locale locale = UserLocale();
    std::unique_ptr<icu::DateFormat> standard(
        icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
    // This ISO pattern stays in force when ICU yields no formatter or one that has no pattern to
    // read.
    icu::UnicodeString pattern = u"yyyy-MM-dd";
    if (auto *simple = dynamic_cast<icu::SimpleDateFormat *>(standard.get()))
        simple->toPattern(pattern);
    if (twoDigitYear) {
        icu::UnicodeString shortened;
        for (int32_t i = 0; i < pattern.length(); ++i) {
            if (pattern[i] != u'y')
                shortened += pattern[i];
            else if (i == 0 || pattern[i - 1] != u'y')
                shortened += u"yy";
        }
        pattern = shortened;
    }
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        return nullptr;
    format->setLenient(false);
    format->adoptTimeZone(icu::TimeZone::createTimeZone(u"UTC"));
    return format;
}

// ICU formatters may not be shared between threads (the fill threads read dates too) and are
// costly to make: each thread keeps its own for the user's language until that changes.
icu::SimpleDateFormat *ShortDateFormat(bool twoDigitYear)
{
    struct TFormats
    {
        uint16_t Language = 0;
        std::unique_ptr<icu::SimpleDateFormat> Reading;
        std::unique_ptr<icu::SimpleDateFormat> Writing;
    };
    thread_local TFormats formats;
    // Both formatters are rebuilt together when the language id differs from the one they were
    // made for. If making the reading formatter failed, the next call tries again, so callers must
    // be ready for null.
    if (!formats.Reading || formats.Language != UserDefaultLangId()) {
        formats.Language = UserDefaultLangId();
        formats.Reading = NewShortDateFormat(false);
        formats.Writing = NewShortDateFormat(true);
    }
    return twoDigitYear ? formats.Writing.get() : formats.Reading.get();
}

icu::Calendar *UtcCalendar()
{
    thread_local const std::unique_ptr<icu::Calendar> calendar = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Calendar> made(
            icu::Calendar::createInstance(icu::TimeZone::createTimeZone(u"UTC"), status));
        return U_FAILURE(status) ? nullptr : std::move(made);
    }();
    return calendar.get();
}

} // namespace

char LocaleListSeparator()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(UserLocale(), status);
    if (U_FAILURE(status))
        return ',';
    // A comma cannot separate list items where it already marks decimals: 1,5 and 2,5 are listed
    // as 1,5;2,5.
    return symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol) == u"," ? ';'
                                                                                         : ',';
}

std::optional<TCalendarDate> ReadLocaleShortDate(std::string_view text)
{
    // Dates are digits and separators: any byte beyond ASCII makes the text no date.
    icu::UnicodeString wide;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
        wide += static_cast<char16_t>(c);
    }
    if (wide.isEmpty())
        return std::nullopt;
    icu::SimpleDateFormat *format = ShortDateFormat(false);
    icu::Calendar *calendar = UtcCalendar();
    if (!format || !calendar)
        return std::nullopt;
    // The calendar is shared by all calls on this thread, so fields left from an earlier date must
    // go before the parser sets new ones.
    calendar->clear();
    icu::ParsePosition position(0);
    format->parse(wide, *calendar, position);
    // ICU stops quietly at the first character it cannot use, so the end position must equal the
    // text length; otherwise a date with trailing text would be accepted.
    if (position.getErrorIndex() >= 0 || position.getIndex() != wide.length())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const TCalendarDate date{calendar->get(UCAL_EXTENDED_YEAR, status),
                             calendar->get(UCAL_MONTH, status) + 1,
                             calendar->get(UCAL_DATE, status)};
    if (U_FAILURE(status) || date.Year < 1 || date.Year > 9999)
        return std::nullopt;
    return date;
}

std::string LocaleShortDate(const TCalendarDate &date)
{
    icu::SimpleDateFormat *format = ShortDateFormat(true);
    icu::Calendar *calendar = UtcCalendar();
    if (!format || !calendar)
        return {};
    calendar->clear();
    calendar->set(date.Year, date.Month - 1, date.Day);
    UErrorCode status = U_ZERO_ERROR;
    // The fields were set on a cleared UTC calendar, so this is midnight UTC, and the formatter,
    // also on UTC, prints the same day.
    const UDate when = calendar->getTime(status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString text;
    format->format(when, text);
    std::string bytes;
    return text.toUTF8String(bytes);
}

TCalendarDate LocalToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 is January
    // 2024.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
